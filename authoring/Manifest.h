// Reading a show manifest: one JSON object with the settings (keyed like
// `showpack info --json`), the two playlists and the two decorative pictures,
// checked completely before anything is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "package/ScreenSaverFile.h"

namespace show {

// A file's bytes that go into the show (a whole file, or a range of an
// existing show's); several items may share one.
struct TSourceFile {
    std::string Path;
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

// Reads and checks the manifest; throws TToolError naming the key and place of
// the first fault.
TShowPlan ReadManifest(const std::string& manifestPath);

}  // namespace show
