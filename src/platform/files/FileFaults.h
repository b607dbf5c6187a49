#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace plat {

// Faults that tests inject into the file calls, so that the failure paths of the code
// that writes files can be reached. They apply to every write path of the simulated
// machine: WriteFile and CloseHandle, the streams of plat::fopen (whose buffer flushes
// are the writes), the registry file and the renames that replace files. A world
// area: a fresh world injects nothing.
class FileFaults {
 public:
  enum class Kind : uint8_t {
    Write,       // a write stores nothing and fails (ERROR_WRITE_FAULT, EIO)
    ShortWrite,  // a write stores half its bytes and answers success with that count
    Close,       // closing a file fails (ERROR_WRITE_FAULT, EIO); it is closed all the same
    Rename,      // a rename (or link) that puts a file in place fails and changes nothing (ERROR_ACCESS_DENIED, EACCES)
  };

  // After `skip` more calls of that kind succeed, the next `count` fail: Fail(kind, 1, n)
  // fails the (n + 1)th. Writes of no bytes are no calls. A count of 0 clears the kind.
  void Fail(Kind kind, uint32_t count, uint32_t skip = 0);
  // True while a fault set by Fail is still to come.
  bool Pending(Kind kind) const;
  // True, using up one fault, when the current call of that kind is to fail.
  [[nodiscard]] bool Take(Kind kind);

  // The disk holds `bytes` more bytes: a write that makes files grow past them stores
  // what fits and fails with disk full (ERROR_DISK_FULL, ENOSPC), and so does every later
  // one that would grow a file. Overwriting bytes a file already has takes no space.
  // std::nullopt makes the disk as large as the host's again.
  void SetFreeSpace(std::optional<uint64_t> bytes);
  bool LimitsSpace() const;
  // How many bytes of a write that grows files by `growth` bytes fit on the disk; the
  // space they take is used up.
  uint64_t Reserve(uint64_t growth);

  // Runs before each open of a file through the C run-time calls (fopen, _wfopen and the
  // descriptor opens the object library's files use), with the file's Windows path and
  // the open's mode: a test plays another program that changes the file at that moment.
  // The opens the hook makes itself do not run it again. An empty function removes it.
  using OpenHook = std::function<void(std::u16string_view windowsPath, std::string_view mode)>;
  void BeforeOpen(OpenHook hook);
  // Called by the file calls before they open a file.
  void Opening(std::u16string_view windowsPath, std::string_view mode);

 private:
  struct Plan {
    uint32_t skip = 0;
    uint32_t count = 0;
  };
  static constexpr size_t kKindCount = 4;

  mutable std::mutex mutex_;
  std::array<Plan, kKindCount> plans_{};
  std::optional<uint64_t> freeSpace_;
  std::shared_ptr<const OpenHook> openHook_;
};

}  // namespace plat
