/*
 * Walks the embedded ranges of an opened package and copies each one out of the show file into a
 * folder, under a name no other file of this run has taken. A target already on disk, or a range
 * that cannot be copied, is reported on stderr and counted, and the loop goes on with the next
 * range. The count becomes one TToolError at the end, so a bad item does not hold back the items
 * after it.
 */
#include "tools/showpack/Extract.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

#include "package/MediaSource.h"
#include "package/PackageText.h"
#include "platform/FileSystem.h"
#include "tools/showpack/ToolError.h"
#include "tools/showpack/VisibleText.h"

namespace show {

namespace {
namespace fs = std::filesystem;

// "name.ext", then "name-2.ext", "name-3.ext", ... until unused in this run;
// a long name gives up the end of its stem for the number.
std::string UniqueName(const std::string& plainName, std::set<std::string>& used)
{
    std::string candidate = plainName;
    // Each try numbers the plain name afresh, not the last candidate, so a third "a.jpg" becomes
    // "a-3.jpg" and not "a-2-3.jpg".
    for (int n = 2; used.count(candidate) > 0; ++n) candidate = NumberedFileName(plainName, n);
    used.insert(candidate);
    return candidate;
}
}  // namespace

void ExtractShow(const TScreenSaverFile& package, const std::string& container, const std::string& given, bool replace)
{
    std::string folder = given;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw TToolError("cannot create " + folder + ": " + error.message());

    std::set<std::string> usedNames;
    std::set<std::pair<std::int32_t, std::int32_t>> extracted;
    int failures = 0;
    for (const TEmbeddedRange& range : EmbeddedRanges(package)) {
        // Keyed by position and size, so two items that share one range give one file, under the
        // name of the first; skipping before UniqueName uses up no number.
        if (!extracted.insert({range.Position, range.Size}).second) continue;  // the same bytes, already out
        const std::string target = folder + "/" + UniqueName(PlainFileName(range.Name), usedNames);
        std::error_code statError;
        // Looks at the link itself, since following a dangling one would report nothing there.
        const fs::file_status existing = fs::symlink_status(target, statError);
        if (!replace && fs::exists(existing)) {
            ++failures;
            std::cerr << "showpack: " << range.Label << ": " << target
                      << (fs::is_symlink(existing) ? " is a symbolic link" : " exists") << "; left as it is (--force replaces it)\n";
            continue;
        }
        std::string problem;
        try {
            if (TScreenSaverFile::ExtractToFile(container, target, range.Position, range.Size).empty())
                problem = std::to_string(range.Size) + " bytes at offset " + std::to_string(range.Position) +
                          " are not inside " + container;
        } catch (const std::exception& e) {  // the show cannot be opened, or the copy not created
            problem = e.what();
        }
        if (!problem.empty()) {
            ++failures;
            std::cerr << "showpack: " << range.Label << ": " << problem << "\n";
            std::error_code ignored;
            fs::remove(target, ignored);
            continue;
        }
        std::cout << range.Label << " " << VisibleText(DecodePackageText(range.Name)) << " -> " << VisibleText(target) << "\n";
    }
    if (failures > 0) throw TToolError(std::to_string(failures) + " item(s) could not be extracted or were left");
}

}  // namespace show
