// The open file behind a package object: a descriptor, whether it may be
// written, and the stream position that Load and Save start from.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileDescriptor.h"

namespace show {

class TPackageFileStream {
public:
    enum class TAccess { ReadOnly, ReadWrite };

    // Opens `path`; throws std::system_error when the file cannot be opened.
    TPackageFileStream(const std::string& path, TAccess access);
    TPackageFileStream(const TPackageFileStream&) = delete;
    TPackageFileStream& operator=(const TPackageFileStream&) = delete;

    int Fd() const { return Descriptor.Fd; }
    bool Writable() const { return Access == TAccess::ReadWrite; }
    std::uint64_t Size() const;  // throws std::system_error
    // Writes all of `bytes` at Position and moves Position past them; throws on error.
    void Write(const std::string& bytes);

    std::uint64_t Position = 0;

private:
    TFileDescriptor Descriptor;
    TAccess Access;
};

}  // namespace show
