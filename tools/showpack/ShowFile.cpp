/*
 * Tells a show executable from a stand-alone package by four signature bytes at the file's end or
 * start, then opens the package with the call for that kind. OpenShowFile builds on
 * DetectShowFile, and OpenShowFileOrFail on OpenShowFile. They differ over a file that is neither:
 * the first two return that kind, the last one throws.
 */
#include "tools/showpack/ShowFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/showpack/ToolError.h"

namespace show {

namespace {
constexpr unsigned char TrailerSignatureBytes[4] = {0xEE, 0xFF, 0xEE, 0xFF};
constexpr unsigned char PackageSignatureBytes[4] = {0x11, 0x00, 0x11, 0x00};
}  // namespace

TShowFileKind DetectShowFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TToolError("cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    unsigned char head[4] = {}, tail[4] = {};
    bool headRead = false, tailRead = false;
    // A directory or a device leaves both flags false and so ends up as Neither, not as an error.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        headRead = info.st_size >= 4 && ::pread(fd, head, 4, 0) == 4;
        tailRead = info.st_size >= static_cast<off_t>(TrailerSize) && ::pread(fd, tail, 4, info.st_size - 4) == 4;
    }
    ::close(fd);
    // The tail decides first: a file that carries both signatures counts as a show executable.
    if (tailRead && std::memcmp(tail, TrailerSignatureBytes, 4) == 0) return TShowFileKind::ShowExecutable;
    if (headRead && std::memcmp(head, PackageSignatureBytes, 4) == 0) return TShowFileKind::PackageFile;
    return TShowFileKind::Neither;
}

const char* ShowFileKindName(TShowFileKind kind)
{
    switch (kind) {
    case TShowFileKind::ShowExecutable: return "show executable";
    case TShowFileKind::PackageFile: return "stand-alone package file";
    case TShowFileKind::Neither: break;
    }
    return "neither a show nor a package file";
}

TShowFileKind OpenShowFile(const std::string& path, TScreenSaverFile& package)
{
    const TShowFileKind kind = DetectShowFile(path);
    // Stays true for Neither: no open call runs, the package keeps the state the caller gave it,
    // and the kind is returned.
    bool opened = true;
    if (kind == TShowFileKind::ShowExecutable) opened = package.OpenContainer(path);
    if (kind == TShowFileKind::PackageFile) opened = package.OpenFile(path, false);
    if (!opened) throw TToolError("cannot read the package of " + path);
    return kind;
}

TShowFileKind OpenShowFileOrFail(const std::string& path, TScreenSaverFile& package)
{
    const TShowFileKind kind = OpenShowFile(path, package);
    if (kind == TShowFileKind::Neither) throw TToolError(path + " is " + ShowFileKindName(kind), ExitNotAShow);
    return kind;
}

}  // namespace show
