#pragma once

#include <cstdio>
#include <filesystem>

namespace plat {

// Opens a host file as a C stream with an fopen mode ("r", "w", "a", each with "+",
// "b", "t" or "x"). The stream's reads, writes and close go through the host calls of
// HostFileIo.h, so injected file faults reach whatever the C library makes of them:
// a failed flush sets the stream's error flag, a failed close makes fclose answer EOF.
// Null with errno set when the file cannot be opened.
//
// The C library positions such streams correctly with SEEK_SET and SEEK_END and tells
// their position right, but a SEEK_CUR move made while written bytes are still buffered
// starts from where the stream stood before them: switch from writing to reading by
// seeking to ftell's answer, not by fseek(stream, 0, SEEK_CUR).
[[nodiscard]] std::FILE* OpenHostStream(const std::filesystem::path& path, const char* mode);
// Opens a host file with an fopen mode for the positioned calls of HostFileIo.h: its
// descriptor, or -1 with errno set.
[[nodiscard]] int OpenHostDescriptor(const std::filesystem::path& path, const char* mode);

}  // namespace plat
