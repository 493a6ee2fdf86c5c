/*
 * Takes TMPDIR, or /tmp when unset or empty, and drops trailing slashes; "/" alone stays whole.
 */
#include <cstdlib>

#include "platform/FileSystem.h"

namespace show {

std::string GetTempFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string path = configured != nullptr && *configured != '\0' ? configured : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace show
