// Writing a show executable: the player, then the embedded media, then the
// package stream, then the trailer, all into a temporary file that is renamed
// into place only when everything was written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "authoring/Manifest.h"
#include "authoring/ToolError.h"

namespace show {

// Told how many of the media's bytes have been copied, of how many; returns
// false to cancel the build.
using TBuildProgress = std::function<bool(std::uint64_t copied, std::uint64_t total)>;

// Lays out the plan after `playerPath`, fills in every embedded item's Position
// and Size, and writes `outPath` with the executable bit. Throws TToolError; a
// cancelled build throws TBuildCancelled. Either way nothing is left at
// `outPath` (nor any temporary file) and what was there before stays.
void BuildShow(TShowPlan& plan, const std::string& playerPath, const std::string& outPath,
               const TBuildProgress& progress = {});

class TBuildCancelled : public TToolError {
public:
    TBuildCancelled() : TToolError("the build was cancelled") {}
};

// Writes the package stream alone (what Rewrite writes) to `outPath`, atomically.
void WritePackageFile(TScreenSaverFile& package, const std::string& outPath);

}  // namespace show
