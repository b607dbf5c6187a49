#pragma once
// An exclusive lock on a host file, for state that several runs of host programs share:
// while one object holds it, another process asking for it waits. The lock goes with the
// object (or with the process). The holder writes its process id into the file, so that a
// process that must wait can say for whom, and after it a note of what it is making (Note),
// so that the next holder knows what a holder killed meanwhile left: the file holds the id's
// line, then the note's lines.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

class HostFileLock {
 public:
  // Told once, before the wait, when another process holds the lock: that process's id
  // (0 when it cannot be known).
  using WaitNotice = std::function<void(long holder)>;

  HostFileLock() = default;
  HostFileLock(HostFileLock&& other) noexcept;
  HostFileLock& operator=(HostFileLock&& other) noexcept;
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  ~HostFileLock();

  // Waits until the lock on the file (made when missing) is this process's. A lock that
  // cannot be had holds nothing, and `why` says why. A holder may remove the file before it
  // gives the lock up (a run that made the file's folder and failed): the lock is then
  // taken on the file the path names afresh, so that two processes never hold two files
  // of one name. The file must be a regular file of its own: a link (never followed, so no
  // file is made or locked elsewhere), a folder, a FIFO or a device in its place holds
  // nothing.
  [[nodiscard]] static HostFileLock Acquire(const std::filesystem::path& file, std::string& why,
                                            const WaitNotice& waiting = {});
  // The same for a file that exists only: a missing one is not made, and nothing is held.
  [[nodiscard]] static HostFileLock AcquireExisting(const std::filesystem::path& file, std::string& why,
                                                    const WaitNotice& waiting = {});

  [[nodiscard]] bool Held() const { return descriptor_ >= 0; }

  // The note a former holder left in the file and never cleared (one killed before it was
  // done, say), as it was when this holder took the lock: its whole lines only. It stays in
  // the file, after this holder's id, until this holder writes a note of its own, so that a
  // holder killed before it dealt with it leaves it to the next.
  [[nodiscard]] const std::string& FormerNote() const { return formerNote_; }
  // Writes the note (whole lines, each ending in a newline) after this holder's id, in place
  // of the one before; an empty note clears it. Replace a note only once what it names is
  // dealt with: a kill while the file is written leaves the old note or the new one. Answers
  // 0 or the errno value of the failure (EBADF when no lock is held).
  [[nodiscard]] int Note(std::string_view note);

 private:
  explicit HostFileLock(int descriptor, std::string formerNote)
      : descriptor_(descriptor), formerNote_(std::move(formerNote)) {}
  static HostFileLock Take(const std::filesystem::path& file, int openFlags, std::string& why,
                           const WaitNotice& waiting);
  void Release();

  int descriptor_ = -1;
  std::string formerNote_;
};

}  // namespace plat
