// The one sound output for the sound the player makes itself (MIDI songs, a
// Flash movie's sounds): any number of sources, each a voice with its own
// gain, mixed into one stream and played through the desktop's sound server.
// Nothing happens until the first voice plays: then a thread of the output's
// own opens the sink (loading the sound server's library there, never on the
// way to the first frame) and from then on mixes and feeds it in real time.
// Without a server it keeps the same pace on the clock alone, so sources are
// consumed as if heard; a server that goes away mid-show is replaced by the
// clock. `SHOW_AUDIO_OUTPUT=wav:PATH` (for tests and diagnosis; it changes
// nothing else) writes what would have been heard to a WAV file instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

namespace show {

inline constexpr const char* AudioOutputVariable = "SHOW_AUDIO_OUTPUT";

// Where the output is asked to send its sound.
struct TAudioOutputChoice {
    std::string WavPath;  // empty: the desktop's sound server
};

// What SHOW_AUDIO_OUTPUT asks for: "wav:PATH" a file; anything else (or
// nothing) the desktop.
TAudioOutputChoice ParseAudioOutputSwitch(const char* value);

// Where the sound goes once the output runs.
enum class TAudioDestination { NotStarted, SoundServer, Clock, WavFile, GivenSink };

// Opens the sink an output plays on, on the output's own thread.
using TAudioSinkOpener = std::function<std::unique_ptr<TAudioSink>()>;

class TAudioOutput {
public:
    using TVoiceId = std::uint64_t;

    // `application` names the stream on the sound server.
    explicit TAudioOutput(TAudioOutputChoice choice = {}, std::string application = "showplayer");
    // Plays on the sink that `openSink` gives (a sink paced by a clock of a
    // test's own), opened as the output's own would be: once the first voice
    // plays. Without a sink from it, on the clock alone.
    explicit TAudioOutput(TAudioSinkOpener openSink);
    // Stops the thread; no voice is rendered and no `ended` runs after it.
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // Mixes `source` in from the next period on, at `gain` (0 silent, 1 as it
    // is). `ended` runs on the output's thread once the source has ended,
    // unless the voice was stopped before; it must be quick and must not call
    // this output (it runs under the voices' lock: post, do not work). From any thread.
    TVoiceId Play(std::shared_ptr<TAudioSource> source, std::function<void()> ended = {}, float gain = 1);
    // Takes the voice out: once this returns its `ended` neither runs nor will
    // (its source may still be asked for one more period). The source is let
    // go on the output's thread, so a caller never pays for tearing it down.
    // From any thread.
    void Stop(TVoiceId voice);
    void SetGain(TVoiceId voice, float gain);
    // How many voices play.
    std::size_t VoiceCount() const;
    TAudioDestination Destination() const { return Where.load(); }

private:
    struct TVoice {
        std::shared_ptr<TAudioSource> Source;
        std::function<void()> Ended;
        std::atomic<float> Gain{1};
    };

    void Run();
    std::unique_ptr<TAudioSink> OpenSink();
    void MixPeriod(std::size_t frames);

    const TAudioOutputChoice Choice;
    const std::string Application;
    const TAudioSinkOpener GivenSink;  // empty: the sink that Choice asks for
    mutable std::mutex VoicesMutex;   // the voices, and running an `ended`
    std::map<TVoiceId, std::shared_ptr<TVoice>> Voices;
    std::vector<std::shared_ptr<TVoice>> Retired;  // stopped, let go by the mixing thread
    TVoiceId NextVoice = 1;
    std::mutex SinkMutex;             // the sink, so the destructor can wake it
    std::shared_ptr<TAudioSink> Sink;
    std::atomic<bool> Stopping{false};
    std::atomic<TAudioDestination> Where{TAudioDestination::NotStarted};
    std::once_flag Started;
    std::thread Mixer;
    // Buffers of the mixing thread, kept between periods.
    std::vector<std::int32_t> Sum;
    std::vector<std::int16_t> VoiceFrames;
    std::vector<std::int16_t> Mixed;
};

}  // namespace show
