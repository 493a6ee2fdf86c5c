// The one package object of a run, which start-up creates, opens and owns until
// the program ends. Everything else a part of the player needs from start-up
// (the show's folders, the screen, the media engines) is handed to it in a
// TShowContext, not read from globals.
#pragma once

#include <memory>

#include "package/ScreenSaverFile.h"

namespace show {

// Empty before start-up creates it and after shutdown.
extern std::unique_ptr<TSingleFile> ShowPackage;

}  // namespace show
