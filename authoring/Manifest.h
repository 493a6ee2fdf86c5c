// Reading a show manifest: one JSON object with the settings (keyed like
// `showpack info --json`), the two playlists and the two decorative pictures,
// checked completely before anything is written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

#include "package/ScreenSaverFile.h"

namespace show {

// A file's bytes that go into the show (a whole file, or a range of an
// existing show's); several items may share one.
struct TSourceFile {
    std::string Path;
    std::string Name;  // the file name the show gives these bytes (a picture's name in the package)
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    dev_t Device = 0;
    ino_t Inode = 0;
};

struct TPlannedItem {
    TItemRecord Record;   // Position and Size are set by the builder for embedded items
    int Source = -1;      // index into TShowPlan::Sources, -1 when not embedded
};

struct TShowPlan {
    std::unique_ptr<TScreenSaverFile> Package = std::make_unique<TScreenSaverFile>();
    std::vector<TPlannedItem> Media;
    std::vector<TPlannedItem> Music;
    int BackgroundSource = -1;
    int LogoSource = -1;
    std::vector<TSourceFile> Sources;  // in the order their bytes are written
};

// Where a file a manifest names really is when it is not a file of its own:
// a range of an opened show, keyed by the name the manifest gives it.
struct TEmbeddedOrigin {
    std::string Show;
    std::uint64_t Position = 0;
    std::uint64_t Size = 0;
};
using TEmbeddedOrigins = std::map<std::string, TEmbeddedOrigin>;

// Reads and checks the manifest; throws TToolError naming the key and place of
// the first fault.
TShowPlan ReadManifest(const std::string& manifestPath);

// The same for a manifest already parsed: its file names resolve against
// `folder` (unless `origins` names them), and faults are named after `label`.
TShowPlan ReadManifestJson(const nlohmann::ordered_json& manifest, const std::string& folder, const std::string& label,
                           const TEmbeddedOrigins& origins = {});

}  // namespace show
