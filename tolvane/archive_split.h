// The walk through an AP archive: a 16-bit little-endian count, then that many
// signed 32-bit offsets; member k lies between offsets k - 1 and k.
#pragma once

#include <string>

namespace tolvane {

// Copies every member into its own file beside the archive, printing a line
// for each. Any failure ends the run with the failure report; the files
// written until then stay, the one being written as far as it got.
void SplitArchive(const std::string& soubor_zdroj);

}  // namespace tolvane
