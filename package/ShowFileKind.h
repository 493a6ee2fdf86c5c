// What a file is to this system: a show executable (it ends with the package
// trailer), a stand-alone package file (it starts with the complemented
// signature 11 00 11 00), or neither.
#pragma once

#include <string>

namespace show {

enum class TShowFileKind { ShowExecutable, PackageFile, Neither };

// Throws std::system_error when the file cannot be opened, std::runtime_error
// when it is not a regular file (a FIFO or a device is never read).
TShowFileKind DetectShowFile(const std::string& path);

}  // namespace show
