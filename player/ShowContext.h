// What the player window and its presenters know of the run besides the show's
// settings: where the show and its embedded media are, where copies may go,
// the screen, and the media engines with their state. Start-up fills it once
// and it outlives the window.
#pragma once

#include <string>

#include "media/EngineHandle.h"
#include "media/MediaEngine.h"
#include "package/MediaSource.h"
#include "player/Geometry.h"

namespace show {

struct TShowContext {
    std::string ContainerPath;  // the file that carries the show and its embedded media
    std::string ExeFolder;      // the show's folder, for names stored relative to it
    std::string TempFolder;     // the run's private folder for copies; empty when none could be made
    TScreenSize Screen;         // the primary screen, in pixels
    TMediaEngine MediaEngine;   // videos, RealMedia clips and music (libmpv, loaded when the show needs it)
    TEngineHandle FlashEngine;  // Flash movies

    TMediaFolders MediaFolders() const { return {ContainerPath, ExeFolder}; }
};

// The primary screen's size in pixels; 0 x 0 without a screen.
TScreenSize PrimaryScreenSize();

}  // namespace show
