#include "uakm/console/console_output.h"

#include "platform/standard_stream.h"
#include "uakm/utilities/name_bytes.h"

namespace uakm {

namespace {

using platform::StandardStream;

}  // namespace

void Console::out(std::string_view line) { write(true, line); }

void Console::err(std::string_view line) { write(false, line); }

bool Console::canShowProgress() const { return platform::isTerminal(StandardStream::error); }

void Console::showProgress(std::string_view text) {
  const std::lock_guard guard(lock_);
  progress_ = text;
  drawProgress();
}

bool Console::failed() const {
  const std::lock_guard guard(lock_);
  return failed_;
}

void Console::write(bool toStandardOutput, std::string_view line) {
  const std::lock_guard guard(lock_);
  wipeProgress();
  const StandardStream stream = toStandardOutput ? StandardStream::output : StandardStream::error;
  if (!platform::writeStreamLine(stream, readableText(line)).ok()) failed_ = true;
  drawProgress();
}

// Over-printed with blanks, which every terminal understands.
void Console::wipeProgress() {
  if (shownWidth_ == 0) return;
  std::string blanks(shownWidth_ + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  platform::writeStreamText(StandardStream::error, blanks);
  shownWidth_ = 0;
}

void Console::drawProgress() {
  if (progress_.empty() && shownWidth_ == 0) return;
  // Blanks over what is left of a longer display; the cursor ends at the
  // start of the line, where the next line will begin.
  std::string text(1, '\r');
  text.append(progress_);
  text.append(shownWidth_ > progress_.size() ? shownWidth_ - progress_.size() : 0, ' ');
  text.push_back('\r');
  platform::writeStreamText(StandardStream::error, text);
  shownWidth_ = progress_.size();
}

Console& console() {
  static Console theConsole;
  return theConsole;
}

}  // namespace uakm
