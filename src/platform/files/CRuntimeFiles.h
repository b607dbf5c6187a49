#pragma once
// The C run-time file calls of the driver, taking Windows paths (narrow ones in the ANSI
// code page) mapped like every other file call (plat::FileSystem). They fail as the C
// run-time does: a null result or -1 with errno set. The streams' writes and closes
// honour injected file faults (FileFaults.h).

#include <cstdint>
#include <cstdio>

#include "platform/WinTypes.h"

namespace plat {

FILE* fopen(const char* windowsPath, const char* mode);
int remove(const char* windowsPath);
// Opens a file as fopen does, for the positioned reads and writes of HostFileIo.h
// (which honour injected faults): a host descriptor to close with CloseOnHost, or -1
// with errno set. `size`, when given, is set to the file's size when the open learnt it
// on the way, else to -1.
[[nodiscard]] int OpenDescriptor(const char* windowsPath, const char* mode, int64_t* size = nullptr);

FILE* _wfopen(const WCHAR* windowsPath, const WCHAR* mode);
int _wremove(const WCHAR* windowsPath);

// 0 when the file or directory exists with the access asked for (0 existence, 2 write,
// 4 read, 6 both), else -1 with errno set.
int _access(const char* windowsPath, int mode);

}  // namespace plat
