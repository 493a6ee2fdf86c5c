// An owned file descriptor, closed when the object goes.
#pragma once

#include <unistd.h>

namespace show {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    ~TFileDescriptor()
    {
        if (Fd >= 0) ::close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    bool IsOpen() const { return Fd >= 0; }
    const int Fd;
};

}  // namespace show
