#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace show {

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
