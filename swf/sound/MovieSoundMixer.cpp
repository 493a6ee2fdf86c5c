// The movie's voices mixed: each voice renders its next frames into a chunk
// (its levels and envelope applied), the chunks are summed wide and clipped
// once (audio/AudioMixer.h).
#include "swf/sound/MovieSoundMixer.h"

#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace show::swf::sound {
namespace {

int16_t Scaled(float value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// One stereo frame through the levels.
void PutFrame(int16_t* out, int16_t left, int16_t right, const TSoundLevels& levels, float envelopeLeft,
              float envelopeRight)
{
    const float l = static_cast<float>(left) * envelopeLeft;
    const float r = static_cast<float>(right) * envelopeRight;
    out[0] = Scaled(l * levels.LeftToLeft + r * levels.RightToLeft);
    out[1] = Scaled(l * levels.LeftToRight + r * levels.RightToRight);
}

}  // namespace

std::optional<std::pair<float, float>> EnvelopeAt(std::span<const TEnvelopePoint> envelope, uint64_t position,
                                                  size_t* from)
{
    if (envelope.empty()) return std::nullopt;
    if (position <= envelope.front().Position) return std::pair{envelope.front().Left, envelope.front().Right};
    for (size_t i = std::max<size_t>(from ? *from : 0, 1); i < envelope.size(); ++i) {
        if (from) *from = i;
        const TEnvelopePoint& to = envelope[i];
        if (position >= to.Position) continue;
        const TEnvelopePoint& from = envelope[i - 1];
        const double span = static_cast<double>(to.Position) - from.Position;
        const auto t = static_cast<float>(span <= 0 ? 1.0 : (static_cast<double>(position) - from.Position) / span);
        return std::pair{from.Left + (to.Left - from.Left) * t, from.Right + (to.Right - from.Right) * t};
    }
    return std::pair{envelope.back().Left, envelope.back().Right};
}

TSoundLevels Through(const TSoundLevels& inner, const TSoundLevels& outer)
{
    // inner maps (l, r) to (l', r'); outer maps those to the outputs.
    TSoundLevels out;
    out.LeftToLeft = inner.LeftToLeft * outer.LeftToLeft + inner.LeftToRight * outer.RightToLeft;
    out.LeftToRight = inner.LeftToLeft * outer.LeftToRight + inner.LeftToRight * outer.RightToRight;
    out.RightToLeft = inner.RightToLeft * outer.LeftToLeft + inner.RightToRight * outer.RightToLeft;
    out.RightToRight = inner.RightToLeft * outer.LeftToRight + inner.RightToRight * outer.RightToRight;
    return out;
}

TVoiceId TMovieSoundMixer::StartEvent(TEventVoice event)
{
    if (!event.Samples || event.Samples->size() < 2) return 0;
    const auto frames = static_cast<uint32_t>(std::min<size_t>(event.Samples->size() / 2, UINT32_MAX));
    event.OutPoint = std::min(event.OutPoint.value_or(frames), frames);
    event.InPoint = std::min(event.InPoint, *event.OutPoint);
    event.Loops = std::max<uint32_t>(event.Loops, 1);
    std::lock_guard guard(Lock);
    if (Voices.size() >= MaxVoices) return 0;
    TVoice voice;
    voice.Id = NextId++;
    if (NextId == 0) NextId = 1;
    voice.Cursor = std::max(event.InPoint, std::min(event.StartFrame, *event.OutPoint));
    voice.Event = std::move(event);
    Voices.push_back(std::move(voice));
    return Voices.back().Id;
}

TVoiceId TMovieSoundMixer::StartStream(std::vector<uint64_t> scopes)
{
    std::lock_guard guard(Lock);
    if (Voices.size() >= MaxVoices) return 0;
    TVoice voice;
    voice.Id = NextId++;
    if (NextId == 0) NextId = 1;
    voice.Stream = true;
    voice.Event.Scopes = std::move(scopes);
    Voices.push_back(std::move(voice));
    return Voices.back().Id;
}

void TMovieSoundMixer::AppendStream(TVoiceId id, std::span<const int16_t> samples)
{
    std::lock_guard guard(Lock);
    TVoice* voice = Find(id);
    if (!voice || !voice->Stream) return;
    const uint64_t frames = samples.size() / 2;
    const uint64_t start = voice->BufferedEnd;
    voice->BufferedEnd += frames;
    // What the clock has already passed is not heard any more.
    const uint64_t skip = voice->Played > start ? std::min(voice->Played - start, frames) : 0;
    // A block dropped before leaves a gap: silence, so that this one sounds at its own time.
    const uint64_t bufferedEnd = voice->BufferedBase + voice->Buffered.size() / 2;
    const uint64_t gap = voice->Buffered.empty() || start + skip <= bufferedEnd ? 0 : start + skip - bufferedEnd;
    if (voice->Buffered.size() + (gap + frames - skip) * 2 > MaxStreamBuffered) return;
    if (voice->Buffered.empty()) voice->BufferedBase = start + skip;
    voice->Buffered.insert(voice->Buffered.end(), static_cast<size_t>(gap * 2), int16_t{0});
    voice->Buffered.insert(voice->Buffered.end(), samples.begin() + static_cast<ptrdiff_t>(skip * 2),
                           samples.begin() + static_cast<ptrdiff_t>(frames * 2));
}

std::optional<uint64_t> TMovieSoundMixer::StreamClock(TVoiceId id) const
{
    std::lock_guard guard(Lock);
    const TVoice* voice = Find(id);
    if (!voice || !voice->Stream) return std::nullopt;
    return voice->Played;
}

bool TMovieSoundMixer::Matches(const TVoice& voice, const TVoiceMatch& match)
{
    if (voice.Stream && !match.StreamsToo) return false;
    if (match.Voice && voice.Id != *match.Voice) return false;
    if (match.Sound && (voice.Stream || voice.Event.Sound != *match.Sound)) return false;
    if (match.Scope) {
        const auto& scopes = voice.Event.Scopes;
        if (std::find(scopes.begin(), scopes.end(), *match.Scope) == scopes.end()) return false;
    }
    return true;
}

void TMovieSoundMixer::Stop(const TVoiceMatch& match)
{
    std::lock_guard guard(Lock);
    std::erase_if(Voices, [&](const TVoice& voice) { return Matches(voice, match); });
}

void TMovieSoundMixer::StopAll()
{
    std::lock_guard guard(Lock);
    Voices.clear();
}

bool TMovieSoundMixer::IsPlaying(TVoiceId id) const
{
    std::lock_guard guard(Lock);
    return Find(id) != nullptr;
}

bool TMovieSoundMixer::AnyPlaying(const TVoiceMatch& match) const
{
    std::lock_guard guard(Lock);
    return std::any_of(Voices.begin(), Voices.end(), [&](const TVoice& voice) { return Matches(voice, match); });
}

std::optional<uint32_t> TMovieSoundMixer::PositionOf(TVoiceId id) const
{
    std::lock_guard guard(Lock);
    const TVoice* voice = Find(id);
    if (!voice || voice->Stream) return std::nullopt;
    return voice->Cursor;
}

size_t TMovieSoundMixer::VoiceCount() const
{
    std::lock_guard guard(Lock);
    return Voices.size();
}

void TMovieSoundMixer::SetScopeLevels(uint64_t scope, std::optional<TSoundLevels> levels)
{
    std::lock_guard guard(Lock);
    if (levels && *levels != TSoundLevels{}) ScopeLevels[scope] = *levels;
    else ScopeLevels.erase(scope);
}

std::vector<TVoiceId> TMovieSoundMixer::TakeFinished()
{
    std::lock_guard guard(Lock);
    return std::exchange(Finished, {});
}

TMovieSoundMixer::TVoiceEnds TMovieSoundMixer::TakeEnds(std::span<const TVoiceId> watched)
{
    std::lock_guard guard(Lock);
    TVoiceEnds ends;
    ends.Finished = std::exchange(Finished, {});
    for (const TVoiceId id : watched)
        if (!Find(id) && std::find(ends.Finished.begin(), ends.Finished.end(), id) == ends.Finished.end())
            ends.Stopped.push_back(id);
    return ends;
}

TMovieSoundMixer::TVoice* TMovieSoundMixer::Find(TVoiceId id)
{
    const auto it = std::find_if(Voices.begin(), Voices.end(), [id](const TVoice& voice) { return voice.Id == id; });
    return it == Voices.end() ? nullptr : &*it;
}

const TMovieSoundMixer::TVoice* TMovieSoundMixer::Find(TVoiceId id) const
{
    return const_cast<TMovieSoundMixer*>(this)->Find(id);
}

TSoundLevels TMovieSoundMixer::LevelsOf(const TVoice& voice) const
{
    TSoundLevels levels;
    for (const uint64_t scope : voice.Event.Scopes)
        if (const auto it = ScopeLevels.find(scope); it != ScopeLevels.end()) levels = Through(levels, it->second);
    return levels;
}

bool TMovieSoundMixer::RenderEvent(TVoice& voice, std::span<int16_t> out)
{
    const TEventVoice& event = voice.Event;
    const TSamples& samples = *event.Samples;
    const TSoundLevels levels = LevelsOf(voice);
    const uint32_t outPoint = *event.OutPoint;
    const size_t frames = out.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        while (voice.Cursor >= outPoint) {
            if (++voice.LoopsDone >= event.Loops || event.InPoint >= outPoint) {
                std::fill(out.begin() + static_cast<ptrdiff_t>(i * 2), out.end(), int16_t{0});
                return false;
            }
            voice.Cursor = event.InPoint;
        }
        const auto envelope =
            EnvelopeAt(event.Envelope, voice.Played, &voice.EnvelopePoint).value_or(std::pair{1.0F, 1.0F});
        PutFrame(&out[i * 2], samples[size_t{voice.Cursor} * 2], samples[size_t{voice.Cursor} * 2 + 1], levels,
                 envelope.first, envelope.second);
        ++voice.Cursor;
        ++voice.Played;
    }
    // A voice whose last frame was just heard ends now, not a render later.
    if (voice.Cursor >= outPoint && voice.LoopsDone + 1 >= event.Loops) return false;
    return true;
}

void TMovieSoundMixer::RenderStream(TVoice& voice, std::span<int16_t> out)
{
    const TSoundLevels levels = LevelsOf(voice);
    const size_t frames = out.size() / 2;
    for (size_t i = 0; i < frames; ++i, ++voice.Played) {
        const uint64_t clock = voice.Played;
        if (clock < voice.BufferedBase || clock >= voice.BufferedBase + voice.Buffered.size() / 2) {
            out[i * 2] = out[i * 2 + 1] = 0;
            continue;
        }
        const size_t at = static_cast<size_t>(clock - voice.BufferedBase) * 2;
        PutFrame(&out[i * 2], voice.Buffered[at], voice.Buffered[at + 1], levels, 1, 1);
    }
    // What the clock has passed is dropped.
    if (voice.Played > voice.BufferedBase) {
        const uint64_t heard = std::min<uint64_t>(voice.Played - voice.BufferedBase, voice.Buffered.size() / 2);
        voice.Buffered.erase(voice.Buffered.begin(), voice.Buffered.begin() + static_cast<ptrdiff_t>(heard * 2));
        voice.BufferedBase += heard;
    }
}

void TMovieSoundMixer::Render(std::span<int16_t> frames)
{
    std::lock_guard guard(Lock);
    if (Voices.empty()) {
        std::fill(frames.begin(), frames.end(), int16_t{0});
        return;
    }
    Sum.assign(frames.size(), 0);
    Chunk.resize(frames.size() & ~size_t{1});
    std::vector<TVoiceId> ended;
    for (TVoice& voice : Voices) {
        if (voice.Stream) {
            RenderStream(voice, Chunk);
        } else if (!RenderEvent(voice, Chunk)) {
            ended.push_back(voice.Id);
        }
        MixVoice(Sum, Chunk, 1.0F);
    }
    ClipToSamples(Sum, frames);
    if (frames.size() > Chunk.size()) frames.back() = 0;
    for (const TVoiceId id : ended) {
        std::erase_if(Voices, [id](const TVoice& voice) { return voice.Id == id; });
        if (Finished.size() < MaxFinishedKept) Finished.push_back(id);
    }
}

}  // namespace show::swf::sound
