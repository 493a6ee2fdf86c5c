#include "audio/MidiSong.h"

#include <algorithm>

#include "audio/AudioFormat.h"

namespace show {

namespace {
constexpr double SynthGain = 0.5;
// The synthesizer's player ends a song it refuses at once; one that ends more
// than this before the song's length was not played.
constexpr std::size_t EarlyEndFrames = AudioFramesIn(500);
// No song plays longer, whatever its delta times and tempos claim.
constexpr double LongestSongSeconds = 6 * 3600;
}  // namespace

std::shared_ptr<TMidiSong> TMidiSong::Open(const TFluidSynthApi& api, const std::string& soundFont,
                                           std::string_view standardFile, double seconds, std::string& error)
{
    std::shared_ptr<TMidiSong> song(new TMidiSong(api));
    song->LengthFrames = static_cast<std::size_t>(std::clamp(seconds, 0.0, LongestSongSeconds) * AudioRate);
    song->Settings = api.NewSettings();
    if (song->Settings == nullptr) {
        error = "the synthesizer's settings cannot be made";
        return nullptr;
    }
    api.SetNumber(song->Settings, "synth.sample-rate", AudioRate);
    // The synthesizer's own level (0.2) leaves a song some 30 dB under the
    // media engine's songs; this brings a full arrangement near theirs.
    api.SetNumber(song->Settings, "synth.gain", SynthGain);
    // The song advances with the samples rendered, not with a timer of its own.
    api.SetString(song->Settings, "player.timing-source", "sample");
    // The whole font is read here, on the worker, not when a song changes
    // instrument (that happens while the output mixes); never pinned in memory.
    api.SetInteger(song->Settings, "synth.lock-memory", 0);
    api.SetInteger(song->Settings, "synth.dynamic-sample-loading", 0);
    song->Synth = api.NewSynth(song->Settings);
    if (song->Synth == nullptr) {
        error = "the synthesizer cannot be made";
        return nullptr;
    }
    if (api.LoadSoundFont(song->Synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error = "the sound font " + soundFont + " cannot be loaded";
        return nullptr;
    }
    song->Player = api.NewPlayer(song->Synth);
    if (song->Player == nullptr || api.PlayerAddMemory(song->Player, standardFile.data(), standardFile.size()) != FLUID_OK ||
        api.PlayerPlay(song->Player) != FLUID_OK) {
        error = "the MIDI player cannot start the song";
        return nullptr;
    }
    return song;
}

TMidiSong::~TMidiSong()
{
    if (Player != nullptr) {
        Api.PlayerStop(Player);
        Api.DeletePlayer(Player);
    }
    if (Synth != nullptr) Api.DeleteSynth(Synth);
    if (Settings != nullptr) Api.DeleteSettings(Settings);
}

std::size_t TMidiSong::Render(std::span<std::int16_t> frames)
{
    const std::size_t end = LengthFrames + AudioFramesIn(FadeMs);
    if (RenderedFrames >= end) return 0;
    if (Api.PlayerStatus(Player) == FLUID_PLAYER_DONE && RenderedFrames + EarlyEndFrames < LengthFrames) {
        StoppedEarly = true;
        return 0;
    }
    const std::size_t count = std::min(frames.size() / AudioChannels, end - RenderedFrames);
    if (Api.WriteS16(Synth, static_cast<int>(count), frames.data(), 0, AudioChannels, frames.data(), 1, AudioChannels) !=
        FLUID_OK)
        return 0;
    // Past the song's end, what still rings fades to nothing.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t frame = RenderedFrames + i;
        if (frame < LengthFrames) continue;
        const double left = static_cast<double>(end - frame) / static_cast<double>(end - LengthFrames);
        for (int channel = 0; channel < AudioChannels; ++channel) {
            std::int16_t& sample = frames[i * AudioChannels + channel];
            sample = static_cast<std::int16_t>(sample * left);
        }
    }
    RenderedFrames += count;
    return count;
}

}  // namespace show
