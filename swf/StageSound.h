// The stage's sound: the movie's mixer (swf/sound/MovieSoundMixer.h), the
// sounds decoded once each (within a cap), the streams of the timelines
// playing one, the voices and loads of Sound objects, and the frame clock the
// main timeline's stream keeps. The output's thread reaches only the mixer
// and the atomics here; everything else is the movie's thread's.
#pragma once

#include "swf/Movie.h"
#include "swf/ScriptSounds.h"
#include "swf/sound/MovieSoundMixer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace show::swf {

class Stage;
class PlayerScriptHost;
struct Clip;

struct TStageSound {
    // What the decoded sounds kept for replay may hold in all.
    static constexpr size_t MaxDecodedBytes = size_t{64} << 20;
    static constexpr size_t MaxPendingSoundLoads = 64;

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
    // Every decode a voice or a Sound object still holds, kept or not: a sound
    // is never decoded again while one copy of it lives.
    std::map<const Sound*, std::weak_ptr<const sound::TSamples>> LiveDecoded;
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

    // The voices Sound objects started (and the sounds of loaded movies):
    // whose they are, and the clip whose going ends them.
    struct TObjectVoice {
        ScriptObject* owner = nullptr;  // null: a frame's or a button's sound
        std::vector<uint64_t> clips;    // the clip a loaded movie was loaded into, if any
    };
    std::map<sound::TVoiceId, TObjectVoice> ObjectVoices;
    struct TSoundLoad {
        ScriptObject* owner = nullptr;
        std::string url;
        bool streaming = false;
        uint32_t generation = 0;
    };
    std::deque<TSoundLoad> PendingLoads;
    // Sound files loaded, by their path in the movie's folder and a hash of
    // their bytes: a file loaded again (by any Sound object) while its decode
    // lives shares it, and the decodes that live stay within MaxLoadedSoundBytes.
    static constexpr size_t MaxLoadedSoundBytes = size_t{256} << 20;
    struct TLoadedSoundFile {
        std::weak_ptr<const sound::TSamples> samples;
        size_t decodedBytes = 0;
        uint64_t key = 0;
        double durationMs = 0;
        bool hasId3 = false;
    };
    std::map<std::pair<std::string, size_t>, TLoadedSoundFile> LoadedFiles;
    std::map<uint64_t, TSoundControl> Controls;  // by scope clip (0: every sound)
};

// How many frames the main timeline's stream has been heard ahead of the frame shown.
uint32_t FramesBehindStream(const TStageSound& sound);

// A frame of `clip` was played (not only passed through): the sounds it
// starts or stops and its part of the timeline's stream.
void PlayFrameSounds(Stage& stage, const Clip& clip, uint32_t frame);
// A button's state change (a ButtonCondition bit): over to idle, idle to
// over, over to down and down to over have sounds.
void PlayButtonSound(Stage& stage, const Clip& button, uint16_t condition);
// After a frame period's scripts (and after the first frame): streams of
// timelines that did not play stop, the sound loads asked for are carried
// out, Sound objects hear of their voices' ends, and the voices of Sound
// objects whose clips went stop.
void AfterFrameSounds(Stage& stage);
// The Sound objects the stage holds (playing or loading), for the collector.
std::vector<ScriptObject*> SoundObjectsHeld(const TStageSound& sound);

// The stage's side of the Sound class.
class TStageScriptSounds final : public TScriptSounds {
public:
    TStageScriptSounds(Stage& stage, const PlayerScriptHost& host) : TheStage(stage), Host(host) {}
    void SoundObjectMade() override;
    ClipRef ScriptClip() const override;
    std::optional<TSoundClip> ExportedSound(std::optional<ClipRef> scope, const std::string& name) override;
    bool LoadSound(ScriptObject* owner, const std::string& url, bool streaming) override;
    sound::TVoiceId Start(ScriptObject* owner, const TSoundClip& clip, std::optional<ClipRef> scope,
                          double offsetSeconds, uint32_t loops) override;
    void Stop(std::optional<ClipRef> scope, std::optional<uint64_t> soundKey) override;
    void StopAll() override;
    std::optional<double> VoicePositionMs(sound::TVoiceId voice) override;
    TSoundControl Control(std::optional<ClipRef> scope) override;
    void SetControl(std::optional<ClipRef> scope, const TSoundControl& control) override;

private:
    // The clip on the stage a scope names now (the clip placed where it was, once it went).
    const Clip* ScopeClip(std::optional<ClipRef> scope) const;

    Stage& TheStage;
    const PlayerScriptHost& Host;
};

}  // namespace show::swf
