// Where a show is built from and to: the player found beside the program that
// builds (showpack and showmaker alike), and the rule that nothing is written
// over one of its own inputs, under its own name or another.
#pragma once

#include <string>

#include "authoring/Manifest.h"

namespace show {

// showplayer in the folder of the running program.
std::string PlayerBesideThisProgram();

// Whether two names lead to the same existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

// A TToolError when `out` is `input` (`what` says what the input is to the build).
void RefuseToOverwrite(const std::string& out, const std::string& input, const std::string& what);

// Every refusal for building `plan` into `out` with `player`; `manifest` is
// the manifest's path, empty when the plan came from elsewhere.
void RefuseToOverwriteInputs(const std::string& out, const std::string& player, const std::string& manifest,
                             const TShowPlan& plan);

}  // namespace show
