/*
 * Mixes any number of voices into one stream and feeds it to a sink from a single thread, which
 * the first Play starts. Callers touch only the voice map, under VoicesMutex; the thread copies
 * that map each period, renders and mixes without the lock, then takes it again to retire voices
 * that ended. SinkMutex guards just the shared sink pointer, through which the destructor wakes a
 * waiting thread.
 */
#include "audio/AudioOutput.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "audio/AudioFormat.h"
#include "audio/AudioMixer.h"
#include "audio/PacedSink.h"
#include "audio/PulseSink.h"
#include "audio/WavFile.h"

namespace show {

namespace {
// The most one period mixes: a sink that takes more at once gets it in steps.
constexpr std::size_t MaxPeriodFrames = AudioFramesIn(100);
}  // namespace

TAudioOutputChoice ParseAudioOutputSwitch(const char* value)
{
    constexpr std::string_view WavPrefix = "wav:";
    const std::string_view text = value != nullptr ? value : "";
    TAudioOutputChoice choice;
    // The prefix alone leaves the path empty, which selects the desktop; "wav:/tmp/a.wav" gives
    // "/tmp/a.wav".
    if (text.starts_with(WavPrefix) && text.size() > WavPrefix.size()) choice.WavPath = text.substr(WavPrefix.size());
    return choice;
}

TAudioOutput::TAudioOutput(TAudioOutputChoice choice, std::string application)
    : Choice(std::move(choice)), Application(std::move(application))
{
}

TAudioOutput::~TAudioOutput()
{
    // Set before the lock is taken: either Run has already published its sink and is woken here,
    // or it publishes later and then finds Stopping true.
    Stopping = true;
    {
        std::lock_guard lock(SinkMutex);
        if (Sink) Sink->Wake();
    }
    // Not joinable when nothing was ever played, as no thread was started.
    if (Mixer.joinable()) Mixer.join();
}

TAudioOutput::TVoiceId TAudioOutput::Play(std::shared_ptr<TAudioSource> source, std::function<void()> ended, float gain)
{
    auto voice = std::make_shared<TVoice>();
    voice->Source = std::move(source);
    voice->Ended = std::move(ended);
    voice->Gain = gain;
    TVoiceId id = 0;
    {
        std::lock_guard lock(VoicesMutex);
        id = NextVoice++;
        Voices.emplace(id, std::move(voice));
    }
    // The voice is already in the map, so the thread's first period includes it; concurrent first
    // calls still start one thread.
    std::call_once(Started, [this] { Mixer = std::thread([this] { Run(); }); });
    return id;
}

void TAudioOutput::Stop(TVoiceId voice)
{
    std::lock_guard lock(VoicesMutex);
    auto found = Voices.find(voice);
    if (found == Voices.end()) return;
    Retired.push_back(std::move(found->second));
    Voices.erase(found);
}

void TAudioOutput::SetGain(TVoiceId voice, float gain)
{
    std::lock_guard lock(VoicesMutex);
    if (auto found = Voices.find(voice); found != Voices.end()) found->second->Gain = gain;
}

std::size_t TAudioOutput::VoiceCount() const
{
    std::lock_guard lock(VoicesMutex);
    return Voices.size();
}

TAudioOutput::TAudioOutput(TAudioSinkOpener openSink) : GivenSink(std::move(openSink)) {}

std::unique_ptr<TAudioSink> TAudioOutput::OpenSink()
{
    if (GivenSink) {
        // An opener that returns null leads to the clock below, as does a WAV file that fails to
        // open; neither tries the sound server.
        if (auto sink = GivenSink()) {
            Where = TAudioDestination::GivenSink;
            return sink;
        }
    } else if (!Choice.WavPath.empty()) {
        auto file = std::make_unique<TWavFile>(Choice.WavPath);
        if (file->IsOpen()) {
            Where = TAudioDestination::WavFile;
            return std::make_unique<TPacedSink>(std::move(file));
        }
    } else if (auto server = OpenPulseSink(Application)) {
        Where = TAudioDestination::SoundServer;
        return server;
    }
    Where = TAudioDestination::Clock;
    return std::make_unique<TPacedSink>();
}

void TAudioOutput::Run()
{
    std::shared_ptr<TAudioSink> sink = OpenSink();
    {
        std::lock_guard lock(SinkMutex);
        Sink = sink;
    }
    while (!Stopping) {
        std::size_t frames = sink->WaitForRoom();
        if (Stopping) break;
        if (sink->Broken()) {
            // The server went away: the sound goes on, unheard, on the clock.
            std::lock_guard lock(SinkMutex);
            Sink = sink = std::make_shared<TPacedSink>();
            Where = TAudioDestination::Clock;
            continue;
        }
        while (frames > 0 && !Stopping) {
            // With a limit of 4410 frames, room for 10000 is filled as 4410, 4410 and 1180, and
            // Stopping is checked between steps.
            const std::size_t step = std::min(frames, MaxPeriodFrames);
            MixPeriod(step);
            sink->Write(Mixed);
            frames -= step;
        }
    }
}

void TAudioOutput::MixPeriod(std::size_t frames)
{
    const std::size_t samples = frames * AudioChannels;
    std::vector<std::pair<TVoiceId, std::shared_ptr<TVoice>>> playing;
    std::vector<std::shared_ptr<TVoice>> retired;  // let go here, outside the lock
    {
        std::lock_guard lock(VoicesMutex);
        // The copied pointers keep each voice alive while it renders unlocked, even if Stop
        // removes it meanwhile.
        playing.assign(Voices.begin(), Voices.end());
        retired.swap(Retired);
    }
    retired.clear();
    Sum.assign(samples, 0);
    VoiceFrames.resize(samples);
    std::vector<TVoiceId> ended;
    for (const auto& [id, voice] : playing) {
        // Fewer frames than asked means the source has ended: 1000 of 4410 mixes 2000 samples, and
        // the rest adds silence.
        const std::size_t rendered = std::min(voice->Source->Render(VoiceFrames), frames);
        MixVoice(Sum, std::span(VoiceFrames).first(rendered * AudioChannels), voice->Gain);
        if (rendered < frames) ended.push_back(id);
    }
    Mixed.resize(samples);
    ClipToSamples(Sum, Mixed);
    for (const TVoiceId id : ended) {
        // Under the lock, so that a Stop that returned has seen the last of it.
        std::lock_guard lock(VoicesMutex);
        // Looked up again because Stop may have removed the voice since the copy; its callback
        // must then not run.
        auto found = Voices.find(id);
        if (found == Voices.end()) continue;
        const std::shared_ptr<TVoice> voice = found->second;
        Voices.erase(found);
        if (voice->Ended) voice->Ended();
    }
}

}  // namespace show
