// An X server of a test's own: an Xvfb (1024x768, 24 bits, Mesa's GLX on
// llvmpipe) on a display number it picks itself, whatever display the caller
// has. It is ended by its process id when the object goes, and ends by itself
// when its last client has gone, so a test that crashes leaves none behind.
// Extra arguments go to the server (say "-extension", "GLX" for one without
// OpenGL).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace show::test {

class TXServer {
public:
    explicit TXServer(const std::vector<std::string>& extraArguments = {});
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // Whether the server started and said its display.
    bool Started() const { return !Name.empty(); }
    // ":N", empty when it did not start.
    const std::string& Display() const { return Name; }

private:
    pid_t Pid = -1;
    std::string Name;
};

}  // namespace show::test
