/*
 * Holds a show being edited as manifest JSON, whether it came from a manifest, a finished show or
 * nothing. Opening brings each source to that one form, with names made absolute for a manifest,
 * while a show executable also gets a map from each embedded name to its byte range. Planning
 * reads the JSON with that map and the base folder, and checking, building and previewing start
 * from the same content. Saving writes embedded media out as files first and then changes the
 * document to refer to them, so content, base folder and map must change together.
 */
#include "authoring/ShowDocument.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "authoring/BuildTarget.h"
#include "authoring/Extract.h"
#include "authoring/ManifestWriter.h"
#include "authoring/ShowFile.h"
#include "authoring/ToolError.h"
#include "platform/AtomicFile.h"

namespace show {

namespace {
namespace fs = std::filesystem;

constexpr const char* PictureFileKeys[] = {"BackgroundImageFile", "LogoImageFile"};
constexpr const char* ListKeys[] = {"MediaList", "MusicList"};
}  // namespace

// Made on the first call and kept, so the returned reference stays valid and later comparisons
// cost no new package.
const TJson& DefaultSettings()
{
    static const TJson defaults = [] {
        TScreenSaverFile fresh;
        return ManifestOf(fresh);
    }();
    return defaults;
}

namespace {
// `manifest` without the settings that equal their defaults (lists and
// pictures are always kept): what a person set, and all a build needs.
TJson WithoutDefaults(const TJson& manifest)
{
    const TJson& defaults = DefaultSettings();
    TJson kept = TJson::object();
    for (const auto& [key, value] : manifest.items()) {
        const bool isList = key == ListKeys[0] || key == ListKeys[1];
        // A key the defaults do not have is kept, so an unknown setting is not lost without a
        // word.
        if (!isList && defaults.contains(key) && defaults[key] == value) continue;
        kept[key] = value;
    }
    // Adds missing lists as [], so that even an empty manifest comes out with both.
    for (const char* list : ListKeys)
        if (!kept.contains(list)) kept[list] = TJson::array();
    return kept;
}

// Called once a file has turned out not to be a show, which is why a syntax error is reported as
// being neither kind. An empty file ends there too.
TJson ParseManifestFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw TToolError("cannot open " + path + ": " + std::strerror(errno));
    TJson manifest;
    try {
        manifest = TJson::parse(in);
    } catch (const TJson::parse_error&) {
        throw TToolError(path + " is neither a show nor a manifest (a JSON object)");
    }
    // Valid JSON such as [] or 5 gets this far and is refused, as the other functions look
    // settings up by key.
    if (!manifest.is_object()) throw TToolError(path + ": the manifest must be one JSON object");
    return manifest;
}

// Whether an item's File names a file the build reads (and so resolves
// against the document's folder), rather than a name the player resolves.
bool NamesAFileToRead(const TJson& item)
{
    // An item without Store is embedded, so its file is read; only "relative" leaves the name to
    // the player.
    return !item.contains("Store") || item["Store"] != "relative";
}

// An absolute file name as a manifest in `folder` names it: relative where
// the file lies below the folder, absolute otherwise.
std::string NamedFrom(const fs::path& folder, const std::string& absolute)
{
    // Works on the names alone, without touching the disk. From /shows/a, /shows/a/pics/x.jpg
    // becomes pics/x.jpg, while /shows/b/x.jpg would become ../b/x.jpg and so stays absolute.
    const fs::path relative = fs::path(absolute).lexically_relative(folder);
    const bool below = !relative.empty() && *relative.begin() != "..";
    return below ? relative.generic_string() : absolute;
}

// Calls `rename` on every file name the manifest reads from.
template <typename TRename> void ForEachFileName(TJson& manifest, TRename rename)
{
    // Values of the wrong type are passed over and not reported, because a document may hold a
    // faulty manifest until Problems describes it.
    for (const char* key : PictureFileKeys)
        if (manifest.contains(key) && manifest[key].is_string()) manifest[key] = rename(manifest[key].get<std::string>());
    for (const char* list : ListKeys) {
        if (!manifest.contains(list) || !manifest[list].is_array()) continue;
        for (TJson& item : manifest[list])
            if (item.is_object() && item.contains("File") && item["File"].is_string() && NamesAFileToRead(item))
                item["File"] = rename(item["File"].get<std::string>());
    }
}
}  // namespace

// A new document resolves names against the current folder and starts with two empty lists.
TShowDocument::TShowDocument() : BaseFolder(fs::current_path().string()), Content(WithoutDefaults(TJson::object())) {}

// The file's kind decides what is kept. A manifest's settings stay as written, even those equal to
// the defaults; a show's are reduced to what differs.
TShowDocument TShowDocument::Open(const std::string& path)
{
    TShowDocument document;
    document.DocumentPath = fs::absolute(path).lexically_normal().string();
    document.BaseFolder = fs::path(document.DocumentPath).parent_path().string();
    TSingleFile package;
    const TShowFileKind kind = OpenShowFile(document.DocumentPath, package);
    if (kind == TShowFileKind::Neither) {
        document.From = TDocumentOrigin::Manifest;
        document.Content = ParseManifestFile(document.DocumentPath);
        // Held with absolute names, so that saving elsewhere changes nothing
        // the document holds (nor the steps of an undo history).
        const fs::path folder = document.BaseFolder;
        // Joining with an absolute name yields that name alone, so only relative ones change:
        // pics/x.jpg in /shows becomes /shows/pics/x.jpg.
        ForEachFileName(document.Content, [&](const std::string& file) { return (folder / file).lexically_normal().string(); });
        return document;
    }
    document.From = TDocumentOrigin::Show;
    document.Content = WithoutDefaults(ManifestOf(package));
    // Taken while the package is at hand, since Content holds only decoded text; Plan passes it on
    // to RestoreStoredTexts.
    document.StoredTexts = Windows1252Texts(package);
    if (kind == TShowFileKind::ShowExecutable) {
        // These are the names ManifestOf put into Content, so a File entry there can be looked up
        // in this map.
        for (const auto& [range, name] : ExtractedNames(package))
            document.Embedded[name] = {document.DocumentPath, static_cast<std::uint64_t>(range.first),
                                       static_cast<std::uint64_t>(range.second)};
    }
    return document;
}

// Makes a new plan at each call, which lets Build fill one in without changing the document.
TShowPlan TShowDocument::Plan() const
{
    TShowPlan plan = ReadManifestJson(Content, BaseFolder, DocumentPath.empty() ? "the show" : DocumentPath, Embedded);
    RestoreStoredTexts(plan, StoredTexts);
    return plan;
}

// The reader stops at its first fault, so each setting and each list item is read in a small
// manifest of its own to find them all. A problem names either a list and row, or a key with row
// -1.
std::vector<TShowDocument::TProblem> TShowDocument::Problems() const
{
    std::vector<TProblem> problems;
    const std::string label = DocumentPath.empty() ? "the show" : DocumentPath;
    // The fault of `manifest` alone, without the label the reader puts first.
    const auto faultOf = [&](const TJson& manifest) -> std::string {
        try {
            ReadManifestJson(manifest, BaseFolder, label, Embedded);
        } catch (const TToolError& e) {
            const std::string message = e.what();
            // Removes the label and the two characters ": " after it, leaving the text that starts
            // at the key.
            return message.starts_with(label + ": ") ? message.substr(label.size() + 2) : message;
        }
        return {};
    };
    for (const auto& [key, value] : Content.items()) {
        if (key == ListKeys[0] || key == ListKeys[1]) continue;
        TJson alone = {{key, value}};
        // The count is checked against the styles it counts.
        if (key == "TransitionCount" && Content.contains("TransitionStyles")) alone["TransitionStyles"] = Content["TransitionStyles"];
        const std::string fault = faultOf(alone);
        if (!fault.empty()) problems.push_back({{}, -1, key, fault});
    }
    for (const char* list : ListKeys) {
        if (!Content.contains(list)) continue;
        if (!Content[list].is_array()) {
            problems.push_back({{}, -1, list, faultOf(TJson{{list, Content[list]}})});
            continue;
        }
        // An item tested alone sits at index 0, so the message names the wrong row. For row 4,
        // "MediaList[0]" at its start is replaced by "MediaList[4]".
        const std::string first = std::string(list) + "[0]";
        for (std::size_t row = 0; row < Content[list].size(); ++row) {
            std::string fault = faultOf(TJson{{list, TJson::array({Content[list][row]})}});
            if (fault.empty()) continue;
            if (fault.starts_with(first)) fault = std::string(list) + "[" + std::to_string(row) + "]" + fault.substr(first.size());
            problems.push_back({list, static_cast<int>(row), {}, fault});
        }
    }
    // Faults that show only in combination need the whole manifest; it is read only when the parts
    // passed, so that none is reported twice.
    if (problems.empty()) {
        const std::string fault = faultOf(Content);
        if (!fault.empty()) problems.push_back({{}, -1, {}, fault});
    }
    return problems;
}

// Writes media, then the manifest, and only then updates the document, so a failure on the way
// leaves the document's own state unchanged.
void TShowDocument::SaveAs(const std::string& path, const std::string& mediaFolder)
{
    const fs::path target = fs::absolute(path).lexically_normal();
    const fs::path targetFolder = target.parent_path();
    fs::path media;
    if (!Embedded.empty()) {
        if (mediaFolder.empty())
            throw TToolError("the show's embedded media must be written to a folder before its manifest can name them");
        media = fs::absolute(mediaFolder).lexically_normal();
        WriteEmbeddedMedia(media);
    }
    const fs::path from = BaseFolder;
    TJson held = Content;  // the document keeps absolute names
    // An embedded name moves to the media folder and any other is resolved against the old base
    // folder, which must happen before BaseFolder changes.
    ForEachFileName(held, [&](const std::string& file) {
        return ((Embedded.count(file) > 0 ? media : from) / file).lexically_normal().string();
    });
    TJson manifest = held;  // the file names them from its own folder
    // For a target in /shows, the held name /shows/media/a.jpg is written as media/a.jpg, so the
    // folder can be moved as a whole.
    ForEachFileName(manifest, [&](const std::string& file) { return NamedFrom(targetFolder, file); });
    try {
        TAtomicFile out(target.string());
        out.Write(manifest.dump(2) + "\n");
        out.Commit();
    } catch (const std::system_error& e) {
        throw TToolError(e.what());
    }
    From = TDocumentOrigin::Manifest;
    DocumentPath = target.string();
    BaseFolder = targetFolder.string();
    Content = std::move(held);
    // The names now refer to files on disk; entries left here would still point into the old show.
    Embedded.clear();
}

void TShowDocument::WriteEmbeddedMedia(const std::filesystem::path& folder) const
{
    std::error_code error;
    // A folder that already exists is no error for this call.
    fs::create_directories(folder, error);
    if (error) throw TToolError("cannot create " + folder.string() + ": " + error.message());
    // Nothing is written over: every name is checked before the first is written.
    for (const auto& [name, origin] : Embedded) {
        const fs::path file = folder / name;
        // symlink_status looks at the link itself, so a link to a missing file also counts as
        // existing.
        if (fs::exists(fs::symlink_status(file)))
            throw TToolError(file.string() + " exists; it is not written over (choose another folder)");
    }
    for (const auto& [name, origin] : Embedded) {
        const fs::path file = folder / name;
        // Cleared first, so that the message below does not quote an error left by some earlier
        // call.
        errno = 0;
        if (TScreenSaverFile::ExtractToFile(origin.Show, file.string(), static_cast<std::int32_t>(origin.Position),
                                            static_cast<std::int32_t>(origin.Size))
                .empty())
            throw TToolError("cannot write " + file.string() + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    }
}

// Gives a copy in which embedded names are replaced by the paths the callback returns. The copy's
// own Embedded stays empty, so nothing in it depends on the show's byte ranges.
TShowDocument TShowDocument::ForPreview(const TExtractedPath& extracted) const
{
    TShowDocument preview;
    preview.From = TDocumentOrigin::New;
    preview.BaseFolder = BaseFolder;
    preview.StoredTexts = StoredTexts;
    preview.Content = Content;
    const fs::path from = BaseFolder;
    const auto fileOf = [&](const std::string& name) {
        const auto embedded = Embedded.find(name);
        return embedded != Embedded.end() ? extracted(name, embedded->second) : (from / name).lexically_normal().string();
    };
    for (const char* key : PictureFileKeys)
        if (preview.Content.contains(key) && preview.Content[key].is_string())
            preview.Content[key] = fileOf(preview.Content[key].get<std::string>());
    for (const char* list : ListKeys) {
        if (!preview.Content.contains(list) || !preview.Content[list].is_array()) continue;
        for (TJson& item : preview.Content[list]) {
            if (!item.is_object() || !item.contains("File") || !item["File"].is_string()) continue;
            // Such an item keeps its name and its Store.
            if (item.contains("Store") && item["Store"] == "path-kept") continue;
            item["File"] = fileOf(item["File"].get<std::string>());
            // Set for embedded and "relative" items too, so that the preview refers to each file
            // by its full path.
            item["Store"] = "path";
        }
    }
    return preview;
}

// The check against overwriting an input needs the finished plan and must come before BuildShow,
// which puts the new file in place of the old. A manifest's own path is passed along so that it is
// covered as well.
void TShowDocument::Build(const std::string& player, const std::string& out, const TBuildProgress& progress) const
{
    TShowPlan plan = Plan();
    RefuseToOverwriteInputs(out, player, From == TDocumentOrigin::Manifest ? DocumentPath : std::string(), plan);
    BuildShow(plan, player, out, progress);
}

}  // namespace show
