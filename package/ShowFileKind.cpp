/*
 * Classifies a file by four bytes at its end and four at its start, opening it read-only and
 * testing the tail before the head.
 */
#include "package/ShowFileKind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

#include "package/ScreenSaverFile.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
constexpr unsigned char TrailerSignatureBytes[4] = {0xEE, 0xFF, 0xEE, 0xFF};
constexpr unsigned char PackageSignatureBytes[4] = {0x11, 0x00, 0x11, 0x00};
}  // namespace

TShowFileKind DetectShowFile(const std::string& path)
{
    const TFileDescriptor file(OpenRegularFileOrThrow(path, O_RDONLY));
    struct stat info {};
    unsigned char head[4] = {}, tail[4] = {};
    bool headRead = false, tailRead = false;
    if (::fstat(file.Fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The size is tested before reading, so a file that is too short or a read that falls
        // short leaves the flag false and its zeroed buffer is not compared.
        headRead = info.st_size >= 4 && ::pread(file.Fd, head, 4, 0) == 4;
        tailRead = info.st_size >= static_cast<off_t>(TrailerSize) && ::pread(file.Fd, tail, 4, info.st_size - 4) == 4;
    }
    // The tail decides first: a file carrying both signatures counts as a show executable.
    if (tailRead && std::memcmp(tail, TrailerSignatureBytes, 4) == 0) return TShowFileKind::ShowExecutable;
    if (headRead && std::memcmp(head, PackageSignatureBytes, 4) == 0) return TShowFileKind::PackageFile;
    return TShowFileKind::Neither;
}

}  // namespace show
