#pragma once

#include <string>
#include <string_view>

// The PostScript program of a job file as a printer's front end hands it to its
// interpreter: the PJL job header (up to its language switch) and the end-of-job lines
// (from the universal exit that follows the program) taken off, the end-of-file bytes
// (^D) around it dropped, and the tagged-binary quoting undone after the switch sequence
// 0x01 'M' (0x01 followed by a byte stands for that byte XOR 0x40; a bare ^D there is
// dropped too).
class PostScriptJob {
 public:
  static std::string Program(std::string_view job);
};
