// The making of a picture item's frame, as pure functions: the picture loaded
// and sized for the screen (safe on any thread), the whole-screen frame it is
// composed into, and how long it stays after its transition.
#pragma once

#include <QImage>
#include <cstdint>

#include "package/ItemList.h"
#include "package/MediaSource.h"
#include "player/Geometry.h"

namespace show {

// What a worker needs to load a picture item and size it for the screen.
struct TPictureSources {
    TMediaFolders Folders;
    TScreenSize Screen;
    bool EnlargeFit = false;
};

// How the picture goes onto the background.
struct TPictureLayout {
    bool Tile = false;            // repeated from the top-left corner over the whole frame
    bool RandomPosition = false;  // at a random place that keeps it on the screen (when not tiled)
};

// The item's picture at the size it is shown (fitted to the screen when asked);
// a null image when it cannot be loaded. Files are decoded by their extension
// (JPEG through the fast decoder); embedded data are JPEG, or any format the
// toolkit recognises.
QImage PictureAtDisplaySize(const TItemRecord& item, const TPictureSources& sources);

// The screen-sized frame: a copy of the background (black when there is none)
// with the picture tiled, at a random place or centred (rounding down, so a
// picture larger than the screen is cropped evenly).
QImage ComposeFrame(const QImage* background, const QImage& picture, TScreenSize screen, TPictureLayout layout);

// The delay after the transition: the setting in seconds less the preparation
// time, or 100 ms when preparing took the whole interval (or the setting is 0 or less).
std::int32_t DisplayInterval(std::int32_t imageIntervalSeconds, std::uint32_t elapsedMs);

// The delay after a picture that could not be prepared.
inline constexpr std::int32_t FailedPictureDelayMs = 100;

}  // namespace show
