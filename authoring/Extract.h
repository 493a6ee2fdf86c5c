// Copying a show's embedded media (items and the two decorative pictures) into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "package/MediaSource.h"
#include "package/ScreenSaverFile.h"

namespace show {

// The name under which extraction writes each embedded range, keyed by its
// (position, size): plain names, numbered where two would be the same. One range
// named twice in the package is one file.
using TExtractedNames = std::map<std::pair<std::int32_t, std::int32_t>, std::string>;
TExtractedNames ExtractedNames(const TScreenSaverFile& package);

// What extraction tells as it goes: a range written to its file, a range not
// written because its file is there already (`problem` says what is there),
// or a range that could not be extracted and why.
struct TExtractReport {
    std::function<void(const TEmbeddedRange& range, const std::string& target)> Written;
    std::function<void(const TEmbeddedRange& range, const std::string& problem)> Left;
    std::function<void(const TEmbeddedRange& range, const std::string& problem)> Failed;
};

// Extracts into `folder` (made when missing) under plain, unique names,
// reporting each range. A file already there (a link too, dangling or not) is
// left as it is and reported, unless `replace`. Throws TToolError
// when any item could not be extracted or was left.
void ExtractShow(const TScreenSaverFile& package, const std::string& container, const std::string& folder, bool replace,
                 const TExtractReport& report);

}  // namespace show
