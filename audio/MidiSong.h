// One MIDI song as a sound source: a synthesizer of its own with the General
// MIDI sound font, and FluidSynth's file player driven by the samples the
// output asks for (not by a timer), so the song keeps the output's pace, on a
// sound server or on the clock alike. It ends at the song's length (the last
// track's end), after a short fade of the notes still ringing: the synthesizer
// would let reverberation and long releases ring on for seconds, and the next
// song's gap is counted from the song's end. A song the synthesizer's player
// gives up on well before its length (a file it refuses) ends at once, marked
// as not played. Opened on a worker (loading the sound font takes a while),
// then rendered only on the output's thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioSource.h"
#include "audio/FluidSynthApi.h"

namespace show {

class TMidiSong : public TAudioSource {
public:
    // How long the notes still sounding at the song's end fade out.
    static constexpr int FadeMs = 200;

    // Prepares `standardFile` (a checked standard MIDI file, copied), which
    // lasts `seconds`, to play with `soundFont`; null, with `error` saying why,
    // when the synthesizer cannot.
    static std::shared_ptr<TMidiSong> Open(const TFluidSynthApi& api, const std::string& soundFont,
                                           std::string_view standardFile, double seconds, std::string& error);
    ~TMidiSong() override;
    TMidiSong(const TMidiSong&) = delete;
    TMidiSong& operator=(const TMidiSong&) = delete;

    std::size_t Render(std::span<std::int16_t> frames) override;
    // Once it has ended: whether the synthesizer stopped playing it early.
    bool EndedEarly() const { return StoppedEarly; }

private:
    explicit TMidiSong(const TFluidSynthApi& api) : Api(api) {}

    const TFluidSynthApi Api;  // a copy: the song may outlive whoever opened it
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;
    fluid_player_t* Player = nullptr;
    std::size_t LengthFrames = 0;    // the song's end
    std::size_t RenderedFrames = 0;
    std::atomic<bool> StoppedEarly{false};
};

}  // namespace show
