// Files a person adds to a list (dropped, pasted or chosen), as manifest items:
// folders are opened and their files taken in name order, the kind follows
// the extension, and a file that cannot be an item of the list is refused
// with the reason (a picture whose reader cannot read it says why). A Flash
// movie's width and height come from its header.
#pragma once

#include <string>
#include <vector>

#include "authoring/PackageJson.h"
#include "maker/FileKinds.h"

namespace show {

struct TRefusedFile {
    std::string Path;
    std::string Reason;
};

struct TAddedFiles {
    TJson Items = TJson::array();  // manifest items, each with Kind (visual list) and File (absolute)
    std::vector<TRefusedFile> Refused;
};

TAddedFiles ItemsForFiles(const std::vector<std::string>& paths, TListKind list);

}  // namespace show
