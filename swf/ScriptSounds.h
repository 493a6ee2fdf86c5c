// What the Sound class asks of the player: a sound exported by name, a sound
// file loaded from the movie's folder, voices started and stopped in a clip's
// scope (or everywhere), and the volume and transform of a scope. A Sound
// object keeps its own state (TSoundObjectState); the player calls the
// object's onID3, onLoad and onSoundComplete when its load or voices finish.
#pragma once

#include "swf/Value.h"
#include "swf/sound/MovieSoundMixer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace show::swf {

// A decoded sound a Sound object plays, and the key its voices carry.
struct TSoundClip {
    std::shared_ptr<const sound::TSamples> samples;
    uint64_t key = 0;
    double durationMs = 0;
};

// A start asked for while the sound was still loading: it plays when the load ends.
struct TPendingSoundStart {
    double offsetSeconds = 0;
    uint32_t loops = 1;
};

// The state of a Sound object.
struct TSoundObjectState final : NativeState {
    Value target;  // the clip (or its path) it was made for; undefined: every sound
    std::optional<TSoundClip> clip;  // attached or loaded
    sound::TVoiceId voice = 0;       // its latest voice
    double positionMs = 0;           // where its latest voice was when it was last seen
    uint32_t loadGeneration = 0;     // counts loadSound calls: a load that ended after a newer one is dropped
    bool loading = false;
    std::vector<TPendingSoundStart> pendingStarts;
    std::optional<double> bytesLoaded, bytesTotal;
};

// A scope's volume (percent) and how its left and right reach the outputs (percent).
struct TSoundControl {
    double volume = 100;
    double leftToLeft = 100, leftToRight = 0, rightToRight = 100, rightToLeft = 0;
    double pan = 0;  // as setPan last set it (-100 left .. 100 right)
};

class TScriptSounds {
public:
    virtual ~TScriptSounds() = default;
    // A Sound object was made: the movie may sound from now on.
    virtual void SoundObjectMade() = 0;
    // The clip whose script (or function) runs now: a Sound's target path is found from it.
    virtual ClipRef ScriptClip() const = 0;
    // The sound the movie of `scope` (none: the running script's) exports as `name`.
    virtual std::optional<TSoundClip> ExportedSound(std::optional<ClipRef> scope, const std::string& name) = 0;
    // Loads `url` from the movie's folder into `owner` (a Sound object) once
    // the frame's scripts have run; false when refused at once.
    virtual bool LoadSound(ScriptObject* owner, const std::string& url, bool streaming) = 0;
    // Plays `owner`'s sound from `offsetSeconds`, `loops` times; the new voice or 0.
    virtual sound::TVoiceId Start(ScriptObject* owner, const TSoundClip& clip, std::optional<ClipRef> scope,
                                  double offsetSeconds, uint32_t loops) = 0;
    // Stops the voices in `scope` (none: everywhere), only those of `soundKey` when given.
    virtual void Stop(std::optional<ClipRef> scope, std::optional<uint64_t> soundKey) = 0;
    virtual void StopAll() = 0;
    // Where a voice is in its sound (ms); none once it has ended.
    virtual std::optional<double> VoicePositionMs(sound::TVoiceId voice) = 0;
    virtual TSoundControl Control(std::optional<ClipRef> scope) = 0;
    virtual void SetControl(std::optional<ClipRef> scope, const TSoundControl& control) = 0;
};

}  // namespace show::swf
