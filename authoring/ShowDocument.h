// A show being made: its manifest (settings, the two lists, the two decorative
// pictures) and where it came from. A manifest opens as it is; an existing show
// opens in place, its embedded media standing as ranges of that show (named as
// extraction would name them) until they are written out. Saving writes the
// manifest with file names relative to its own folder where they can be;
// building writes the show executable from the same manifest, so that a saved
// manifest built by showpack and a build from here give the same package. No
// toolkit: the window and the command line share it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/Manifest.h"
#include "authoring/PackageJson.h"
#include "authoring/ShowBuilder.h"
#include "authoring/StoredText.h"

namespace show {

enum class TDocumentOrigin { New, Manifest, Show };

// Every setting of a fresh package, as a manifest states it (what a key left
// out of a manifest stands for).
const TJson& DefaultSettings();

class TShowDocument {
public:
    // An empty show with the package's default settings.
    TShowDocument();

    // Opens a manifest, or a show executable or package file (by its bytes).
    // Throws TToolError naming the file and the fault.
    static TShowDocument Open(const std::string& path);

    TDocumentOrigin Origin() const { return From; }
    // The file opened or last saved; empty for a new show.
    const std::string& Path() const { return DocumentPath; }
    // The folder relative file names resolve against.
    const std::string& Folder() const { return BaseFolder; }

    const TJson& Manifest() const { return Content; }
    // Replaces the manifest (an edit); file names in it resolve as before.
    void SetManifest(TJson manifest) { Content = std::move(manifest); }

    // The embedded media of an opened show that have not been written out.
    const TEmbeddedOrigins& EmbeddedMedia() const { return Embedded; }

    // The manifest as a build reads it; throws TToolError for the first fault.
    // Text an opened show stored in Windows-1252 goes back as it was stored
    // unless it was changed.
    TShowPlan Plan() const;

    // Every fault a build would stop at, each tied to its place: an item (its
    // list and row) or a setting (its key). The same checks as Plan, run item
    // by item and setting by setting so that all are found, then on the whole
    // show for what only the whole can say.
    struct TProblem {
        std::string List;  // "MediaList" or "MusicList" for an item's fault
        int Row = -1;
        std::string Key;   // the setting's key for a setting's fault
        std::string Message;
    };
    std::vector<TProblem> Problems() const;

    // Writes the manifest to `path` (atomically): file names relative to its
    // folder where they are below it, absolute otherwise. An opened show's
    // embedded media are first written into `mediaFolder` (as extraction
    // writes them; required when there are any) and named from there.
    // Afterwards the document is that manifest; it holds the names of the
    // files it reads absolute, as it does once a manifest is opened.
    void SaveAs(const std::string& path, const std::string& mediaFolder = {});

    // Where an opened show's embedded medium `name` is as a file of its own
    // (the path of a copy of its range).
    using TExtractedPath = std::function<std::string(const std::string& name, const TEmbeddedOrigin& origin)>;

    // The same show to be played as it stands, without copying its media: every
    // item is read from its file by its full path ("path"), an item beside the
    // show ("relative") from this document's folder, an embedded medium of an
    // opened show from where `extracted` puts it; names kept as written
    // ("path-kept") stay so. The decorative pictures stay embedded (they are
    // small). Text keeps the form this document stores it in.
    TShowDocument ForPreview(const TExtractedPath& extracted) const;

    // Builds the show executable `out` with `player` (see BuildShow); never over
    // one of its own inputs.
    void Build(const std::string& player, const std::string& out, const TBuildProgress& progress = {}) const;

private:
    // Writes every embedded medium into `folder` under its name; refuses
    // before writing anything when one of the names is taken there.
    void WriteEmbeddedMedia(const std::filesystem::path& folder) const;

    TDocumentOrigin From = TDocumentOrigin::New;
    std::string DocumentPath;
    std::string BaseFolder;
    TJson Content;
    TEmbeddedOrigins Embedded;
    TStoredTexts StoredTexts;  // an opened show's Windows-1252 strings
};

}  // namespace show
