/*
 * Reads, copies and writes the files a host command works with, and turns each refusal into a
 * HostFailure that names the step, the path and the reason. KindOf supplies the size limit and
 * wording for every kind of input, so that reading, copying and checking ahead refuse in the same
 * terms. The platform's checks return a text that is empty when there is nothing to refuse. For
 * output, Write checks the target, then opens, writes and commits it in that order.
 */
#include "FileArgument.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "HostFailure.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"
#include "platform/files/HostOutputFile.h"
#include "platform/system/HostErrors.h"

namespace {

struct InputKind {
  // Goes into the HostFailure as the step that failed.
  const char* step;
  // What holds that many bytes at most.
  plat::HostFileRefusal::Content content;
  // Only Read passes this on; CopyWithDigest and RefuseUnreadable give the platform just the
  // limit.
  plat::HostInputFile::Rule rule;
};

const InputKind& KindOf(FileArgument::Input input) {
  using Input = FileArgument::Input;
  // A file the user names is read once, from whatever it is; a file of the medium is read
  // once too, into a copy that is checked and then placed or loaded, and only a regular file
  // serves: a FIFO of its name would hold the install until a writer came.
  constexpr auto kNamed = plat::HostInputFile::Rule::FileOrStream;
  constexpr auto kOfTheMedium = plat::HostInputFile::Rule::RegularFile;
  // Built on the first call and kept, so the references handed out stay valid. An Input without an
  // entry makes at() throw std::out_of_range, so a new kind needs a row here.
  static const std::map<Input, InputKind> kKinds = {
      {Input::DevMode,
       {"reading the DEVMODE file",
        {"a DEVMODE file (the public part and 64 KB of private part)", FileArgument::kDevModeLimit},
        kNamed}},
      {Input::SheetScript, {"reading the sheet script", {"a sheet script", FileArgument::kSheetScriptLimit}, kNamed}},
      {Input::DriverDataFile,
       {"reading the driver data file", {"a driver data file", FileArgument::kDriverDataFileLimit}, kOfTheMedium}},
      {Input::Module,
       {"reading a module of the installation medium", {"a module", FileArgument::kModuleLimit}, kOfTheMedium}},
      {Input::Catalogue,
       {"reading the catalogue of the installation medium",
        {"a medium's catalogue", FileArgument::kCatalogueLimit},
        kOfTheMedium}},
  };
  return kKinds.at(input);
}

// A descriptor the host opened, closed whatever ends its reading or writing.
class OpenDescriptor {
 public:
  // A negative descriptor is accepted, so the result of a failed open can be wrapped first and
  // checked afterwards; the destructor then skips it. Copying is deleted because two owners would
  // close the same descriptor twice.
  explicit OpenDescriptor(int descriptor) : descriptor_(descriptor) {}
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  ~OpenDescriptor() {
    if (descriptor_ >= 0) (void)plat::CloseOnHost(descriptor_);
  }
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Returns only when the result is acceptable; otherwise it throws, so callers go on without a
// check of their own.
void RefuseFor(const plat::HostInputFile::Result& result, const std::string& path, const InputKind& kind) {
  if (std::string why = plat::HostFileRefusal::OfInput(result, kind.content); !why.empty()) {
    throw HostFailure(kind.step, path, std::move(why));
  }
}

// Writes every byte of the piece at the descriptor's position: 0 or the errno value.
int WriteWhole(int descriptor, std::span<const uint8_t> piece) {
  // A write may take only part of the piece: if 4096 of 1048576 bytes are taken, the next turn
  // offers the remaining 1044480.
  while (!piece.empty()) {
    size_t done = 0;
    if (const int error = plat::WriteToHost(descriptor, piece.data(), piece.size(), done)) return error;
    // Without this, a write that reports success but takes nothing would repeat forever. The value
    // chosen makes CannotCopy report a full disk.
    if (done == 0) return ENOSPC;
    piece = piece.subspan(done);
  }
  return 0;
}

// An exhausted quota (EDQUOT) is worded as a full disk too, with the errno name telling the two
// apart. The message promises that nothing was installed, so copies have to be made before any
// file is placed.
[[noreturn]] void CannotCopy(const std::string& path, const std::filesystem::path& copy, int error) {
  const std::string why = error == ENOSPC || error == EDQUOT
                              ? "the disk that holds " + copy.parent_path().string() + " is full (" +
                                    strerrorname_np(error) + ")"
                              : "the copy cannot be written: " + plat::HostErrorText(error);
  throw HostFailure("copying a file of the installation medium", path + " to " + copy.string(),
                    why + "; nothing was installed");
}

}  // namespace

std::vector<uint8_t> FileArgument::Read(const std::string& path, Input input) {
  const InputKind& kind = KindOf(input);
  plat::HostInputFile::Result result = plat::HostInputFile::Read(path, kind.content.limit, kind.rule);
  RefuseFor(result, path, kind);
  return std::move(result.bytes);
}

// Hashes the same blocks it writes, so the digest describes the copy even if the source changes
// afterwards. The source is opened and checked first; one refused at that point leaves no copy
// behind.
Sha256::Digest FileArgument::CopyWithDigest(const std::string& path, Input input, const std::filesystem::path& copy) {
  const InputKind& kind = KindOf(input);
  plat::HostInputFile::Result result;
  const OpenDescriptor file(plat::HostInputFile::Open(path, kind.content.limit, result));
  RefuseFor(result, path, kind);
  // O_EXCL makes the copy a new file: an existing file or link of that name fails with EEXIST
  // instead of being overwritten. Only the owner may read or write it.
  const OpenDescriptor target(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (target.Descriptor() < 0) CannotCopy(path, copy, errno);
  Sha256 sha;
  std::vector<uint8_t> block(size_t{1} << 20);
  uint64_t read = 0;
  // Starting got at the block size lets the loop begin, and a block that is not full ends it. A
  // file of 2.5 MiB takes three reads; one of exactly 2 MiB also takes three, the last getting 0
  // bytes.
  for (size_t got = block.size(); got == block.size(); read += got) {
    result.error = plat::ReadFromHostAt(file.Descriptor(), block.data(), block.size(), static_cast<int64_t>(read), got);
    // A file that grew past the limit while it was read is refused as one that was larger.
    if (result.error != 0 || read + got > kind.content.limit) {
      using Refusal = plat::HostInputFile::Refusal;
      result.refusal = result.error != 0 ? Refusal::CannotRead : Refusal::TooLarge;
      result.size = read + got;
      RefuseFor(result, path, kind);
    }
    const std::span<const uint8_t> piece(block.data(), got);
    sha.Add(piece);
    if (const int error = WriteWhole(target.Descriptor(), piece)) CannotCopy(path, copy, error);
  }
  return sha.Finish();
}

void FileArgument::RefuseUnreadable(const std::string& path, Input input) {
  RefuseFor(plat::HostInputFile::Check(path, KindOf(input).content.limit), path, KindOf(input));
}

void FileArgument::RefuseUnwritable(const std::string& path, const std::string& step) {
  if (std::string why = plat::HostFileRefusal::OfOutputTarget(path); !why.empty()) {
    throw HostFailure(step, path, std::move(why));
  }
}

// A clash is known only among paths taken through the same files object, so the outputs of a run
// must share it. The path is taken before the second check and stays taken if that one refuses.
void FileArgument::TakeOutput(RunFiles& files, const std::string& path, const std::string& step) {
  if (const std::optional<RunFiles::Clash> clash = files.Take(path)) throw HostFailure(step, path, clash->Why());
  if (std::string why = plat::HostFileRefusal::OfAnotherNameOfAMachinesFile(path); !why.empty()) {
    throw HostFailure(step, path, std::move(why));
  }
}

void FileArgument::RefuseAMachinesOwn(const std::string& path, const std::filesystem::path& destination,
                                      const std::string& step) {
  if (std::string why = plat::HostFileRefusal::OfAMachinesOwn(path, destination); !why.empty()) {
    throw HostFailure(step, path, std::move(why));
  }
}

// A path that leads to the null device does not count, even when standard output is redirected
// there as well. If /dev/null cannot be opened, the comparison with standard output decides alone.
bool FileArgument::IsStandardOutput(const std::string& path) {
  const int nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool discarded = nullDevice >= 0 && plat::HostOutputFile::LeadsTo(path, nullDevice);
  if (nullDevice >= 0) close(nullDevice);
  return !discarded && plat::HostOutputFile::LeadsTo(path, STDOUT_FILENO);
}

void FileArgument::Write(const std::string& path, std::span<const uint8_t> bytes, const std::string& step) {
  RefuseUnwritable(path, step);
  plat::HostOutputFile file(path, plat::HostOutputFile::Owner::User, plat::HostOutputFile::Commitment::WithTheRun);
  int error = file.Open();
  if (error != 0) throw HostFailure(step, path, plat::HostFileRefusal::OfOutput(error, path));
  error = file.Write(bytes);
  // Commit is reached only after a complete write; a failure of either is reported in the same
  // way.
  if (error == 0) error = file.Commit();
  if (error != 0) {
    throw HostFailure(step, path, "the file cannot be written: " + std::generic_category().message(error));
  }
}
