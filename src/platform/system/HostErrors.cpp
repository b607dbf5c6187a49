/*
 * Maps errno values many-to-one onto Windows codes and, separately, words them for the user with
 * the errno name, which keeps apart the causes that the codes merge.
 */
#include "platform/system/HostErrors.h"

#include <cerrno>
#include <cstring>

#include "platform/system/LastError.h"

namespace plat {

DWORD WindowsErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    // Whatever is not listed, EIO for example, becomes the general failure.
    default:
      return ERROR_GEN_FAILURE;
  }
}

std::string HostErrorText(int error) {
  // Both names are known to the library, so neither is null here: EDQUOT gives "the disk is full
  // (EDQUOT)".
  if (error == ENOSPC || error == EDQUOT) return std::string("the disk is full (") + strerrorname_np(error) + ")";
  // Null for a number the library does not know; the text then stands without a name.
  const char* name = strerrorname_np(error);
  const std::string text = std::strerror(error);
  return name == nullptr ? text : text + " (" + name + ")";
}

}  // namespace plat
