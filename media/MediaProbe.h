// What start-up asks of the media engines: can each one be created here.
#pragma once

namespace show {

// True when a libmpv player can be created (videos, RealMedia clips, music).
bool CanCreateMediaEngine();
// True when the SWF engine for Flash movies is part of this build.
bool SwfEngineBuiltIn();

}  // namespace show
