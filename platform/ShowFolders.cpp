/*
 * Splits and joins paths as text; the root is special in both directions: "/show" gives the folder
 * "/", and joining "/" with "a.jpg" gives "/a.jpg", not "//a.jpg".
 */
#include "platform/ShowFolders.h"

#include "platform/FileSystem.h"

namespace show {

std::string ExeFolderOf(const std::string& executablePath)
{
    const auto slash = executablePath.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : executablePath.substr(0, slash);
}

std::string ExeRelativePath(const std::string& exeFolder, const std::string& storedName)
{
    const std::string folder = exeFolder == "/" ? std::string() : exeFolder;
    return folder + "/" + NativePath(storedName);
}

}  // namespace show
