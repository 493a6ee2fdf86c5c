// The voices of one movie's sound and their mix: event voices (a decoded sound
// played from its in point to its out point, looped by position, shaped by its
// envelope) and stream voices (a timeline's stream, fed block by block, keeping
// its own clock so it stays with the frames even when a block comes late).
// Every voice is heard through the levels of the clips it sounds in (a Sound
// object's volume, pan and transform). The output's thread calls Render, the
// movie's thread everything else; one short lock covers both. Pure C++.
#pragma once

#include "swf/sound/SoundDecoding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace show::swf::sound {

using TVoiceId = uint32_t;  // 0: no voice

// How a scope's left and right inputs reach the outputs (1: as they are).
struct TSoundLevels {
    float LeftToLeft = 1, LeftToRight = 0, RightToLeft = 0, RightToRight = 1;
    friend bool operator==(const TSoundLevels&, const TSoundLevels&) = default;
};

// One point of a sound's envelope: at `Position` (output frames since the
// voice started) the channels sound at these levels (0..1); between points
// the levels go straight from one to the next.
struct TEnvelopePoint {
    uint32_t Position = 0;
    float Left = 1, Right = 1;
};

struct TEventVoice {
    std::shared_ptr<const TSamples> Samples;
    uint32_t InPoint = 0;                // output frames skipped at the start of each loop
    std::optional<uint32_t> OutPoint;    // the frame each loop ends at; none: the sound's end
    uint32_t Loops = 1;                  // plays of [in, out); 0 counts as 1
    std::vector<TEnvelopePoint> Envelope;
    uint32_t StartFrame = 0;             // where the first play starts (a Sound's start offset)
    uint64_t Sound = 0;                  // the sound it plays (a character or a Sound object's attachment)
    std::vector<uint64_t> Scopes;        // the clips it sounds in, nearest first (their levels apply)
};

// Which voices a stop reaches: every field given must match.
struct TVoiceMatch {
    std::optional<TVoiceId> Voice;
    std::optional<uint64_t> Sound;
    std::optional<uint64_t> Scope;  // voices sounding in this clip (anywhere in their scopes)
    bool StreamsToo = true;
};

class TMovieSoundMixer {
public:
    static constexpr size_t MaxVoices = 32;
    // What a stream voice keeps ahead of its clock: blocks beyond it are dropped.
    static constexpr size_t MaxStreamBuffered = 44100 * 2 * 10;
    static constexpr size_t MaxFinishedKept = 256;

    // A new voice, or 0 when the movie already sounds MaxVoices (or the sound is empty).
    TVoiceId StartEvent(TEventVoice voice);
    TVoiceId StartStream(std::vector<uint64_t> scopes);
    // Adds a stream block's samples after those given before.
    void AppendStream(TVoiceId voice, std::span<const int16_t> samples);
    // Output frames a stream voice has been rendered for since it started.
    std::optional<uint64_t> StreamClock(TVoiceId voice) const;

    void Stop(const TVoiceMatch& match);
    void StopAll();
    bool IsPlaying(TVoiceId voice) const;
    bool AnyPlaying(const TVoiceMatch& match) const;
    // Where an event voice is in its sound (output frames from the sound's start).
    std::optional<uint32_t> PositionOf(TVoiceId voice) const;
    size_t VoiceCount() const;

    void SetScopeLevels(uint64_t scope, std::optional<TSoundLevels> levels);  // none: as they are
    // Event voices that played to their end since the last call, in the order they ended.
    std::vector<TVoiceId> TakeFinished();
    // Of `watched`, those that played to their end since the last call (in the
    // order they ended: taken, as TakeFinished does) and those stopped before their end.
    struct TVoiceEnds {
        std::vector<TVoiceId> Finished, Stopped;
    };
    TVoiceEnds TakeEnds(std::span<const TVoiceId> watched);

    // Mixes every voice into `frames` (interleaved stereo), silence where none plays.
    void Render(std::span<int16_t> frames);

private:
    struct TVoice {
        TVoiceId Id = 0;
        bool Stream = false;
        TEventVoice Event;
        uint32_t LoopsDone = 0;
        uint32_t Cursor = 0;   // frame in the sound (event) or in Buffered (stream, from BufferedBase)
        uint64_t Played = 0;   // output frames rendered since the start
        size_t EnvelopePoint = 0;  // the envelope point the voice has reached
        std::vector<int16_t> Buffered;  // a stream's samples not yet heard
        uint64_t BufferedBase = 0;      // the stream clock of Buffered's first frame
        uint64_t BufferedEnd = 0;       // the stream clock after the last frame appended
    };
    TVoice* Find(TVoiceId voice);
    const TVoice* Find(TVoiceId voice) const;
    static bool Matches(const TVoice& voice, const TVoiceMatch& match);
    TSoundLevels LevelsOf(const TVoice& voice) const;
    // Renders one voice's next frames into `out`; false when it has ended.
    bool RenderEvent(TVoice& voice, std::span<int16_t> out);
    void RenderStream(TVoice& voice, std::span<int16_t> out);

    mutable std::mutex Lock;
    std::vector<TVoice> Voices;
    std::map<uint64_t, TSoundLevels> ScopeLevels;
    std::vector<TVoiceId> Finished;
    TVoiceId NextId = 1;
    std::vector<int32_t> Sum;
    std::vector<int16_t> Chunk;
};

// The levels of an envelope at `position`; none when it has no points.
// `from` is a point at or before the position's (a caller walking forward
// keeps it, so each step looks at the next point or two only).
std::optional<std::pair<float, float>> EnvelopeAt(std::span<const TEnvelopePoint> envelope, uint64_t position,
                                                  size_t* from = nullptr);
// Levels through two scopes: `inner` heard through `outer`.
TSoundLevels Through(const TSoundLevels& inner, const TSoundLevels& outer);

}  // namespace show::swf::sound
