/*
 * Sorts file names into show item kinds by extension alone, without touching the disk. One table
 * feeds both the lookups and the file dialog filters, so an extension added there is recognised
 * and offered together. Kind 0 marks music and separates the two lists.
 */
#include "maker/FileKinds.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace show {

namespace {
struct TKindExtensions {
    const char* Label;
    int Kind;  // 0: music
    std::vector<std::string_view> Extensions;
};

// Built on first use and never changed after, so pointers to its entries stay valid for the whole
// run. The row order is the order of the dialog's filters.
const std::vector<TKindExtensions>& KindTable()
{
    static const std::vector<TKindExtensions> table = {
        {"Pictures", 1, {"bmp", "rle", "dib", "jpg", "jpeg", "jpe", "jfif", "gif", "png", "tif", "tiff", "psd", "wmf",
                         "emf", "ico", "pcx", "tga", "ppm", "pgm", "pbm", "webp"}},
        {"Flash movies", 2, {"swf"}},
        {"Videos", 3, {"mpg", "mpeg", "wmv", "avi", "asf", "mov", "mp4", "m4v", "mkv", "webm", "flv", "ogv"}},
        {"RealMedia clips", 4, {"rm", "ram", "rmvb"}},
        {"Music", 0, {"mp3", "wav", "mid", "midi", "rmi", "wma", "ogg", "oga", "flac", "m4a", "aac", "opus"}},
    };
    return table;
}

std::string ExtensionOf(const std::string& fileName)
{
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/readme" has no extension, while
    // "Photo.JPG" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

const TKindExtensions* EntryFor(const std::string& fileName)
{
    const std::string extension = ExtensionOf(fileName);
    // A name ending in a dot lands here too.
    if (extension.empty()) return nullptr;
    for (const TKindExtensions& entry : KindTable())
        if (std::find(entry.Extensions.begin(), entry.Extensions.end(), extension) != entry.Extensions.end()) return &entry;
    return nullptr;
}

std::string Filter(const std::string& label, const std::vector<const TKindExtensions*>& entries)
{
    std::string patterns;
    // Builds the form Qt's file dialogs parse, such as "Flash movies (*.swf)"; the space goes
    // before each pattern but the first.
    for (const TKindExtensions* entry : entries)
        for (std::string_view extension : entry->Extensions)
            patterns += (patterns.empty() ? "*." : " *.") + std::string(extension);
    return label + " (" + patterns + ")";
}
}  // namespace

std::optional<int> VisualKindOf(const std::string& fileName)
{
    const TKindExtensions* entry = EntryFor(fileName);
    // Music is found in the table as well, but has no place in the visual list, so it gives
    // nothing, just like an unknown extension.
    if (entry == nullptr || entry->Kind == 0) return std::nullopt;
    return entry->Kind;
}

bool IsMusicFile(const std::string& fileName)
{
    const TKindExtensions* entry = EntryFor(fileName);
    return entry != nullptr && entry->Kind == 0;
}

std::vector<std::string> FileDialogFilters(TListKind list)
{
    std::vector<const TKindExtensions*> wanted;
    // Both sides of the comparison are true for music and both false for the rest, which picks
    // exactly the rows of the wanted list.
    for (const TKindExtensions& entry : KindTable())
        if ((entry.Kind == 0) == (list == TListKind::Music)) wanted.push_back(&entry);
    std::vector<std::string> filters;
    filters.push_back(Filter(list == TListKind::Music ? "Music" : "Pictures and movies", wanted));
    // The visual list gets five filters, the joint one and its four kinds. Music has a single row,
    // whose own filter would only repeat the first.
    if (wanted.size() > 1)
        for (const TKindExtensions* entry : wanted) filters.push_back(Filter(entry->Label, {entry}));
    return filters;
}

}  // namespace show
