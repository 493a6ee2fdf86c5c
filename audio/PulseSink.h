// The desktop's sound server as a sink: PulseAudio, or PipeWire through its
// PulseAudio service, reached through libpulse loaded at run time (the player
// never links it, so a show without sound never loads it). No server is ever
// started for the show: a desktop without one gets the paced sink instead.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioSink.h"

namespace show {

// A playback stream on the session's sound server under `application`'s name;
// null when the library or the server is not there or does not answer in time.
std::unique_ptr<TAudioSink> OpenPulseSink(const std::string& application);

}  // namespace show
