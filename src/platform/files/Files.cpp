/*
 * Answers the Windows file calls with host files. A call that takes a path turns it into a
 * HostLocation through LocateFile, checks the flags found there and then goes to the host; where a
 * name may be added or removed, a FolderIndex::Change is held around the host call so that later
 * look-ups see it. A call that takes an open handle fetches its object from the world's handle
 * table instead. Failures are told by the return value and the thread's last error, and the narrow
 * forms widen their strings and call the wide ones.
 */
#include "platform/files/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/FileObject.h"
#include "platform/files/FileSearch.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostFileIo.h"
#include "platform/files/HostFileMap.h"
#include "platform/system/Handles.h"
#include "platform/system/HostErrors.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace fs = std::filesystem;

namespace {

using plat::HostLocation;

// What a creation disposition asks of an open: the host flags, and the checks made on the located
// path beforehand.
struct Disposition {
  DWORD value;
  int openFlags;
  bool mustExist;
  bool mustBeNew;
  // Success over an existing file still sets ERROR_ALREADY_EXISTS, as for CREATE_ALWAYS and
  // OPEN_ALWAYS.
  bool reportsExisting;
};

constexpr Disposition kDispositions[] = {
    {CREATE_NEW, O_CREAT | O_EXCL, false, true, false},
    {CREATE_ALWAYS, O_CREAT | O_TRUNC, false, false, true},
    {OPEN_EXISTING, 0, true, false, false},
    {OPEN_ALWAYS, O_CREAT, false, false, true},
    {TRUNCATE_EXISTING, O_TRUNC, true, false, false},
};

const Disposition* FindDisposition(DWORD value) {
  for (const Disposition& d : kDispositions) {
    if (d.value == value) return &d;
  }
  return nullptr;
}

// Lets a check set the error and give the failing value in one return statement. T follows the
// argument, so std::nullopt serves for any optional.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Callers rule out null first and use c_str() on the temporary, which lives until the wide call
// has returned.
std::u16string Widen(LPCSTR text) { return plat::AnsiToUtf16(text); }

// Where a path given to a file call lies; null (last error set) when the path is
// missing, malformed or holds characters no file name may have.
std::optional<HostLocation> LocateFile(LPCWSTR path, bool wildcardsInLastName = false) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER, std::nullopt);
  auto& files = plat::Current<plat::FileSystem>();
  std::optional<plat::WindowsPath> full = files.FullPath(path);
  if (!full) return Fail(ERROR_PATH_NOT_FOUND, std::nullopt);
  if (full->HasInvalidCharacters(wildcardsInLastName)) return Fail(ERROR_INVALID_NAME, std::nullopt);
  // A path where nothing exists is still a success here: the callers read `exists` and
  // `parentExists` and choose the error.
  return files.Locate(*full);
}

// Tells a missing last name from a missing folder: C:\a\b.txt gives ERROR_PATH_NOT_FOUND when a is
// missing and ERROR_FILE_NOT_FOUND when only b.txt is.
DWORD MissingError(const HostLocation& location) {
  return location.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The two files of a copy or a move: an existing file that is not a directory, and a
// target whose folder exists; null (last error set) otherwise.
struct Transfer {
  HostLocation source;
  HostLocation target;
};

// The source is settled before the target is looked at, so its error wins when both are bad.
// Whether the target exists or is a directory is left to the caller, as copy and move differ
// there.
std::optional<Transfer> LocateTransfer(LPCWSTR existingFileName, LPCWSTR newFileName) {
  std::optional<HostLocation> source = LocateFile(existingFileName);
  if (!source) return std::nullopt;
  if (!source->exists) return Fail(MissingError(*source), std::nullopt);
  if (source->isDirectory) return Fail(ERROR_ACCESS_DENIED, std::nullopt);
  std::optional<HostLocation> target = LocateFile(newFileName);
  if (!target) return std::nullopt;
  if (!target->parentExists) return Fail(ERROR_PATH_NOT_FOUND, std::nullopt);
  return Transfer{std::move(*source), std::move(*target)};
}

// The shared pointer keeps the object alive for the rest of the call even if another thread closes
// the handle meanwhile.
template <class Object>
std::shared_ptr<Object> LookupHandle(HANDLE handle) {
  auto object = plat::World::Current().Handles().Lookup<Object>(plat::HandleValue(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

HANDLE InsertHandle(std::shared_ptr<plat::KernelObject> object) {
  return plat::ToHandle<HANDLE>(plat::World::Current().Handles().Insert(std::move(object)));
}

// A write-only open that truncates gets O_RDWR, so the descriptor can allow more than was asked;
// FileObject is told the access asked for. With neither right the file is opened read-only.
int AccessFlags(bool canRead, bool canWrite, bool truncates) {
  if (canWrite && (canRead || truncates)) return O_RDWR;
  return canWrite ? O_WRONLY : O_RDONLY;
}

// Writes the copy beside the target under a temporary name and renames it over the
// target: an existing target is replaced whole or not at all. The copy keeps the source's
// permissions and goes through the machine's write faults; a full disk is ERROR_DISK_FULL.
DWORD CopyThroughTemporary(const fs::path& source, const fs::path& target) {
  // The target's own folder is used so that the rename stays within one file system. mkstemp fills
  // in the X's and creates the file, which reserves the name until the copy is written to it.
  std::string temporary = (target.parent_path() / ".copy-XXXXXX").string();
  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return plat::WindowsErrorFromErrno(errno);
  close(descriptor);
  int error = plat::CopyHostFileAsMachine(source, temporary);
  if (error == 0) {
    std::error_code kept;
    // mkstemp makes the file private to its owner, so the source's mode is set before the rename
    // and the target does not appear with a narrower one first. `kept` carries the error of
    // whichever of the two steps failed.
    const fs::perms mode = fs::status(source, kept).permissions();
    if (!kept) fs::permissions(temporary, mode, kept);
    error = kept ? kept.value() : plat::RenameOnHost(temporary, target);
  }
  if (error == 0) return ERROR_SUCCESS;
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return plat::WindowsErrorFromErrno(error);
}

// Reads errno, so nothing that may change it can come between a failed host call and this.
BOOL ReportHostResult(int result) {
  if (result == 0) return TRUE;
  return Fail(plat::WindowsErrorFromErrno(errno), FALSE);
}

plat::FileSystem& Files() { return plat::Current<plat::FileSystem>(); }

// The entry at `location` is there now: the folder index hears of it when it is new.
void NoteAdded(plat::FolderIndex::Change& change, const HostLocation& location) {
  if (!location.exists) change.Added(location.hostPath);
}

void NoteRemoved(plat::FolderIndex::Change& change, const HostLocation& location) {
  change.Removed(location.hostPath);
}

// Runs a host call that makes or removes the entry at `location` (0 or -1 with errno
// set), telling the folder index when it succeeded.
template <class HostCall>
BOOL ReportChange(HostCall call, const HostLocation& location,
                  void (*note)(plat::FolderIndex::Change&, const HostLocation&)) {
  // Built before the host call and destroyed after its result is reported. On failure the index is
  // told nothing, and errno reaches ReportHostResult as the call left it.
  plat::FolderIndex::Change change(Files().Folders(), location.hostPath);
  const int result = call(location.hostPath.c_str());
  if (result == 0) note(change, location);
  return ReportHostResult(result);
}

// A move of a file onto another spelling of its own name: it takes the case given, as
// the host holds names in one case only.
BOOL RenameInOtherCase(const HostLocation& source, LPCWSTR newFileName) {
  // Locate has replaced the caller's spelling with the host's, so the text is parsed again for the
  // case asked for. It has a last name, since it led to an existing file. Moving a.txt to A.TXT
  // makes `renamed` end in A.TXT, in the source's folder.
  const std::optional<plat::WindowsPath> given = Files().FullPath(newFileName);
  const fs::path renamed = source.hostPath.parent_path() / plat::ToUtf8(given->Components().back());
  if (renamed == source.hostPath) return TRUE;
  plat::FolderIndex::Change change(Files().Folders(), source.hostPath);
  const int error = plat::RenameOnHost(source.hostPath, renamed);
  if (error != 0) return Fail(plat::WindowsErrorFromErrno(error), FALSE);
  NoteRemoved(change, source);
  change.Added(renamed);
  return TRUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
  const Disposition* disposition = FindDisposition(creationDisposition);
  bool canRead = desiredAccess & (GENERIC_READ | GENERIC_ALL);
  bool canWrite = desiredAccess & (GENERIC_WRITE | GENERIC_ALL);
  // Truncating needs write access, so TRUNCATE_EXISTING without it is refused before the path is
  // looked at.
  if (!disposition || (creationDisposition == TRUNCATE_EXISTING && !canWrite)) {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::optional<HostLocation> location = LocateFile(fileName);
  if (!location) return INVALID_HANDLE_VALUE;
  if (!location->parentExists) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (location->isDirectory) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  if (disposition->mustExist && !location->exists) {
    return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  // Checked ahead of the open to give the Windows error; O_EXCL still makes the open fail if the
  // file appears in between.
  if (disposition->mustBeNew && location->exists) {
    return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  }
  bool truncates = disposition->openFlags & O_TRUNC;
  int flags = disposition->openFlags | AccessFlags(canRead, canWrite, truncates);
  // Only an open of a missing file can make one.
  std::optional<plat::FolderIndex::Change> change;
  if (!location->exists) change.emplace(Files().Folders(), location->hostPath);
  int descriptor = plat::OpenOnHost(location->hostPath, flags);
  if (descriptor < 0) return Fail(plat::WindowsErrorFromErrno(errno), INVALID_HANDLE_VALUE);
  if (change) change->Added(location->hostPath);
  HANDLE handle = InsertHandle(std::make_shared<plat::FileObject>(descriptor, canRead, canWrite));
  // Set last, since the steps before may change it, and on success too: callers tell an old file
  // from a new one by ERROR_ALREADY_EXISTS. `exists` is what was found before the open.
  SetLastError(disposition->reportsExisting && location->exists ? ERROR_ALREADY_EXISTS
                                                                : ERROR_SUCCESS);
  return handle;
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  return CreateFileW(Widen(fileName).c_str(), desiredAccess, shareMode, security,
                     creationDisposition, flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped) {
  // Zeroed before the checks, so a refused call leaves a defined count.
  if (bytesRead) *bytesRead = 0;
  auto object = LookupHandle<plat::FileObject>(file);
  if (!object) return FALSE;
  if (overlapped || (!buffer && bytesToRead > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD done = 0;
  bool ok = object->Read(buffer, bytesToRead, done);
  if (bytesRead) *bytesRead = done;
  return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPVOID overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto object = LookupHandle<plat::FileObject>(file);
  if (!object) return FALSE;
  // A null buffer is accepted only with a count of 0; overlapped calls are refused.
  if (overlapped || (!buffer && bytesToWrite > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD done = 0;
  bool ok = object->Write(buffer, bytesToWrite, done);
  if (bytesWritten) *bytesWritten = done;
  return ok ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  auto object = LookupHandle<plat::FileObject>(file);
  if (!object) return INVALID_FILE_SIZE;
  std::optional<uint64_t> size = object->Size();
  if (!size) return INVALID_FILE_SIZE;
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(*size >> 32);
  // The low half can equal INVALID_FILE_SIZE: 0x1FFFFFFFF bytes give high 1 and low 0xFFFFFFFF.
  // The cleared last error tells that from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(*size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  auto object = LookupHandle<plat::FileObject>(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // With a high half the two form one signed 64-bit distance, the low half taken as unsigned: high
  // -1 and low -16 join to 0xFFFFFFFFFFFFFFF0, which is -16, while high 0 and low -1 mean
  // 4294967295 forward. Without it the 32-bit distance keeps its sign.
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(
                                                          static_cast<uint32_t>(*distanceHigh))
                                                      << 32) |
                                                     static_cast<uint32_t>(distance))
                              : distance;
  std::optional<uint64_t> position = object->Seek(move, moveMethod);
  if (!position) return INVALID_SET_FILE_POINTER;
  // 0xFFFFFFFF is the failure value itself, so 0xFFFFFFFE is the largest position that can be
  // answered without a high half.
  if (distanceHigh) {
    *distanceHigh = static_cast<LONG>(*position >> 32);
  } else if (*position > 0xFFFFFFFEu) {
    // Without a high half the position must fit in the answer.
    return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(*position);
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::optional<Transfer> transfer = LocateTransfer(existingFileName, newFileName);
  if (!transfer) return FALSE;
  const HostLocation& source = transfer->source;
  const HostLocation& target = transfer->target;
  if (target.exists) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS, FALSE);
    if (target.isDirectory) return Fail(ERROR_ACCESS_DENIED, FALSE);
    std::error_code error;
    // The files are compared, not the paths, so a target that is a link to the source is caught as
    // well. An error here counts as two different files.
    if (fs::equivalent(source.hostPath, target.hostPath, error)) {
      return Fail(ERROR_SHARING_VIOLATION, FALSE);
    }
  }
  // The copy is written under a temporary name beside the target: its folder changes
  // even when the target was there already.
  plat::FolderIndex::Change change(Files().Folders(), target.hostPath);
  DWORD error = CopyThroughTemporary(source.hostPath, target.hostPath);
  if (error != ERROR_SUCCESS) return Fail(error, FALSE);
  NoteAdded(change, target);
  return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  if (!existingFileName || !newFileName) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return CopyFileW(Widen(existingFileName).c_str(), Widen(newFileName).c_str(), failIfExists);
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if ((flags & ~MOVEFILE_REPLACE_EXISTING) != 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::optional<Transfer> transfer = LocateTransfer(existingFileName, newFileName);
  if (!transfer) return FALSE;
  const HostLocation& source = transfer->source;
  const HostLocation& target = transfer->target;
  // Locate gives both paths in the host's spelling, so two spellings of one file compare equal.
  // This comes before the next check because a change of case needs no MOVEFILE_REPLACE_EXISTING.
  if (target.exists && target.hostPath == source.hostPath) return RenameInOtherCase(source, newFileName);
  if (target.exists && !(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS, FALSE);
  if (target.isDirectory) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // Covers both folders, as the name may leave one and enter another.
  plat::FolderIndex::Change change(Files().Folders(), source.hostPath, target.hostPath);
  const int error = plat::RenameOnHost(source.hostPath, target.hostPath);
  if (error != 0) return Fail(plat::WindowsErrorFromErrno(error), FALSE);
  NoteRemoved(change, source);
  NoteAdded(change, target);
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (!existingFileName || !newFileName) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return MoveFileExW(Widen(existingFileName).c_str(), Widen(newFileName).c_str(), flags);
}

BOOL DeleteFileW(LPCWSTR fileName) {
  std::optional<HostLocation> location = LocateFile(fileName);
  if (!location) return FALSE;
  if (!location->exists) return Fail(MissingError(*location), FALSE);
  if (location->isDirectory) return Fail(ERROR_ACCESS_DENIED, FALSE);
  return ReportChange(unlink, *location, NoteRemoved);
}

BOOL DeleteFileA(LPCSTR fileName) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return DeleteFileW(Widen(fileName).c_str());
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::optional<HostLocation> location = LocateFile(fileName);
  if (!location) return INVALID_FILE_ATTRIBUTES;
  struct stat info {};
  // A link whose target is gone is found by Locate yet fails stat, and is reported as missing.
  if (!location->exists || stat(location->hostPath.c_str(), &info) != 0) {
    return Fail(MissingError(*location), INVALID_FILE_ATTRIBUTES);
  }
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER, INVALID_FILE_ATTRIBUTES);
  return GetFileAttributesW(Widen(fileName).c_str());
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  std::optional<HostLocation> location = LocateFile(pathName);
  if (!location) return FALSE;
  if (location->exists) return Fail(ERROR_ALREADY_EXISTS, FALSE);
  if (!location->parentExists) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  // Makes one level only, and the host's umask narrows the 0777. The lambda supplies the mode, as
  // ReportChange passes just the path.
  return ReportChange([](const char* path) { return mkdir(path, 0777); }, *location, NoteAdded);
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::optional<HostLocation> location = LocateFile(pathName);
  if (!location) return FALSE;
  if (!location->exists) return Fail(MissingError(*location), FALSE);
  if (!location->isDirectory) return Fail(ERROR_DIRECTORY, FALSE);
  // Removing a root or a mount point would take away the directory that other paths are resolved
  // against.
  if (location->isRoot) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // rmdir refuses a folder that still has entries, so nothing below it is lost.
  return ReportChange(rmdir, *location, NoteRemoved);
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!findData) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // Wildcards are allowed in the last name only. This location serves just for its parsed path;
  // the folder to search is located separately below.
  std::optional<HostLocation> location = LocateFile(fileName, true);
  if (!location) return INVALID_HANDLE_VALUE;
  std::u16string_view text(fileName);
  const plat::WindowsPath& path = location->windowsPath;
  if (path.Components().empty() || text.ends_with(u'\\') || text.ends_with(u'/')) {
    return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  HostLocation directory = plat::Current<plat::FileSystem>().Locate(path.Parent());
  if (!directory.isDirectory) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  auto search = plat::FileSearch::Start(directory, path.FileName());
  // The first entry is fetched before a handle is made, so a search without a match leaves nothing
  // to close.
  if (!search->Next(*findData)) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  return InsertHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
  auto search = LookupHandle<plat::FileSearch>(findFile);
  if (!search) return FALSE;
  if (!findData) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return search->Next(*findData) ? TRUE : Fail(ERROR_NO_MORE_FILES, FALSE);
}

BOOL FindClose(HANDLE findFile) {
  // The typed look-up keeps the handle of another kind of object from being closed here.
  if (!LookupHandle<plat::FileSearch>(findFile)) return FALSE;
  // Another thread may have closed it since the look-up.
  if (!plat::World::Current().Handles().Remove(plat::HandleValue(findFile))) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
  if (!pathName || !tempFileName) return Fail(ERROR_INVALID_PARAMETER, 0u);
  std::u16string directory(pathName);
  // An empty directory stays empty, so the name is relative to the current directory rather than
  // to a root.
  if (!directory.empty() && directory.back() != u'\\' && directory.back() != u'/') directory += u'\\';
  // A null prefix counts as empty. With MAX_PATH at 260 and a prefix of three, the directory may
  // have 248 characters, its separator included: 248 + 3 + 9 = 260.
  std::u16string prefix = std::u16string(prefixString ? prefixString : u"").substr(0, 3);
  // Room for the prefix, four hex digits, ".tmp" and the NUL.
  if (directory.size() + prefix.size() + 9 > MAX_PATH) return Fail(ERROR_BUFFER_OVERFLOW, 0u);

  // Prefix "prn" and number 0x1A give "prn1A.tmp", without leading zeros. The buffer holds the
  // eight digits of a 32-bit number and the NUL.
  auto nameFor = [&](UINT number) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%X", number);
    return directory + prefix + plat::FromUtf8(hex) + u".tmp";
  };
  // The name uses the low 16 bits while the answer is the number itself: 0x12345 gives a name with
  // 2345 and returns 0x12345.
  auto deliver = [&](UINT number) {
    std::u16string name = nameFor(number & 0xFFFFu);
    std::copy(name.begin(), name.end(), tempFileName);
    tempFileName[name.size()] = u'\0';
    return number;
  };
  // With a number from the caller the name is only built; no file is made or looked for.
  if (unique != 0) return deliver(unique);

  auto& files = plat::Current<plat::FileSystem>();
  for (UINT attempt = 0; attempt < 0xFFFFu; ++attempt) {
    UINT number = files.NextTempFileNumber();
    // CREATE_NEW tests and claims the name in one step, so two callers do not end up with the same
    // one. The empty file stays behind to hold it.
    HANDLE file = CreateFileW(nameFor(number).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      SetLastError(ERROR_SUCCESS);
      return deliver(number);
    }
    // Only a taken name is a reason to try another number; after any other failure CreateFileW's
    // last error stands.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return Fail(ERROR_FILE_EXISTS, 0u);
}
