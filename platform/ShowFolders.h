// The folders of a show: the folder of the executable that carries it, and
// the paths of names stored relative to that folder.
#pragma once

#include <string>

namespace show {

// The folder part of an executable's path: up to its last "/", that "/" dropped
// unless it is the root.
std::string ExeFolderOf(const std::string& executablePath);

// The full path of a stored item name relative to the show's folder; "\" in
// the stored name is read as a separator.
std::string ExeRelativePath(const std::string& exeFolder, const std::string& storedName);

}  // namespace show
