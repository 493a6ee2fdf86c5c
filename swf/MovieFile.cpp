// Bounded, regular-file-only reads of movie bytes.
#include "swf/MovieFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace show::swf {

MovieBytes ReadMovieBytes(const std::string& path, uint64_t offset, int64_t length)
{
    MovieBytes result;
    const TFileDescriptor file(OpenRegularFile(path, O_RDONLY));
    if (!file.IsOpen()) {
        result.error = "cannot open " + path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return result;
    }
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0) {
        result.error = "cannot read " + path + ": " + std::strerror(errno);
        return result;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (offset > size || (length >= 0 && static_cast<uint64_t>(length) > size - offset)) {
        result.error = "the movie's range lies outside " + path;
        return result;
    }
    const uint64_t wanted = length >= 0 ? static_cast<uint64_t>(length) : size - offset;
    if (wanted > MaxMovieBytes) {
        result.error = path + " is too large for a movie";
        return result;
    }
    result.bytes.resize(wanted);
    uint64_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(file.Fd, result.bytes.data() + done, wanted - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = "cannot read " + path + ": " + std::strerror(errno);
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;  // the file shrank: keep what was there
        done += static_cast<uint64_t>(got);
    }
    result.bytes.resize(done);
    return result;
}

}  // namespace show::swf
