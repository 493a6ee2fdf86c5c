// The stage's sound: the movie's mixer (swf/sound/MovieSoundMixer.h), the
// sounds decoded once each (within a cap), the streams of the timelines
// playing one, and the frame clock the main timeline's stream keeps.
// The output's thread reaches only the mixer and the atomics here.
#pragma once

#include "swf/Movie.h"
#include "swf/sound/MovieSoundMixer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace show::swf {

class Stage;
struct Clip;

struct TStageSound {
    // What the decoded sounds kept for replay may hold in all.
    static constexpr size_t MaxDecodedBytes = size_t{64} << 20;

    sound::TMovieSoundMixer Mixer;
    std::atomic<bool> HasSound{false};

    // The main timeline's stream: its voice and the frames shown since it started.
    std::atomic<sound::TVoiceId> MainStreamVoice{0};
    std::atomic<uint64_t> MainStreamFramesShown{0};
    double FramePeriodFrames = 44100.0 / 12;  // output frames in one frame period

    struct TDecodedSound {
        std::shared_ptr<const sound::TSamples> samples;
        uint64_t key = 0;  // the sound as the mixer knows it
    };
    std::map<const Sound*, TDecodedSound> Decoded;
    size_t DecodedBytes = 0;
    uint64_t NextSoundKey = 1;

    struct TTimelineStream {
        sound::TVoiceId voice = 0;
        std::unique_ptr<sound::TStreamSoundDecoder> decoder;
        uint32_t nextFrame = 0;  // the frame whose block follows without a restart
        uint64_t playedInPass = 0;
        uint64_t framesShown = 0;
    };
    std::map<uint64_t, TTimelineStream> Streams;  // by clip id
};

// How many frames the main timeline's stream has been heard ahead of the frame shown.
uint32_t FramesBehindStream(const TStageSound& sound);

}  // namespace show::swf
