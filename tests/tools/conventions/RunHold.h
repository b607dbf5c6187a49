#pragma once
// Where a signal row holds a cell's run to signal it while it works, each a place a user
// meets: reading an input FIFO nothing has been written into yet, opening an output FIFO that
// has no reader yet (the program says so once on standard error), or waiting for the state
// folder that another run holds (said too). The first the example has is taken: an input,
// then an output, then the state folder.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tools/conventions/ConventionCell.h"
#include "tools/conventions/DeclaredPath.h"

namespace conventionstest {

class RunHold {
 public:
  enum class At { InputFifo, OutputFifo, StateLock };
  // Where a run of the argument's example can be held, or none.
  static std::optional<At> For(const DeclaredPath& argument);
  // The hold that finds a run of the example furthest on, its machine made (the world
  // folder in the temporary folder): an output FIFO, which the run opens once it has worked,
  // where the example has an output; else For's.
  static std::optional<At> LatestFor(const DeclaredPath& argument);

  // Readies the hold before the run: the FIFO given in place of the path it stands for, or
  // the state folder's lock taken.
  RunHold(ConventionCell& cell, At at);
  ~RunHold();
  RunHold(const RunHold&) = delete;
  RunHold& operator=(const RunHold&) = delete;

  // Whether the hold takes the place of `path` (the run never sees its valid value).
  bool StandsFor(const DeclaredPath& path) const;
  // Waits until `run` is held; false when it ended first.
  [[nodiscard]] bool Reached(pid_t run);
  // Lets the held run go on to its end: the input's bytes written, the output read to its
  // end (Read), or the lock given up.
  void Release();
  // What the output FIFO's reader got.
  const std::string& Read() const { return read_; }

 private:
  ConventionCell& cell_;
  At at_;
  const DeclaredPath* held_ = nullptr;
  std::filesystem::path fifo_;
  std::string inputBytes_;
  int descriptor_ = -1;  // the input FIFO's writer, or the lock file held
  std::string read_;
};

}  // namespace conventionstest
