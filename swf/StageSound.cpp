// The stage's sound: frames starting and stopping sounds and feeding their
// timeline's stream, buttons' sounds, what happens between frames (streams
// of stopped timelines end, Sound objects' loads are carried out and their
// voices' ends are told), and the stage's side of the Sound class (which
// PlayerScriptHost::Sounds gives scripts).
#include "swf/StageSound.h"

#include "swf/MovieFolderFiles.h"
#include "swf/PlayerScriptHost.h"
#include "swf/PlayerStage.h"
#include "swf/sound/Mp3File.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace show::swf {
namespace {

constexpr double OutputRate = 44100;

double SoundRate(const sound::TSoundFormat& format) { return format.RateHz == 5512 ? 5512.5 : format.RateHz; }

double DurationMs(double samples, double rate) { return rate <= 0 ? 0 : std::round(samples * 1000 / rate); }

uint64_t SoundKeyOf(const Sound& sound) { return reinterpret_cast<uintptr_t>(&sound); }

// Keeps a decoded sound for the next play, within the cap (past it the older ones go; voices hold their own).
std::shared_ptr<const sound::TSamples> Keep(TStageSound& state, const Sound& sound, sound::TSamples samples)
{
    auto shared = std::make_shared<const sound::TSamples>(std::move(samples));
    const size_t bytes = shared->size() * sizeof(int16_t);
    if (state.DecodedBytes + bytes > TStageSound::MaxDecodedBytes) {
        state.Decoded.clear();
        state.DecodedBytes = 0;
    }
    if (bytes <= TStageSound::MaxDecodedBytes) {
        state.Decoded[&sound] = {shared, SoundKeyOf(sound)};
        state.DecodedBytes += bytes;
    }
    return shared;
}

std::shared_ptr<const sound::TSamples> Decoded(TStageSound& state, const Sound& sound)
{
    if (const auto it = state.Decoded.find(&sound); it != state.Decoded.end()) return it->second.samples;
    if (const auto it = state.LiveDecoded.find(&sound); it != state.LiveDecoded.end())
        if (auto live = it->second.lock()) return live;
    auto decoded = Keep(state, sound, sound::DecodeEventSound(sound.format, sound.sampleCount, sound.data));
    state.LiveDecoded[&sound] = decoded;
    return decoded;
}

// The clips a sound of `clip` sounds in: the clip, those above it, and 0 for every sound.
std::vector<uint64_t> ScopesOf(const Stage& stage, uint64_t clipId)
{
    std::vector<uint64_t> scopes;
    const Clip* clip = stage.Find(clipId);
    for (uint32_t hop = 0; clip && hop <= MaxClipNesting; ++hop) {
        scopes.push_back(clip->id);
        clip = clip->parent ? stage.Find(clip->parent) : nullptr;
    }
    scopes.push_back(0);
    return scopes;
}

// The clip a loaded movie was loaded into, of the movie `clipId` is in: its
// sounds end when that clip goes (0: the main movie's, which never goes).
uint64_t LoadedMovieClipOf(const Stage& stage, uint64_t clipId)
{
    const Clip* clip = stage.Find(clipId);
    for (uint32_t hop = 0; clip && hop <= MaxClipNesting; ++hop) {
        if (clip->loadedBytes && clip->id != stage.RootId) return clip->id;
        clip = clip->parent ? stage.Find(clip->parent) : nullptr;
    }
    return 0;
}

std::vector<sound::TEnvelopePoint> EnvelopeOf(const SoundInfo& info)
{
    std::vector<sound::TEnvelopePoint> envelope;
    for (const SoundEnvelopePoint& point : info.envelope)
        envelope.push_back({point.position44, point.left / 32768.0F, point.right / 32768.0F});
    return envelope;
}

const Sound* SoundCharacter(const Movie& movie, uint16_t id) { return movie.Find(id) ? std::get_if<Sound>(movie.Find(id)) : nullptr; }

void StartInfoSound(Stage& stage, uint64_t clipId, const Sound& sound, const SoundInfo& info)
{
    TStageSound& state = stage.Sounds;
    const uint64_t key = SoundKeyOf(sound);
    if (info.syncStop) {
        state.Mixer.Stop({.Sound = key});
        return;
    }
    if (info.syncNoMultiple && state.Mixer.AnyPlaying({.Sound = key})) return;
    sound::TEventVoice voice;
    voice.Samples = Decoded(state, sound);
    voice.InPoint = info.inPoint.value_or(0);
    voice.OutPoint = info.outPoint;
    voice.Loops = info.loops;
    voice.Envelope = EnvelopeOf(info);
    voice.Sound = key;
    voice.Scopes = ScopesOf(stage, clipId);
    state.HasSound = true;  // a loaded movie's sounds too
    const sound::TVoiceId id = state.Mixer.StartEvent(std::move(voice));
    if (const uint64_t loaded = LoadedMovieClipOf(stage, clipId); id != 0 && loaded != 0)
        state.ObjectVoices[id] = {nullptr, {loaded}};
}

void FollowStream(Stage& stage, const Clip& clip, uint32_t frame)
{
    const SoundStreamHead& head = *clip.timeline->streamHead;
    const Frame& shown = clip.timeline->frames[frame];
    TStageSound& state = stage.Sounds;
    auto it = state.Streams.find(clip.id);
    const bool continues = it != state.Streams.end() && it->second.nextFrame == frame &&
                           state.Mixer.IsPlaying(it->second.voice);
    if (!continues) {
        if (it != state.Streams.end()) {
            state.Mixer.Stop({.Voice = it->second.voice});
            state.Streams.erase(it);
            it = state.Streams.end();
        }
        // A stream starts (again) at a frame with a block of it.
        if (!shown.streamBlock) {
            if (clip.id == stage.RootId) state.MainStreamVoice = 0;
            return;
        }
        state.HasSound = true;
        TStageSound::TTimelineStream stream;
        stream.decoder = sound::MakeStreamSoundDecoder(head.format);
        stream.voice = stream.decoder ? state.Mixer.StartStream(ScopesOf(stage, clip.id)) : 0;
        if (stream.voice == 0) return;
        it = state.Streams.emplace(clip.id, std::move(stream)).first;
    } else {
        ++it->second.framesShown;
    }
    TStageSound::TTimelineStream& stream = it->second;
    stream.nextFrame = frame + 1;
    stream.playedInPass = stage.Pass;
    if (shown.streamBlock) {
        const sound::TSamples samples = stream.decoder->DecodeBlock(*shown.streamBlock);
        state.Mixer.AppendStream(stream.voice, samples);
    }
    if (clip.id == stage.RootId) {
        state.MainStreamFramesShown = stream.framesShown;
        state.MainStreamVoice = stream.voice;
    }
}

TSoundObjectState* StateOf(ScriptObject* owner)
{
    return owner && owner->state ? dynamic_cast<TSoundObjectState*>(owner->state.get()) : nullptr;
}

void CallHandler(Stage& stage, ScriptObject* owner, const char* name, std::vector<Value> arguments = {})
{
    stage.CallScripts([&](ActionInterpreter& interpreter) {
        const Value handler = interpreter.MemberOf(Value(owner), name);
        if (handler.Kind() != ValueKind::Object || !handler.AsObject()->IsFunction()) return;
        interpreter.CallValue(handler, Value(owner), arguments, 0);
    });
    stage.RunScripts();
}

// A loaded sound file as a sound a Sound object plays: MP3 only, as the format has it.
std::optional<TSoundClip> SoundFromFile(TStageSound& state, const std::vector<uint8_t>& bytes, bool& hasId3)
{
    const auto info = sound::ReadMp3FileInfo(bytes);
    if (!info) return std::nullopt;
    hasId3 = info->HasId3;
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::Mp3;
    format.RateHz = info->RateHz;
    format.Stereo = info->Stereo;
    // Stored as a DefineSound holds MP3: two bytes of seek samples first.
    std::vector<uint8_t> data{0, 0};
    data.insert(data.end(), bytes.begin() + static_cast<ptrdiff_t>(info->FramesOffset), bytes.end());
    TSoundClip clip;
    clip.samples = std::make_shared<const sound::TSamples>(sound::DecodeEventSound(format, info->SampleCount, data));
    clip.key = (state.NextSoundKey++ << 1) | 1;  // odd: never a character's address
    clip.durationMs = DurationMs(info->SampleCount, info->RateHz);
    return clip;
}

// The sound of the file at `path`: the decode of it that still lives, or a
// new one while those that live leave room for it.
std::optional<TSoundClip> LoadedSoundFile(TStageSound& state, const std::string& path,
                                          const std::vector<uint8_t>& bytes, bool& hasId3)
{
    const size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    size_t liveBytes = 0;
    std::erase_if(state.LoadedFiles, [&](const auto& entry) {
        if (entry.second.samples.expired()) return true;
        liveBytes += entry.second.decodedBytes;
        return false;
    });
    if (const auto it = state.LoadedFiles.find({path, hash}); it != state.LoadedFiles.end())
        if (auto live = it->second.samples.lock()) {
            hasId3 = it->second.hasId3;
            return TSoundClip{std::move(live), it->second.key, it->second.durationMs};
        }
    auto clip = SoundFromFile(state, bytes, hasId3);
    if (!clip) return std::nullopt;
    const size_t decodedBytes = clip->samples->size() * sizeof(int16_t);
    if (liveBytes + decodedBytes > TStageSound::MaxLoadedSoundBytes) return std::nullopt;
    state.LoadedFiles[{path, hash}] = {clip->samples, decodedBytes, clip->key, clip->durationMs, hasId3};
    return clip;
}

void CarryOutLoad(Stage& stage, const TStageSound::TSoundLoad& load)
{
    TSoundObjectState* object = StateOf(load.owner);
    if (!object || object->loadGeneration != load.generation) return;
    const auto path = ResolveMovieFile(stage.Options.MovieFolder, load.url);
    const auto bytes = path ? ReadResolvedMovieFile(*path) : std::nullopt;
    bool hasId3 = false;
    const auto clip = bytes ? LoadedSoundFile(stage.Sounds, path->string(), *bytes, hasId3) : std::nullopt;
    if (hasId3) CallHandler(stage, load.owner, "onID3");
    object = StateOf(load.owner);
    if (!object || object->loadGeneration != load.generation) return;
    object->loading = false;
    if (clip) {
        object->clip = clip;
        object->bytesLoaded = object->bytesTotal = static_cast<double>(bytes->size());
        object->positionMs = 0;
        if (load.streaming) object->pendingStarts.insert(object->pendingStarts.begin(), TPendingSoundStart{});
    } else {
        object->pendingStarts.clear();
    }
    CallHandler(stage, load.owner, "onLoad", {Value(clip.has_value())});
    if (!clip) return;
    // What onLoad did counts: a stop drops the starts, a newer load or attach replaces the sound.
    object = StateOf(load.owner);
    if (!object || object->loadGeneration != load.generation) return;
    const std::vector<TPendingSoundStart> starts = std::exchange(object->pendingStarts, {});
    const Value target = object->target;
    const PlayerScriptHost host(stage);
    TStageScriptSounds sounds(stage, host);
    // A Sound made for a clip plays in it, found by its path from the main timeline now.
    std::optional<ClipRef> scope;
    if (target.Kind() == ValueKind::String) {
        bool found = false;
        stage.CallScripts([&](ActionInterpreter& interpreter) {
            scope = interpreter.ResolveTarget(ClipRef{stage.RootId}, target.AsString());
            found = scope.has_value();
        });
        if (!found) return;
    }
    for (const TPendingSoundStart& start : starts) {
        object = StateOf(load.owner);
        if (!object) return;
        object->voice = sounds.Start(load.owner, *clip, scope, start.offsetSeconds, start.loops);
        object->positionMs = start.offsetSeconds * 1000;
    }
}

}  // namespace

TScriptSounds* PlayerScriptHost::Sounds()
{
    if (!SoundAccess) SoundAccess = std::make_unique<TStageScriptSounds>(TheStage, *this);
    return SoundAccess.get();
}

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

void PlayFrameSounds(Stage& stage, const Clip& clip, uint32_t frame)
{
    if (!clip.timeline || frame >= clip.timeline->frames.size()) return;
    const Movie& movie = stage.MovieOf(clip);
    for (const FrameTag& tag : clip.timeline->frames[frame].tags) {
        const auto* start = std::get_if<StartSound>(&tag);
        if (!start) continue;
        uint16_t id = start->soundId;
        if (!start->className.empty()) {
            const auto exported = movie.exports.find(start->className);
            if (exported == movie.exports.end()) continue;
            id = exported->second;
        }
        if (const Sound* sound = SoundCharacter(movie, id)) StartInfoSound(stage, clip.id, *sound, start->info);
    }
    if (clip.timeline->streamHead) FollowStream(stage, clip, frame);
}

void PlayButtonSound(Stage& stage, const Clip& button, uint16_t condition)
{
    // DefineButtonSound's order of the four changes.
    constexpr uint16_t Changes[4] = {OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp};
    const size_t change = static_cast<size_t>(std::find(std::begin(Changes), std::end(Changes), condition) - std::begin(Changes));
    if (!button.object || change >= 4) return;
    const Movie& movie = stage.MovieOf(button);
    const auto it = movie.buttonSounds.find(button.object->characterId);
    if (it == movie.buttonSounds.end() || it->second[change].soundId == 0) return;
    if (const Sound* sound = SoundCharacter(movie, it->second[change].soundId))
        StartInfoSound(stage, button.id, *sound, it->second[change].info);
}

void AfterFrameSounds(Stage& stage)
{
    TStageSound& state = stage.Sounds;
    // A stream goes on while its clip is there and played this frame period.
    for (auto it = state.Streams.begin(); it != state.Streams.end();) {
        const Clip* clip = stage.Find(it->first);
        if (it->second.playedInPass == stage.Pass && clip && !clip->removed) {
            ++it;
            continue;
        }
        state.Mixer.Stop({.Voice = it->second.voice});
        if (it->first == stage.RootId) state.MainStreamVoice = 0;
        it = state.Streams.erase(it);
    }
    // A Sound object's voices end with the clip they sound in.
    std::vector<sound::TVoiceId> watched;
    for (const auto& [voice, held] : state.ObjectVoices) {
        const bool gone = std::any_of(held.clips.begin(), held.clips.end(), [&](uint64_t id) {
            const Clip* clip = stage.Find(id);
            return clip == nullptr || clip->removed;
        });
        if (gone) state.Mixer.Stop({.Voice = voice});
        watched.push_back(voice);
    }
    const auto ends = state.Mixer.TakeEnds(watched);
    for (const sound::TVoiceId voice : ends.Stopped) state.ObjectVoices.erase(voice);
    // Ends heard since the last frame: onSoundComplete, in the order they came.
    for (const sound::TVoiceId voice : ends.Finished) {
        const auto it = state.ObjectVoices.find(voice);
        if (it == state.ObjectVoices.end()) continue;
        ScriptObject* owner = it->second.owner;
        state.ObjectVoices.erase(it);
        if (!owner) continue;
        if (TSoundObjectState* object = StateOf(owner); object && object->voice == voice && object->clip)
            object->positionMs = object->clip->durationMs;
        CallHandler(stage, owner, "onSoundComplete");
    }
    for (size_t i = 0; i < TStageSound::MaxPendingSoundLoads && !state.PendingLoads.empty(); ++i) {
        const TStageSound::TSoundLoad load = state.PendingLoads.front();
        state.PendingLoads.pop_front();
        CarryOutLoad(stage, load);
    }
}

std::vector<ScriptObject*> SoundObjectsHeld(const TStageSound& sound)
{
    std::vector<ScriptObject*> held;
    for (const auto& [voice, object] : sound.ObjectVoices)
        if (object.owner) held.push_back(object.owner);
    for (const auto& load : sound.PendingLoads) held.push_back(load.owner);
    return held;
}

// ---- The Sound class's side ----------------------------------------------------

const Clip* TStageScriptSounds::ScopeClip(std::optional<ClipRef> scope) const
{
    const Clip* clip = scope ? Host.Resolve(*scope) : nullptr;
    return clip && !clip->removed ? clip : nullptr;
}

void TStageScriptSounds::SoundObjectMade() { TheStage.Sounds.HasSound = true; }

ClipRef TStageScriptSounds::ScriptClip() const { return {TheStage.RunningClip ? TheStage.RunningClip : TheStage.RootId}; }

std::optional<TSoundClip> TStageScriptSounds::ExportedSound(std::optional<ClipRef> scope, const std::string& name)
{
    const Clip* clip = ScopeClip(scope);
    if (!clip && TheStage.RunningClip) clip = TheStage.Find(TheStage.RunningClip);
    const Movie& movie = clip ? TheStage.MovieOf(*clip) : TheStage.TheMovie;
    // Export names are found without regard to case.
    const auto it = std::find_if(movie.exports.begin(), movie.exports.end(), [&](const auto& entry) {
        return entry.first.size() == name.size() &&
               std::equal(name.begin(), name.end(), entry.first.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    });
    if (it == movie.exports.end()) return std::nullopt;
    const Sound* sound = SoundCharacter(movie, it->second);
    if (!sound) return std::nullopt;
    TSoundClip found;
    found.samples = Decoded(TheStage.Sounds, *sound);
    found.key = SoundKeyOf(*sound);
    found.durationMs = DurationMs(sound->sampleCount, SoundRate(sound->format));
    return found;
}

bool TStageScriptSounds::LoadSound(ScriptObject* owner, const std::string& url, bool streaming)
{
    TSoundObjectState* object = StateOf(owner);
    TStageSound& state = TheStage.Sounds;
    // What may not be read (no folder, a path out of it, a web address) fails
    // when the load is carried out, as a missing file does: onLoad(false).
    if (!object || state.PendingLoads.size() >= TStageSound::MaxPendingSoundLoads) return false;
    state.PendingLoads.push_back({owner, url, streaming, object->loadGeneration});
    return true;
}

sound::TVoiceId TStageScriptSounds::Start(ScriptObject* owner, const TSoundClip& clip, std::optional<ClipRef> scope,
                                          double offsetSeconds, uint32_t loops)
{
    TStageSound& state = TheStage.Sounds;
    const Clip* scopeClip = ScopeClip(scope);
    if (scope && !scopeClip) return 0;
    sound::TEventVoice voice;
    voice.Samples = clip.samples;
    voice.Loops = std::max<uint32_t>(loops, 1);
    const double offset = std::isfinite(offsetSeconds) ? std::clamp(offsetSeconds, 0.0, 1e6) : 0.0;
    // A day of seconds is past any sound's end, and more would not fit the frame count.
    voice.StartFrame = static_cast<uint32_t>(std::min(offset * OutputRate, double{UINT32_MAX}));
    voice.Sound = clip.key;
    voice.Scopes = scopeClip ? ScopesOf(TheStage, scopeClip->id) : std::vector<uint64_t>{0};
    const sound::TVoiceId id = state.Mixer.StartEvent(voice);
    if (id == 0) return 0;
    TStageSound::TObjectVoice held{owner, {}};
    // A sound outlives the clip it sounds in, not the movie it came from.
    const uint64_t loaded = LoadedMovieClipOf(TheStage, scopeClip ? scopeClip->id : TheStage.RunningClip);
    if (loaded != 0) held.clips.push_back(loaded);
    state.ObjectVoices[id] = std::move(held);
    return id;
}

void TStageScriptSounds::Stop(std::optional<ClipRef> scope, std::optional<uint64_t> soundKey)
{
    sound::TVoiceMatch match;
    match.Sound = soundKey;
    if (scope) {
        const Clip* clip = ScopeClip(scope);
        if (!clip) return;
        match.Scope = clip->id;
    }
    match.StreamsToo = !soundKey;
    TheStage.Sounds.Mixer.Stop(match);
}

void TStageScriptSounds::StopAll() { TheStage.Sounds.Mixer.StopAll(); }

std::optional<double> TStageScriptSounds::VoicePositionMs(sound::TVoiceId voice)
{
    const auto frames = TheStage.Sounds.Mixer.PositionOf(voice);
    if (!frames) return std::nullopt;
    return std::round(*frames * 1000.0 / OutputRate);
}

TSoundControl TStageScriptSounds::Control(std::optional<ClipRef> scope)
{
    const Clip* clip = ScopeClip(scope);
    const auto it = TheStage.Sounds.Controls.find(clip ? clip->id : 0);
    return it == TheStage.Sounds.Controls.end() ? TSoundControl{} : it->second;
}

void TStageScriptSounds::SetControl(std::optional<ClipRef> scope, const TSoundControl& control)
{
    const Clip* clip = ScopeClip(scope);
    if (scope && !clip) return;
    const uint64_t id = clip ? clip->id : 0;
    constexpr size_t MaxControlledScopes = 4096;
    auto& controls = TheStage.Sounds.Controls;
    if (controls.size() >= MaxControlledScopes && !controls.contains(id)) {
        // The settings of clips that went make room.
        std::erase_if(controls, [&](const auto& entry) {
            const Clip* held = entry.first != 0 ? TheStage.Find(entry.first) : &TheStage.RootClip();
            const bool gone = held == nullptr || held->removed;
            if (gone) TheStage.Sounds.Mixer.SetScopeLevels(entry.first, std::nullopt);
            return gone;
        });
        if (controls.size() >= MaxControlledScopes) return;
    }
    TheStage.Sounds.Controls[id] = control;
    const auto part = [&](double percent) { return static_cast<float>(percent / 100 * control.volume / 100); };
    TheStage.Sounds.Mixer.SetScopeLevels(id, sound::TSoundLevels{part(control.leftToLeft), part(control.leftToRight),
                                                                 part(control.rightToLeft), part(control.rightToRight)});
}

}  // namespace show::swf
