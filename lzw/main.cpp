// lzw: compresses a file into a code stream, decodes one back, and unpacks
// entry archives.
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive.h"
#include "codec/code_stream.h"
#include "file_stream.h"
#include "platform/unexpected_failure.h"

namespace {

using lzw::CodeTable;
using lzw::InputFile;
using lzw::OutputFile;

void printBanner() {
  std::printf(
      "\n"
      "lzw compress & decompress utility by uakm.tools@example.org (12/2018) version 1.0 "
      "used in TEX3-UAKM game\n"
      "compress:   lzw c input.dat output.lzw\n"
      "decompress: lzw d input.lzw output.dat\n"
      "\n");
}

// Prints the message and the path on one line and yields the exit status 1. For example,
// fail("Error reading input file: ", "a.lzw") prints "Error reading input file: a.lzw".
int fail(const char* message, const char* path = "") {
  std::printf("%s%s\n", message, path);
  return 1;
}

// Reports, in order of weight, what went wrong after coding; 0 when nothing.
int finishCoding(InputFile& input, OutputFile& output, const char* inputPath,
                 const char* outputPath, bool damaged) {
  // The output is closed first so that its buffered bytes are flushed before anything is judged. A
  // write error outweighs a read error, which outweighs a damaged stream.
  const bool written = output.close();
  if (!written) return fail("Error writing output file: ", outputPath);
  if (input.reader().failed()) return fail("Error reading input file: ", inputPath);
  if (damaged) return fail("Possible data corruption detected");
  return 0;
}

int decompress(CodeTable& dic, const char* inputPath, const char* outputPath) {
  InputFile input;
  // A file that cannot be opened and one with no first byte both give a negative value, so an
  // empty input is reported as a read error.
  const int first = input.open(inputPath) ? input.reader().get() : -1;
  if (first < 0) return fail("Error reading input file: ", inputPath);
  // Both an archive's first header and a code stream begin at the first byte.
  input.reader().unget();
  // An archive is unpacked by unpackArchive, and the output path is never used.
  if (first == lzw::kArchiveMark) {
    const int status = lzw::unpackArchive(dic, input.reader());
    return input.reader().failed() ? fail("Error reading input file: ", inputPath) : status;
  }
  // This is checked only after the archive test, so unpacking an archive needs no output path.
  if (!outputPath) return fail("No output file specified, exiting");

  OutputFile output;
  if (!output.create(outputPath)) return fail("Error creating output file: ", outputPath);
  std::printf("Decompressing to file: %s\n", outputPath);
  const lzw::DecodeResult result = lzw::decodeStream(dic, input.reader(), output.writer());
  return finishCoding(input, output, inputPath, outputPath, result.damaged);
}

int compress(CodeTable& dic, const char* inputPath, const char* outputPath) {
  // Unlike decompress, compress needs the output path before it opens the input.
  if (!outputPath) return fail("No output file specified, exiting");
  InputFile input;
  if (!input.open(inputPath)) return fail("Error reading input file: ", inputPath);
  OutputFile output;
  if (!output.create(outputPath)) return fail("Error creating output file: ", outputPath);
  std::printf("Compressing to file: %s\n", outputPath);
  lzw::encodeStream(dic, input.reader(), output.writer());
  return finishCoding(input, output, inputPath, outputPath, false);
}

}  // namespace

int runProgram(int argc, char** argv) {
  printBanner();
  // The mode must be a single character, so "cc" is rejected. Bad usage ends with status 1 after
  // the banner and no message.
  if (argc < 3 || std::strlen(argv[1]) != 1) return 1;
  // Clearing bit 0x20 upper-cases an ASCII letter: 'c' (0x63) becomes 'C' (0x43), and 'D' stays
  // 'D'.
  const char mode = static_cast<char>(argv[1][0] & ~0x20);
  if (mode != 'C' && mode != 'D') return 1;

  // The code table lives on the heap rather than in this function's frame.
  auto dic = std::make_unique<CodeTable>();
  const char* outputPath = argc > 3 ? argv[3] : nullptr;
  return mode == 'D' ? decompress(*dic, argv[2], outputPath)
                     : compress(*dic, argv[2], outputPath);
}

int main(int argc, char** argv) {
  return platform::runGuarded("lzw", [&] { return runProgram(argc, argv); });
}
