// What the player window and its presenters know of the run besides the show's
// settings: where the show and its embedded media are, where copies may go,
// the screen, the media engines with their state, and the sound output. Start-up fills it once
// and it outlives the window.
#pragma once

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioOutput.h"
#include "media/EngineStatus.h"
#include "media/MediaEngine.h"
#include "package/MediaSource.h"
#include "player/Geometry.h"

class QWidget;

namespace show {

// Where the show plays: the primary screen, or a window that a screen-saver
// host gave. Every size the show computes is in device pixels (`Device`); the
// window is placed in the toolkit's units (`Window`), `PixelRatio` device
// pixels each, so that a picture is as sharp as the screen allows.
struct TStage {
    QRect Window;                  // the player window in toolkit units (at 0, 0 inside a host's window)
    QRect Device;                  // the same area in device pixels, where it lies on the desktop
    double PixelRatio = 1;         // device pixels per toolkit unit
    std::uint64_t HostWindow = 0;  // the host's window; 0 when the show has the screen to itself

    bool Hosted() const { return HostWindow != 0; }
};

struct TShowContext {
    std::string ContainerPath;  // the file that carries the show and its embedded media
    std::string ExeFolder;      // the show's folder, for names stored relative to it
    std::string TempFolder;     // the run's private folder for copies; empty when none could be made
    TStage Stage;               // where the show plays
    TMediaEngine MediaEngine;   // videos, RealMedia clips and music (libmpv, loaded when the show needs it)
    TEngineStatus FlashEngine;  // Flash movies
    // The sound the player makes itself (MIDI songs, Flash movies); idle until something plays.
    std::shared_ptr<TAudioOutput> SoundOutput = std::make_shared<TAudioOutput>();

    bool PlaysMusic = true;     // false for a hosted instance that another one's music plays beside

    TMediaFolders MediaFolders() const { return {ContainerPath, ExeFolder}; }
    // The stage's size in device pixels: the screen of the placement rules.
    TScreenSize Screen() const { return {Stage.Device.width(), Stage.Device.height()}; }
};

// The primary screen; an empty stage without a screen.
TStage PrimaryScreenStage();
// Window `id` of the display as the stage; nothing when it does not exist.
std::optional<TStage> HostWindowStage(std::uint64_t id);
// Gives a control on the stage the rectangle `device` (device pixels).
void PlaceOnStage(QWidget& control, const TRect& device, const TStage& stage);

}  // namespace show
