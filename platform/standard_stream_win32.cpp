/*
 * Writes UTF-8 text to standard output or standard error on Windows. The text is first converted
 * to the code page the stream expects: the console's output code page when the stream is a
 * console, otherwise the system's ANSI code page.
 */
#include <windows.h>

#include <string>

#include "handle_write_win32.h"
#include "standard_stream.h"
#include "wide_text_win32.h"

namespace platform {

namespace {

HANDLE handleOf(StandardStream stream) {
  return ::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

std::string inStreamCodePage(StandardStream stream, std::string_view text) {
  // GetConsoleMode fails on a handle redirected to a file or pipe, so redirected output is
  // converted with GetACP.
  return toCodePage(text, isTerminal(stream) ? ::GetConsoleOutputCP() : ::GetACP());
}

}  // namespace

bool isTerminal(StandardStream stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(handleOf(stream), &mode) != 0;
}

IoStatus writeStreamText(StandardStream stream, std::string_view text) {
  return writeAllToHandle(handleOf(stream), inStreamCodePage(stream, text));
}

IoStatus writeStreamLine(StandardStream stream, std::string_view text) {
  // The Windows line break is added after the text is converted.
  return writeAllToHandle(handleOf(stream), inStreamCodePage(stream, text) + "\r\n");
}

}  // namespace platform
