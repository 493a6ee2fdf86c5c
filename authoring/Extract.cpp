// The embedded media of a show copied out under plain, unique, printable
// names, with what could not be copied named and why.
#include "authoring/Extract.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <system_error>

#include "package/MediaSource.h"
#include "package/PackageText.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "authoring/ToolError.h"
#include "authoring/VisibleText.h"

namespace show {

namespace {
namespace fs = std::filesystem;

// "name.ext", then "name-2.ext", "name-3.ext", ... until unused in this run;
// a long name gives up the end of its stem for the number.
std::string UniqueName(const std::string& plainName, std::set<std::string>& used)
{
    std::string candidate = plainName;
    for (int n = 2; used.count(candidate) > 0; ++n) candidate = NumberedFileName(plainName, n);
    used.insert(candidate);
    return candidate;
}
bool IsFullTargetError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// The folder named as a symbolic link that leads nowhere is said to be one,
// rather than reported as the system's "File exists" or "Too many levels of
// symbolic links".
void RefuseBrokenLink(const std::string& folder)
{
    struct stat link {}, target {};
    if (::lstat(folder.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
    if (::stat(folder.c_str(), &target) == 0) return;
    if (errno == ELOOP) throw TToolError(folder + " is a symbolic link loop; give a folder to extract into");
    std::string pointsTo(PATH_MAX, '\0');
    const ssize_t length = ::readlink(folder.c_str(), pointsTo.data(), pointsTo.size());
    pointsTo.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    throw TToolError(folder + " is a dangling symbolic link (to " + VisibleText(pointsTo) +
                     "); give a folder to extract into");
}
}  // namespace

TExtractedNames ExtractedNames(const TScreenSaverFile& package)
{
    TExtractedNames names;
    std::set<std::string> usedNames;
    for (const TEmbeddedRange& range : EmbeddedRanges(package))
        if (names.count({range.Position, range.Size}) == 0)
            names[{range.Position, range.Size}] = UniqueName(PlainFileName(range.Name), usedNames);
    return names;
}

void ExtractShow(const TScreenSaverFile& package, const std::string& container, const std::string& given, bool replace,
                 const TExtractReport& report)
{
    const auto failed = [&report](const TEmbeddedRange& range, const std::string& problem) {
        if (report.Failed) report.Failed(range, problem);
    };
    std::string folder = given;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    RefuseBrokenLink(folder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw TToolError("cannot create " + folder + ": " + error.message());

    const TExtractedNames names = ExtractedNames(package);
    std::set<std::pair<std::int32_t, std::int32_t>> extracted;
    int failures = 0;
    for (const TEmbeddedRange& range : EmbeddedRanges(package)) {
        if (!extracted.insert({range.Position, range.Size}).second) continue;  // the same bytes, already out
        const std::string target = folder + "/" + names.at({range.Position, range.Size});
        std::error_code statError;
        const fs::file_status existing = fs::symlink_status(target, statError);
        if (!replace && fs::exists(existing)) {
            ++failures;
            if (report.Left)
                report.Left(range, VisibleText(target) + (fs::is_symlink(existing) ? " is a symbolic link" : " exists") +
                                       "; left as it is");
            continue;
        }
        std::string problem;
        try {
            errno = 0;  // a copy that stops says why through errno: the target full, or the show too short
            if (TScreenSaverFile::ExtractToFile(container, target, range.Position, range.Size).empty())
                problem = IsFullTargetError(errno) ? "cannot write " + VisibleText(target) + ": " + ErrorReason(errno)
                                                   : std::to_string(range.Size) + " bytes at offset " +
                                                         std::to_string(range.Position) + " are not inside " + container;
        } catch (const std::exception& e) {  // the show cannot be opened, or the copy not created
            problem = e.what();
        }
        if (!problem.empty()) {
            ++failures;
            failed(range, problem);
            std::error_code ignored;
            fs::remove(target, ignored);
            continue;
        }
        if (report.Written) report.Written(range, target);
    }
    if (failures > 0) throw TToolError(std::to_string(failures) + " item(s) could not be extracted or were left");
}

}  // namespace show
