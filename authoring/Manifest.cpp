/*
 * Turns one JSON object into a plan for a show, stopping with a TToolError at the first fault.
 * Plain settings are applied to the plan's package as the keys are walked; the two lists and the
 * two pictures follow in a fixed order, because registering a file appends it to Sources, and
 * items and pictures refer to it by index. Checks that compare settings with each other come last,
 * once the values are applied. Both entry points share one reader: one parses a file, the other
 * takes parsed JSON along with names that stand for ranges inside an opened show.
 */
#include "authoring/Manifest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>
#include <limits>
#include <sys/stat.h>

#include "authoring/PackageJson.h"
#include "authoring/ToolError.h"

namespace show {

namespace {
namespace fs = std::filesystem;

// How an item's file is reached by the player.
struct TStoreMode {
    const char* Name;
    std::int32_t Position;     // 0 stands for "embedded at an offset the builder picks"
    bool FileMustExist;
    bool NameIsAbsolutePath;   // FileName is File made absolute; otherwise as written (or the plain name)
};
// The first entry is what an item without \"Store\" gets, so the order matters. \"embedded\" is
// recognised by its zero Position together with FileMustExist.
constexpr TStoreMode StoreModes[] = {
    {"embedded", 0, true, false},
    {"path", LocationFullPath, true, true},
    {"relative", LocationExeRelative, false, false},
    {"path-kept", LocationPathKept, false, true},
};

constexpr const char* PictureKeys[] = {"BackgroundImageFile", "LogoImageFile"};
constexpr const char* ItemKeys[] = {"Kind", "Caption", "File", "Store", "Width", "Height", "Reserved"};
// Keys that `info --json` prints about the package object itself; a manifest may carry them.
constexpr const char* IgnoredKeys[] = {"IsOpen", "FileName"};
// Fields every show gets from showpack itself: the format's signature and version.
constexpr const char* ReadOnlyKeys[] = {"Signature", "Version"};

template <std::size_t N> bool Contains(const char* const (&keys)[N], const std::string& key)
{
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Good for one Read: the plan is built up in a member and moved out at the end, which leaves the
// reader without a package.
class TManifestReader {
public:
    // The folder is made absolute here, so paths resolved against it are absolute too and no
    // longer depend on the current folder.
    TManifestReader(std::string label, const fs::path& folder, TEmbeddedOrigins origins = {})
        : ManifestPath(std::move(label)), Folder(fs::absolute(folder)), Origins(std::move(origins))
    {
    }

    TShowPlan Read() { return Read(Parse()); }

    TShowPlan Read(const TJson& manifest)
    {
        if (!manifest.is_object()) throw Error("the manifest must be one JSON object");
        for (const auto& [key, value] : manifest.items()) {
            if (key == "MediaList" || key == "MusicList" || Contains(PictureKeys, key) || Contains(IgnoredKeys, key)) continue;
            if (!IsSettingKey(key)) throw Error("unknown key \"" + key + "\" at the top level");
            if (Contains(ReadOnlyKeys, key))
                throw Error("\"" + key + "\" is a read-only field: every show gets the format's own; leave it out");
            // Lists and picture files were skipped above, so what arrives here is a known setting.
            // The package is changed at once, but a later fault throws before the plan is handed
            // out.
            ApplySetting(*Plan.Package, key, value, Where(key));
        }
        // Media bytes are laid out in this order whatever the order of the keys:
        // the visual list, the music list, the background, the banner.
        for (const char* list : {"MediaList", "MusicList"})
            if (manifest.contains(list)) ReadItems(list, manifest[list]);
        if (manifest.contains("BackgroundImageFile"))
            Plan.BackgroundSource = AddSource(FileValue(manifest["BackgroundImageFile"], "BackgroundImageFile"), "BackgroundImageFile");
        if (manifest.contains("LogoImageFile"))
            Plan.LogoSource = AddSource(FileValue(manifest["LogoImageFile"], "LogoImageFile"), "LogoImageFile");
        // Has to follow the key loop, because it compares the list of styles with the
        // TransitionCount that the loop put into the package.
        CheckTransitions(manifest);
        CheckPictureField(manifest, "BackgroundImage", "BackgroundImagePosition", "BackgroundImageFile");
        CheckPictureField(manifest, "LogoImage", "LogoImagePosition", "LogoImageFile");
        return std::move(Plan);
    }

private:
    TToolError Error(const std::string& message) const { return TToolError(ManifestPath + ": " + message); }
    std::string Where(const std::string& place) const { return ManifestPath + ": " + place; }

    TJson Parse() const
    {
        struct stat info {};
        // Refuses folders, pipes and devices before they are opened. When stat itself fails
        // nothing is said yet; the open below then fails and reports the reason.
        if (::stat(ManifestPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            throw TToolError(ManifestPath + " is not a regular file");
        std::ifstream in(ManifestPath);
        if (!in) throw TToolError("cannot open " + ManifestPath + ": " + std::strerror(errno));
        try {
            return TJson::parse(in, RefuseDuplicateKeys());
        } catch (const TJson::parse_error& e) {
            // The library starts its messages with a bracketed exception name; the text after the
            // first \"] \" is kept. A duplicate key is thrown as a TToolError and so passes this
            // handler by.
            std::string message = e.what();
            const auto bracket = message.find("] ");
            if (bracket != std::string::npos) message = message.substr(bracket + 2);
            throw Error(message);
        }
    }

    // The parser keeps the last of two equal keys in one object; a manifest
    // that says two things about one key is refused instead, naming it.
    TJson::parser_callback_t RefuseDuplicateKeys() const
    {
        // One set of keys for each object still open, innermost last, so the same key may appear
        // in different objects: two items may both have \"File\". The stack is held by shared
        // pointer because the parser's callback can be copied, and the copies must go on using one
        // stack.
        auto keysPerObject = std::make_shared<std::vector<std::set<std::string>>>();
        return [this, keysPerObject](int, TJson::parse_event_t event, TJson& parsed) {
            if (event == TJson::parse_event_t::object_start) keysPerObject->emplace_back();
            if (event == TJson::parse_event_t::object_end && !keysPerObject->empty()) keysPerObject->pop_back();
            if (event == TJson::parse_event_t::key && !keysPerObject->empty() &&
                !keysPerObject->back().insert(parsed.get<std::string>()).second)
                throw Error("the key \"" + parsed.get<std::string>() + "\" appears twice in one object");
            // True tells the parser to keep the value; false would silently drop it.
            return true;
        };
    }

    std::string FileValue(const TJson& value, const std::string& place) const
    {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            throw Error(place + ": must be the name of a file");
        return value.get<std::string>();
    }

    // An absolute name replaces the folder altogether. Normalising works on the text alone: with
    // the folder /shows, ../a.jpg gives /a.jpg, without looking at links.
    fs::path Resolve(const std::string& file) const { return (Folder / fs::path(file)).lexically_normal(); }

    // Registers a file (or a range of an opened show) to embed, once however
    // many items name it.
    int AddSource(const std::string& file, const std::string& place)
    {
        // Origins are searched first, by the exact text of the manifest, so a name listed there
        // leads to its range even if a file of that name exists.
        const auto origin = Origins.find(file);
        if (origin != Origins.end()) return AddRange(origin->second, fs::path(file).filename().string(), place);
        const fs::path path = Resolve(file);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            throw Error(place + ": cannot read " + path.string() + ": " + std::strerror(errno));
        if (!S_ISREG(info.st_mode)) throw Error(place + ": " + path.string() + " is not a regular file");
        return Register({.Path = path.string(),
                         .Name = path.filename().string(),
                         .Offset = 0,
                         .Size = static_cast<std::uint64_t>(info.st_size),
                         .Device = info.st_dev,
                         .Inode = info.st_ino});
    }

    // The source's path is the show holding the bytes, while its name comes from the manifest. The
    // range is checked against the show's present size; one that ends exactly at the end of the
    // file passes.
    int AddRange(const TEmbeddedOrigin& origin, const std::string& name, const std::string& place)
    {
        struct stat info {};
        if (::stat(origin.Show.c_str(), &info) != 0)
            throw Error(place + ": cannot read " + origin.Show + ": " + std::strerror(errno));
        if (!S_ISREG(info.st_mode) || origin.Position + origin.Size > static_cast<std::uint64_t>(info.st_size))
            throw Error(place + ": " + std::to_string(origin.Size) + " bytes at offset " + std::to_string(origin.Position) +
                        " are not inside " + origin.Show);
        return Register({.Path = origin.Show,
                         .Name = name,
                         .Offset = origin.Position,
                         .Size = origin.Size,
                         .Device = info.st_dev,
                         .Inode = info.st_ino});
    }

    // The same bytes of the same file are one source.
    int Register(const TSourceFile& source)
    {
        // Device and inode identify the file, so two paths or links to it count as one. The first
        // registration stays, with its path and name; later ones only get its index.
        for (std::size_t i = 0; i < Plan.Sources.size(); ++i) {
            const TSourceFile& known = Plan.Sources[i];
            if (known.Device == source.Device && known.Inode == source.Inode && known.Offset == source.Offset &&
                known.Size == source.Size)
                return static_cast<int>(i);
        }
        Plan.Sources.push_back(source);
        return static_cast<int>(Plan.Sources.size() - 1);
    }

    void ReadItems(const std::string& listName, const TJson& items)
    {
        if (!items.is_array()) throw Error(listName + ": must be an array of items");
        auto& planned = listName == "MediaList" ? Plan.Media : Plan.Music;
        for (std::size_t i = 0; i < items.size(); ++i)
            planned.push_back(ReadItem(items[i], listName + "[" + std::to_string(i) + "]", listName == "MediaList"));
    }

    TPlannedItem ReadItem(const TJson& item, const std::string& place, bool isVisual)
    {
        if (!item.is_object()) throw Error(place + ": must be an object");
        for (const auto& [key, value] : item.items())
            if (!Contains(ItemKeys, key)) throw Error("unknown key \"" + key + "\" in " + place);
        if (!item.contains("File")) throw Error(place + ": \"File\" is missing");
        // Checked here because an absent number reads as 0 further down, and a visual item must
        // state its kind.
        if (isVisual && !item.contains("Kind")) throw Error(place + ": \"Kind\" is missing (1 picture, 2 Flash, 3 video, 4 RealMedia)");

        TPlannedItem planned;
        TItemRecord& record = planned.Record;
        // An absent key gives 0 without a range check; a present one must lie between min and max,
        // which is what makes the narrowing casts below lossless.
        const auto number = [&](const char* key, std::int64_t min, std::int64_t max) -> std::int64_t {
            return item.contains(key) ? JsonInteger(item[key], min, max, Where(place + "." + key)) : 0;
        };
        constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
        // A music item may leave its kind out or give any value that fits the byte; a visual one
        // is held to the picture to RealMedia range.
        record.Kind = static_cast<std::uint8_t>(isVisual ? number("Kind", MediaPicture, MediaRealMedia) : number("Kind", 0, 255));
        record.Width = static_cast<std::int32_t>(number("Width", Int32Min, Int32Max));
        record.Height = static_cast<std::int32_t>(number("Height", Int32Min, Int32Max));
        record.Reserved = static_cast<std::int32_t>(number("Reserved", Int32Min, Int32Max));
        if (item.contains("Caption")) record.Caption = JsonPackageString(item["Caption"], Where(place + ".Caption"));

        const std::string file = FileValue(item["File"], place + ".File");
        const TStoreMode& store = StoreMode(item, place);
        // Only an embedded item gets a source index, and its record keeps just the plain file
        // name. With the other modes Source stays -1.
        if (store.FileMustExist && store.Position == 0) {
            planned.Source = AddSource(file, place + ".File");
            record.FileName = fs::path(file).filename().string();
        } else if (store.NameIsAbsolutePath) {
            const fs::path path = Resolve(file);
            struct stat info {};
            // \"path\" needs a regular file that can be examined now; \"path-kept\" skips both
            // checks and records the absolute name even when nothing is there.
            if (store.FileMustExist && ::stat(path.c_str(), &info) != 0)
                throw Error(place + ".File: cannot read " + path.string() + ": " + std::strerror(errno));
            if (store.FileMustExist && !S_ISREG(info.st_mode))
                throw Error(place + ".File: " + path.string() + " is not a regular file");
            record.FileName = path.string();
        } else {
            // The name is recorded as written, neither resolved nor looked up, so an absolute one
            // would contradict the mode.
            if (fs::path(file).is_absolute()) throw Error(place + ".File: a \"relative\" item needs a relative name");
            record.FileName = file;
        }
        // File names go through the same conversion as captions, whichever mode produced them. It
        // comes before the extension, which is derived from the converted name.
        record.FileName = JsonPackageString(TJson(record.FileName), Where(place + ".File"));
        record.Extension = DeriveExtension(record.FileName);
        record.Position = store.Position;
        return planned;
    }

    // The returned reference points into the constant table, so it stays valid. A \"Store\" that
    // is not a string matches no mode and ends in the error.
    const TStoreMode& StoreMode(const TJson& item, const std::string& place) const
    {
        if (!item.contains("Store")) return StoreModes[0];
        const TJson& value = item["Store"];
        for (const TStoreMode& mode : StoreModes)
            if (value.is_string() && value.get_ref<const std::string&>() == mode.Name) return mode;
        throw Error(place + ".Store: must be \"embedded\", \"path\", \"relative\" or \"path-kept\"");
    }

    // TransitionStyles sets TransitionCount; a TransitionCount given beside it must agree.
    void CheckTransitions(const TJson& manifest)
    {
        TScreenSaverFile& package = *Plan.Package;
        if (!manifest.contains("TransitionStyles")) {
            if (package.TransitionCount > 0) throw Error("TransitionCount needs the styles themselves as TransitionStyles");
            return;
        }
        const auto entries = static_cast<std::int32_t>(manifest["TransitionStyles"].size());
        const bool countGiven = manifest.contains("TransitionCount");
        // An empty list agrees with any count of zero or below. Otherwise the two must be equal: a
        // count of 3 beside two styles is refused.
        if (countGiven && package.TransitionCount != entries && !(entries == 0 && package.TransitionCount <= 0))
            throw Error("TransitionCount " + std::to_string(package.TransitionCount) + " does not match the " +
                        std::to_string(entries) + " entries of TransitionStyles");
        // A count given with an empty list is left alone, so -1 beside [] stays -1; without a
        // count, [] sets 0.
        if (!countGiven || entries > 0) package.TransitionCount = entries;
    }

    // A picture named as embedded data of another show cannot be carried over.
    void CheckPictureField(const TJson& manifest, const char* name, const char* position, const char* fileKey) const
    {
        // Nothing to check when the picture is given as a file, or when the name or the position
        // is absent.
        if (manifest.contains(fileKey) || !manifest.contains(name) || !manifest.contains(position)) return;
        // A position of zero or more is an offset into some show's data, which means nothing in
        // the new one. Negative positions pass, and so does an empty picture name.
        const bool embedded = manifest[position].is_number_integer() && manifest[position].get<std::int64_t>() >= 0;
        if (embedded && !manifest[name].get<std::string>().empty())
            throw Error(std::string(position) + " names embedded data; give the picture itself as \"" + fileKey + "\"");
    }

    // Also the prefix of the error messages; for JSON that is already parsed it is just the
    // caller's label and is never opened.
    std::string ManifestPath;
    fs::path Folder;
    TEmbeddedOrigins Origins;
    TShowPlan Plan;
};
}  // namespace

TShowPlan ReadManifest(const std::string& manifestPath)
{
    // File names are relative to the manifest's own folder, not the current one: shows/a.json
    // naming b.jpg means shows/b.jpg.
    return TManifestReader(manifestPath, fs::absolute(fs::path(manifestPath)).parent_path()).Read();
}

TShowPlan ReadManifestJson(const TJson& manifest, const std::string& folder, const std::string& label,
                           const TEmbeddedOrigins& origins)
{
    return TManifestReader(label, folder, origins).Read(manifest);
}

}  // namespace show
