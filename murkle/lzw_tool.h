// Decoding the payload in "temp1" with the lzw program that Murkle carries.
#pragma once

#include <string>

#include "platform/io_status.h"

namespace murkle {

struct LzwToolOutcome {
  enum class Failure {
    kNone,          // the decoded bytes are in the target
    kStaleOutput,   // a "temp2" of an earlier run could not be deleted
    kNotStarted,    // "lzw.exe" could not be started
    kNotDecoded,    // lzw failed without writing "temp2", or ended abnormally
    kNotMoved,      // "temp2" could not be moved to the target and stays
  };

  Failure failure = Failure::kNone;
  platform::IoStatus refusal;  // why deleting, starting or moving was refused
  int exitStatus = 0;          // lzw's, once it ran

  // lzw ended with status 1 after writing "temp2": a damaged stream or a
  // failed write. The bytes it decoded still go to the target.
  bool decodedIncompletely() const;
};

// Writes the embedded lzw out as "lzw.exe" (a failure there ends the run with
// the failure report), runs "lzw.exe d temp1 temp2" unseen in the working
// folder and waits for it, deletes "lzw.exe" and "temp1", and moves "temp2"
// to soubor_cil, replacing it. A "temp2" of an earlier run is deleted before
// lzw starts, so only this run's output can reach the target.
LzwToolOutcome runLzwTool(const std::string& soubor_cil);

}  // namespace murkle
