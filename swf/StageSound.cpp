// The stage's sound between frames: the main timeline's stream clock against
// the frames shown.
#include "swf/StageSound.h"

#include <cmath>

namespace show::swf {

uint32_t FramesBehindStream(const TStageSound& sound)
{
    const sound::TVoiceId voice = sound.MainStreamVoice.load();
    if (voice == 0 || sound.FramePeriodFrames <= 0) return 0;
    const auto clock = sound.Mixer.StreamClock(voice);
    if (!clock) return 0;
    // The frame shown is heard during its own period; a whole period beyond
    // that is a frame the picture owes the sound.
    const auto heardFrames = static_cast<int64_t>(std::floor(static_cast<double>(*clock) / sound.FramePeriodFrames));
    const int64_t behind = heardFrames - static_cast<int64_t>(sound.MainStreamFramesShown.load()) - 1;
    return behind <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(behind, UINT32_MAX));
}

}  // namespace show::swf
