/*
 * Looks up a plain path with stat, and one holding "*", "?" or "[" with glob, where a single match
 * is enough.
 */
#include <glob.h>
#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace show {

bool FileFound(const std::string& path)
{
    if (path.empty()) return false;
    if (path.find_first_of("*?[") == std::string::npos) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    glob_t matches{};
    // Unsorted, since only the number of matches is read.
    const int result = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &matches);
    const bool found = result == 0 && matches.gl_pathc > 0;
    ::globfree(&matches);
    return found;
}

}  // namespace show
