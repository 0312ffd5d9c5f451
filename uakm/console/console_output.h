// uakm's lines on standard output and standard error. Each line goes out
// whole in one write under one lock, so lines of inputs worked on in
// parallel never run into each other. A progress display on standard error
// is wiped before any line and drawn again after it. A name in a line that
// is not UTF-8 text is shown readably (see name_bytes.h).
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace uakm {

class Console {
 public:
  // Results: the listing, the verdicts, what was written.
  void out(std::string_view line);
  // Problems, warnings and refusals.
  void err(std::string_view line);

  // Whether a progress display could be seen: standard error is a terminal.
  bool canShowProgress() const;
  // Replaces the progress display with `text`; empty text removes it.
  void showProgress(std::string_view text);

  // Whether a line could not be written (standard output closed or its disk
  // full, say); the run then cannot end well.
  bool failed() const;

 private:
  void write(bool toStandardOutput, std::string_view line);
  void wipeProgress();
  void drawProgress();

  mutable std::mutex lock_;
  std::string progress_;
  std::size_t shownWidth_ = 0;  // characters of progress now on the terminal
  bool failed_ = false;
};

// The one console of the run.
Console& console();

}  // namespace uakm
