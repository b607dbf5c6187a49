#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "RunFiles.h"
#include "Sha256.h"

// A file named on the command line, as the host reads or writes it. Every input is read by
// one reader (plat::HostInputFile), by the rule its kind names: an input the user names (a
// DEVMODE, a sheet script) is a regular file, or "-" (standard input), a pipe, a FIFO or a
// device, read once up to the size its kind allows; a file of the installation medium is a
// regular file alone, read once into a copy of the run's own whose bytes are then checked,
// loaded and placed.
// Every output is written by one writer (plat::HostOutputFile): a regular file replaced
// whole, a device or FIFO written into, a link's target written. A path that cannot serve
// is a HostFailure naming it and why, before anything is read from it or written to it.
class FileArgument {
 public:
  // The kinds of file the host reads, each with the most bytes it may hold: those named on
  // the command line (DevMode, SheetScript), and those an install takes from the medium.
  enum class Input { DevMode, SheetScript, DriverDataFile, Module, Catalogue };
  // A DEVMODE: its public part and at most 64 KB of private part.
  static constexpr uint64_t kDevModeLimit = 220 + 64 * 1024;
  // A sheet script: far more lines than a user plays on one sheet.
  static constexpr uint64_t kSheetScriptLimit = 1024 * 1024;
  // A driver data file: the models hold tens of kilobytes.
  static constexpr uint64_t kDriverDataFileLimit = 16 * 1024 * 1024;
  // A module: those of a build with the sanitizers hold under 200 MB.
  static constexpr uint64_t kModuleLimit = 512 * 1024 * 1024;
  // A folder's catalogue of the medium: a line of under 400 bytes for each of thousands of files.
  static constexpr uint64_t kCatalogueLimit = 1024 * 1024;

  // The file's bytes, read by its kind's rule; a file the rule refuses or that cannot be read
  // is a HostFailure naming the path (and the limit, where it is too large, or no regular
  // file for a kind that must be one).
  static std::vector<uint8_t> Read(const std::string& path, Input input);
  // Reads a file of the medium once, as a regular file in pieces (a module may hold hundreds
  // of megabytes), writing each piece into `copy` (made anew, never over an entry) as it is
  // read, and answers the SHA-256 of the bytes read: the copy holds exactly the bytes the
  // digest is of, whatever becomes of the medium's file meanwhile. A file the rule refuses
  // or that cannot be read is a HostFailure naming it; a copy that cannot be written (a full
  // disk) one naming both.
  [[nodiscard]] static Sha256::Digest CopyWithDigest(const std::string& path, Input input,
                                                     const std::filesystem::path& copy);
  // Refuses a file of the medium as Read would, told from its kind and size alone (nothing
  // is opened).
  static void RefuseUnreadable(const std::string& path, Input input);

  // Refuses a path the command could not write its output to (a folder, a file in a folder
  // that does not exist, a chain of links that never ends, a socket) or must not (a file of
  // a kept machine: its state, its lock, its file store, links followed); `step` says what
  // the file was for ("writing a DEVMODE").
  static void RefuseUnwritable(const std::string& path, const std::string& step);
  // Refuses an output `path` (a file, or a folder the command writes files into) whose
  // `destination` (the path, or the file a link of that name leads to) lies, once every
  // link is followed, among a kept machine's own entries (KeptMachine::MachineHolding).
  static void RefuseAMachinesOwn(const std::string& path, const std::filesystem::path& destination,
                                 const std::string& step);
  // Takes `path` as an output of the run into `files` (RunFiles): one that is, links
  // followed, one of the run's inputs or another of its outputs, or that another name shows
  // may be a file of a machine kept elsewhere (plat::HostFileRefusal::
  // OfAnotherNameOfAMachinesFile), is a HostFailure, and nothing of it is written.
  static void TakeOutput(RunFiles& files, const std::string& path, const std::string& step);
  // Writes the bytes as the file's whole content, which takes the file's place with the
  // run's other outputs (plat::RunOutputs); a file that cannot be written, or that
  // RefuseUnwritable refuses, is a HostFailure and keeps what it held.
  static void Write(const std::string& path, std::span<const uint8_t> bytes, const std::string& step);
  // Whether an output path leads to the program's standard output (/dev/stdout, a link to
  // the file or pipe standard output writes to), which the null device never counts as:
  // bytes written there mix with nothing.
  static bool IsStandardOutput(const std::string& path);
};
