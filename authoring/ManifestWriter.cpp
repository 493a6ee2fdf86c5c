// ManifestOf: the package's JSON with the fields showpack sets itself left out,
// and every item and picture given as a file with its way of being stored.
#include "authoring/ManifestWriter.h"

#include <string>

#include "package/ItemList.h"
#include "authoring/Extract.h"

namespace show {

namespace {
// Fields a build sets itself: read-only ones, the count the styles imply, and
// the picture fields a "...ImageFile" key fills in.
constexpr const char* BuiltKeys[] = {"Signature", "Version", "IsOpen", "FileName", "MediaList", "MusicList",
                                     "TransitionCount"};

// Pairs a negative Position, which says how a file outside the show is located, with the word a
// manifest's Store uses for it.
struct TStoreName {
    std::int32_t Position;
    const char* Name;
};
constexpr TStoreName StoreNames[] = {
    {LocationFullPath, "path"}, {LocationExeRelative, "relative"}, {LocationPathKept, "path-kept"}};

// MediaList and MusicList count as built keys because ManifestOf writes them itself afterwards, in
// the manifest's item form instead of the package's.
bool IsBuiltKey(const std::string& key)
{
    for (const char* built : BuiltKeys)
        if (key == built) return true;
    return false;
}

// Turns an item as ItemToJson gives it into a manifest item. Position, Size and Extension are not
// carried over.
TJson ItemManifest(const TJson& item, const TExtractedNames& names)
{
    TJson entry = {{"Kind", item["Kind"]}, {"Caption", item["Caption"]}};
    const auto position = item["Position"].get<std::int32_t>();
    // Zero or more is an offset, so the item's bytes are inside the show; a negative value is one
    // of the location codes.
    if (position >= 0) {
        const auto found = names.find({position, item["Size"].get<std::int32_t>()});
        // The offset and length together identify the embedded bytes. A pair without an extracted
        // name falls back to the stored file name.
        entry["File"] = found != names.end() ? found->second : item["FileName"].get<std::string>();
    } else {
        entry["File"] = item["FileName"];
        for (const TStoreName& store : StoreNames)
            if (store.Position == position) entry["Store"] = store.Name;
        // A negative code outside StoreNames still gets a Store, because an item without one reads
        // as embedded.
        if (!entry.contains("Store")) entry["Store"] = "path-kept";
    }
    for (const char* key : {"Width", "Height", "Reserved"}) entry[key] = item[key];
    return entry;
}
}  // namespace

TJson ManifestOf(const TScreenSaverFile& package)
{
    const TJson json = PackageToJson(package);
    const TExtractedNames names = ExtractedNames(package);
    TJson manifest = TJson::object();
    const bool backgroundEmbedded = !package.BackgroundImage.empty() && package.BackgroundImagePosition >= 0;
    const bool logoEmbedded = !package.LogoImage.empty() && package.LogoImagePosition >= 0;
    for (const auto& [key, value] : json.items()) {
        if (IsBuiltKey(key)) continue;
        // Name, position and size give way to BackgroundImageFile; BackgroundImageMode stays,
        // being a choice of the author's.
        if (backgroundEmbedded && key.starts_with("BackgroundImage") && key != "BackgroundImageMode") continue;
        if (logoEmbedded && (key == "LogoImage" || key == "LogoImagePosition" || key == "LogoImageSize")) continue;
        manifest[key] = value;
    }
    // Uses the same offset and length key as the items, so picture and media names agree with the
    // extracted files.
    if (backgroundEmbedded)
        manifest["BackgroundImageFile"] = names.at({package.BackgroundImagePosition, package.BackgroundImageSize});
    if (logoEmbedded) manifest["LogoImageFile"] = names.at({package.LogoImagePosition, package.LogoImageSize});
    // Both lists are written even when empty, as [].
    for (const char* list : {"MediaList", "MusicList"}) {
        TJson items = TJson::array();
        for (const TJson& item : json[list]) items.push_back(ItemManifest(item, names));
        manifest[list] = std::move(items);
    }
    return manifest;
}

}  // namespace show
