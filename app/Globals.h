// The process-wide state that start-up sets and every part of the system reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "package/ScreenSaverFile.h"

namespace show {

// The one package object of the run; empty before start-up creates it and after shutdown.
extern std::unique_ptr<TSingleFile> ShowPackage;
// Whether the Flash and RealMedia engines could be created.
extern bool FlashAvailable;
extern bool RealPlayerAvailable;
// Where this run writes copies of embedded media: a private folder (mode 0700)
// inside the system temporary folder, without a trailing separator.
extern std::string TempFolder;
// The file that carries the package: the running executable, found or not.
extern std::string ContainerPath;
// The executable's folder without a trailing separator, "/" kept for the root.
extern std::string ExeFolder;
// Which window runs: 0 the player, 1 the options dialog.
extern std::uint8_t StartMode;

inline constexpr std::uint8_t StartModePlayer = 0;
inline constexpr std::uint8_t StartModeOptions = 1;

// The folder part of an executable's path: up to its last "/", that "/" dropped
// unless it is the root.
std::string ExeFolderOf(const std::string& executablePath);

// The full path of a stored item name relative to the executable's folder
// (ExeFolder, or the folder given to a worker).
std::string ExeRelativePath(const std::string& exeFolder, const std::string& storedName);

}  // namespace show
