// Text that an old show stored in Windows-1252 (the code page of the time):
// shown and edited as text, and written back as the very bytes it was stored
// as, so long as it was not changed. Text stored as UTF-8 needs nothing.
#pragma once

#include <map>
#include <string>

#include "authoring/Manifest.h"
#include "package/ScreenSaverFile.h"

namespace show {

// Each Windows-1252 string of the package (settings, the caption font's name,
// the items' captions, file names and extensions), keyed by its text.
using TStoredTexts = std::map<std::string, std::string>;
TStoredTexts Windows1252Texts(const TScreenSaverFile& package);

// Puts the stored bytes back wherever the plan holds one of those texts.
void RestoreStoredTexts(TShowPlan& plan, const TStoredTexts& texts);

}  // namespace show
