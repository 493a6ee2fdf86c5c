#include "app/Globals.h"

#include "platform/FileSystem.h"

namespace show {

std::unique_ptr<TSingleFile> ShowPackage;
bool FlashAvailable = false;
bool RealPlayerAvailable = false;
std::string TempFolder;
std::string ContainerPath;
std::string ExeFolder;
std::uint8_t StartMode = StartModePlayer;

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
