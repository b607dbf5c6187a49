#pragma once
// What the fuzz targets share: a simulated machine set up once, an error handler that
// records library errors and returns (outside data must fail cleanly, never end the
// process), a way to report a finding, and the seed-writing mode.
//
// Z410_FUZZ_WRITE_SEEDS=<directory>: a target that makes seeds with the project's own
// writers puts them there (seed-1, seed-2, ...), making the directory if it is missing,
// says how many it wrote and exits; a seed it cannot write ends it with status 1.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ol/errors/OLError.h"
#include "ol/errors/OLErrorHandler.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// The texts of the library errors raised since the last ClearErrors.
inline std::vector<std::string>& RaisedErrors() {
  static std::vector<std::string> raised;
  return raised;
}
inline void ClearErrors() { RaisedErrors().clear(); }

inline void RecordError(const OLError& error) {
  RaisedErrors().emplace_back(error.Text() != nullptr ? error.Text() : "");
}

[[noreturn]] inline void Report(const char* finding) {
  std::fprintf(stderr, "\n==FUZZ== %s\n", finding);
  std::abort();
}

// A fresh simulated machine whose message boxes take their default answer.
inline void SetUpWorld() {
  plat::World::Reset();
  plat::MessageBoxLog::SetUnscriptedHandler(
      [](const plat::MessageBoxRecord& box) { return plat::MessageBoxLog::DefaultButton(box.type); });
  OLSetErrorHandler(&RecordError);
}

inline const char* SeedDirectory() { return std::getenv("Z410_FUZZ_WRITE_SEEDS"); }

inline int& SeedsWritten() {
  static int written = 0;
  return written;
}

// Seed writing ends without the exit handlers: some targets set up on their first input,
// and the fuzzing engine takes an exit during an input for a finding.
[[noreturn]] inline void EndSeedWriting(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] inline void FailSeeds(const std::string& what) {
  std::fprintf(stderr, "cannot write the seeds: %s\n", what.c_str());
  EndSeedWriting(1);
}

// A seed under a name of its own, in the seed directory.
inline void WriteSeedAs(const std::string& name, const Bytes& bytes) {
  const std::string path = std::string(SeedDirectory()) + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) FailSeeds(path + ": " + std::strerror(errno));
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) FailSeeds(path + ": the write failed");
  ++SeedsWritten();
}

inline void WriteSeed(const Bytes& bytes) {
  static int serial = 0;
  WriteSeedAs("seed-" + std::to_string(++serial), bytes);
}

// In seed-writing mode, writes the seeds and exits; otherwise answers 0, for
// LLVMFuzzerInitialize to return.
template <class SeedWriter>
int WriteSeedsIfAsked(SeedWriter writeSeeds) {
  if (SeedDirectory() == nullptr) return 0;
  std::error_code error;
  std::filesystem::create_directories(SeedDirectory(), error);
  if (error) FailSeeds(std::string(SeedDirectory()) + ": " + error.message());
  writeSeeds();
  std::printf("%d seeds written into %s\n", SeedsWritten(), SeedDirectory());
  EndSeedWriting(0);
}

// Sets up the machine; in seed-writing mode also writes the seeds and exits.
template <class SeedWriter>
int Initialize(SeedWriter writeSeeds) {
  SetUpWorld();
  return WriteSeedsIfAsked(writeSeeds);
}

// Readers whose tables nest must answer every input quickly: a target of theirs calls this
// from LLVMFuzzerInitialize, and unless the command line gives libFuzzer's -timeout, an
// input that takes longer than kSlowInputSeconds is a finding (the replay skips flags).
inline constexpr int kSlowInputSeconds = 3;
inline void TreatSlowInputsAsFindings(int* argc, char*** argv) {
  DefaultFlag(argc, argv, "-timeout=" + std::to_string(kSlowInputSeconds));
}

// A file on the simulated C: drive, read and written whole.
inline void WriteSimulatedFile(const char* path, const uint8_t* data, size_t size) {
  FILE* out = plat::fopen(path, "wb");
  if (out == nullptr) Report("cannot write a file on the simulated drive");
  if (size != 0) std::fwrite(data, 1, size, out);
  std::fclose(out);
}

inline Bytes ReadSimulatedFile(const char* path) {
  Bytes bytes;
  if (FILE* in = plat::fopen(path, "rb")) {
    uint8_t chunk[64 * 1024];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) != 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(in);
  }
  return bytes;
}

}  // namespace fuzz
