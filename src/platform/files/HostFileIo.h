#pragma once
// The host side of every file write of the simulated machine. Each call honours the
// faults injected into the current world (FileFaults) and answers 0 or the errno value
// of its failure; the Windows and C run-time calls turn that into their own reports.
// The positioned calls leave the descriptor's position alone, so a file needs no
// positioning call between them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/files/HostOutputFile.h"

namespace plat {

// Writes `count` bytes at the descriptor's position; `done` tells how many were stored.
// A short write answers 0 with `done` below `count`.
[[nodiscard]] int WriteToHost(int descriptor, const void* bytes, size_t count, size_t& done);
// The same at `offset` (at the end for a file opened to append).
[[nodiscard]] int WriteToHostAt(int descriptor, const void* bytes, size_t count, int64_t offset, size_t& done);
// Takes the faults injected for a write of `count` bytes that does not make its file
// grow: EIO when the write is to fail, else 0 with `storing` telling how many of the
// bytes it stores (half of them for a short write). The writes above take them so.
[[nodiscard]] int TakeWriteFaults(size_t count, size_t& storing);
// Reads up to `count` bytes at `offset`; `done` is below `count` only at the end of the
// file or on failure.
[[nodiscard]] int ReadFromHostAt(int descriptor, void* bytes, size_t count, int64_t offset, size_t& done);
// The size of the file open on the descriptor.
[[nodiscard]] int HostFileSize(int descriptor, int64_t& size);
// Closes the descriptor, which is released whatever the answer.
[[nodiscard]] int CloseOnHost(int descriptor);
// Renames a file, replacing the target; a failure changes nothing.
[[nodiscard]] int RenameOnHost(const std::filesystem::path& from, const std::filesystem::path& to);
// The folder a host path's file lies in ("." for a bare name).
std::filesystem::path HostFolderOf(const std::filesystem::path& file);
// Opens a temporary with no name in the folder of `file`, for reading and writing, made to be
// linked in at a name later (O_TMPFILE without O_EXCL), its mode what the user's mask gives;
// -1 with errno set when none is made.
int OpenUnnamedBeside(const std::filesystem::path& file);
// Reads a whole host file in one go (no faults are injected into reads); false when it
// cannot be opened or read, is no regular file (a FIFO or a device is never waited on or
// read) or holds more than `limit` bytes (nothing past the limit is read).
[[nodiscard]] bool ReadWholeHostFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                                     uint64_t limit = std::numeric_limits<uint64_t>::max());
// Writes `path` whole with the bytes, with no fault injected: for the files the host itself
// lays down (a kept machine's files loaded into its world, its store's files). The file is
// made anew at the name, not writable by its group or by others, in place of a symbolic link
// (removed, never followed) or a regular file (never written into) that held it; a device
// named is written into.
// Answers 0 or the errno value of the failure, a full disk's too.
[[nodiscard]] int WriteWholeHostFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Copies the file `from` whole into `to` the same way, with the errno value of the first
// failure (a full disk's, which a library copy reports only as an input/output error).
[[nodiscard]] int CopyWholeHostFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies the file open on `source`, from its start, whole into `to` the same way, and shows
// `seen` each piece as it copies it, so that what was copied can be checked without reading
// the file again. `source` stays open.
[[nodiscard]] int CopyHostFileInto(int source, const std::filesystem::path& to,
                                   const std::function<void(std::span<const uint8_t>)>& seen);
// The same copy as the simulated machine writes a file (CopyFileW): through the faults
// injected into the current world, a full disk among them.
[[nodiscard]] int CopyHostFileAsMachine(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies the bytes of `source` from its start into `target`, at `offset` and on (at the
// target's own position, and on, where `offset` is negative: its end after `>>`), with no
// fault injected; `copied` tells how many were copied, a failure's too.
[[nodiscard]] int CopyHostBytes(int source, int target, int64_t offset, int64_t& copied);
// Writes the bytes as the target's whole content through a HostOutputFile, as `owner`'s file
// (a user's is written into, the host's own replaced whole): a regular target holds either
// its old bytes or all the new ones (a device or FIFO receives them), from the Commit that
// `commitment` names.
[[nodiscard]] int ReplaceHostFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                                  HostOutputFile::Owner owner,
                                  HostOutputFile::Commitment commitment = HostOutputFile::Commitment::AtCommit);
// Whether `file` is one ReplaceHostFile writes the target's new bytes into before the
// rename, which a writer killed half-way leaves behind (HostOutputFile::IsTemporaryOf).
[[nodiscard]] bool IsReplacementOf(const std::filesystem::path& file, const std::filesystem::path& target);

// How many host file calls (reads, writes, positionings, size queries, closes) the
// files of this layer have made in this process: the benchmarks count system calls per
// operation by it. Every thread's calls count.
uint64_t HostFileCallCount();
// Counts one host call made outside this file (the streams' reads and positionings).
void CountHostFileCall();

}  // namespace plat
