/*
 * Copies a byte range between descriptors, trying copy_file_range, then sendfile, then a pread and
 * write loop. CopyRange owns the offset and the counts, which CopyInKernel advances by reference.
 * The next way is tried only while nothing has been copied; a later failure ends the copy. Reads
 * use explicit offsets and leave the source's file position alone, while writes go to the target's
 * current position.
 */
#include "platform/FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>
#include <vector>

namespace show {

namespace {
constexpr std::size_t ChunkSize = 64ull * 1024 * 1024;  // one in-kernel request; also the progress step
constexpr std::size_t BufferSize = 1024 * 1024;      // the bounded buffer of the last fallback

enum class TCopyStep { Done, Unsupported, Failed };

// copy_file_range fails with EXDEV across file systems and EINVAL/ENOSYS/
// EOPNOTSUPP where the kernel or file system lacks it; then the next way is tried.
bool IsUnsupported(int error) { return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

TCopyStep CopyInKernel(bool useCopyFileRange, int source, std::uint64_t& offset, int target,
                       std::uint64_t& left, const TCopyProgress& progress, std::uint64_t& copied)
{
    while (left > 0) {
        // A 150 MiB range is requested as 64, 64 and 22 MiB if each call is served in full; a
        // short count just leads to another round.
        const std::size_t request = static_cast<std::size_t>(std::min<std::uint64_t>(left, ChunkSize));
        auto sourceOffset = static_cast<off_t>(offset);
        const ssize_t moved = useCopyFileRange ? ::copy_file_range(source, &sourceOffset, target, nullptr, request, 0)
                                               : ::sendfile(target, source, &sourceOffset, request);
        if (moved < 0) {
            if (errno == EINTR) continue;
            // After the first byte even an unsupported error is final. errno stays as the call set
            // it, since TAtomicFile::CopyFrom reads it to tell a write error from an unreadable
            // source.
            return copied == 0 && IsUnsupported(errno) ? TCopyStep::Unsupported : TCopyStep::Failed;
        }
        if (moved == 0) return TCopyStep::Failed;  // the source ended before the range did
        offset += static_cast<std::uint64_t>(moved);
        left -= static_cast<std::uint64_t>(moved);
        copied += static_cast<std::uint64_t>(moved);
        if (progress) progress(copied);
    }
    return TCopyStep::Done;
}

bool CopyThroughBuffer(int source, std::uint64_t offset, int target, std::uint64_t left,
                       const TCopyProgress& progress, std::uint64_t copied)
{
    // The size is at least one byte, because CopyInKernel has already reported Done for a zero
    // length.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(left, BufferSize)));
    while (left > 0) {
        const std::size_t request = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const ssize_t got = ::pread(source, buffer.data(), request, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        // write may accept only part of the chunk, so the rest is offered again before the offset
        // and counts move on.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(target, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            written += put;
        }
        offset += static_cast<std::uint64_t>(got);
        left -= static_cast<std::uint64_t>(got);
        copied += static_cast<std::uint64_t>(got);
        if (progress) progress(copied);
    }
    return true;
}
}  // namespace

bool CopyRange(int source, std::uint64_t offset, int target, std::uint64_t length, const TCopyProgress& progress)
{
    std::uint64_t left = length;
    std::uint64_t copied = 0;
    for (const bool useCopyFileRange : {true, false}) {
        switch (CopyInKernel(useCopyFileRange, source, offset, target, left, progress, copied)) {
        case TCopyStep::Done: return true;
        case TCopyStep::Failed: return false;
        case TCopyStep::Unsupported: break;
        }
    }
    // Reached only with both kernel calls unsupported, so the offset and length are still the
    // caller's and copied is 0.
    return CopyThroughBuffer(source, offset, target, left, progress, copied);
}

}  // namespace show
