/*
 * Turns paths into manifest items or refusals. ItemsForFiles makes each path absolute and opens
 * folders, and AddFile then checks one file and records it either in Items or in Refused, never in
 * both. Results follow the order of the given paths, with a folder's files sorted among
 * themselves.
 */
#include "maker/ItemAdding.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "swf/StageSize.h"

namespace show {

namespace {
namespace fs = std::filesystem;

// The picture's reader can make sense of its header; the reason when not. The
// formats the toolkit has no reader for are left to the player's loader.
std::string PictureProblem(const std::string& path)
{
    const QByteArray suffix = QString::fromStdString(fs::path(path).extension().string()).mid(1).toLower().toLatin1();
    // No problem is reported for a suffix outside Qt's list, so such a picture becomes an item
    // without its header being looked at.
    if (!QImageReader::supportedImageFormats().contains(suffix)) return {};
    QImageReader reader(QString::fromStdString(path));
    // This looks only at the start of the data, so damage further on can still show up when the
    // picture is decoded.
    if (reader.canRead()) return {};
    return "the picture cannot be read (" + reader.errorString().toStdString() + ")";
}

void AddFile(const fs::path& path, TListKind list, TAddedFiles& added)
{
    const std::string name = path.string();
    std::error_code error;
    // With an error code, a missing or unreachable path gives false instead of an exception and is
    // refused like any other non-file.
    if (!fs::is_regular_file(path, error)) {
        added.Refused.push_back({name, "not a file"});
        return;
    }
    if (list == TListKind::Music) {
        if (!IsMusicFile(name)) {
            added.Refused.push_back({name, "not a kind of music a show plays"});
            return;
        }
        // Music items carry no Kind; the list they are in says what they are.
        added.Items.push_back({{"File", name}});
        return;
    }
    const std::optional<int> kind = VisualKindOf(name);
    if (!kind) {
        added.Refused.push_back({name, "not a picture, Flash movie, video or RealMedia clip"});
        return;
    }
    // Only pictures and Flash movies are opened here; videos and RealMedia clips are accepted by
    // extension.
    if (*kind == 1) {
        const std::string problem = PictureProblem(name);
        if (!problem.empty()) {
            added.Refused.push_back({name, problem});
            return;
        }
    }
    TJson item = {{"Kind", *kind}, {"File", name}};
    if (*kind == 2) {
        // A Flash item stores the movie's stage size; the player sizes it by that.
        const std::optional<swf::StageSize> stage = swf::ReadStageSizeOfFile(name);
        if (!stage) {
            added.Refused.push_back({name, "not a Flash movie (its header cannot be read)"});
            return;
        }
        item["Width"] = stage->width;
        item["Height"] = stage->height;
    }
    added.Items.push_back(std::move(item));
}
}  // namespace

TAddedFiles ItemsForFiles(const std::vector<std::string>& paths, TListKind list)
{
    TAddedFiles added;
    for (const std::string& given : paths) {
        // Normalising removes "." and ".." parts: "/a/b/../c.png" is stored as "/a/c.png".
        const fs::path path = fs::absolute(given).lexically_normal();
        std::error_code error;
        if (!fs::is_directory(path, error)) {
            AddFile(path, list, added);
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, error))
            if (entry.is_regular_file(error)) files.push_back(entry.path());
        // Directory iteration has no defined order; sorting makes the resulting items come out the
        // same each time.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // Files a folder holds that are no media are passed over silently.
            if (list == TListKind::Music ? !IsMusicFile(file.string()) : !VisualKindOf(file.string())) continue;
            AddFile(file, list, added);
        }
    }
    return added;
}

}  // namespace show
