#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace show {

bool FileFound(const std::string& path)
{
    if (path.empty()) return false;
    if (path.find_first_of("*?[") == std::string::npos) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    glob_t matches{};
    const int result = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &matches);
    const bool found = result == 0 && matches.gl_pathc > 0;
    ::globfree(&matches);
    return found;
}

std::string GetTempFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string path = configured != nullptr && *configured != '\0' ? configured : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string NativePath(const std::string& storedName)
{
    std::string path = storedName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string PlainFileName(const std::string& storedName)
{
    const auto separator = storedName.find_last_of("/\\:");
    std::string name = separator == std::string::npos ? storedName : storedName.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") name = "media";
    return name;
}

std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;
}

TPrivateFolder::TPrivateFolder(const std::string& parent)
{
    std::string pattern = parent + "/showplayer-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)  // mkdtemp makes the folder with mode 0700
        throw std::system_error(errno, std::generic_category(), "cannot create a private folder in " + parent);
    FolderPath = buffer.data();
}

TPrivateFolder::~TPrivateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(FolderPath, ignored);
}

}  // namespace show
