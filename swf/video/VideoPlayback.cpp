/*
 * Turns a placement's ratio into a picture. PictureAt has the packets indexed once, finds the
 * entry the ratio names, opens the decoder if needed and decodes from RunStart's entry towards the
 * target. DecodedEntry ties these steps together: it names the packet the decoder took last, so
 * playing on continues from there, while going back or past a key frame starts a new run. Picture
 * keeps the last converted image between calls.
 */
#include "swf/video/VideoPlayback.h"

#include "swf/video/VideoCodecLibrary.h"
#include "swf/video/VideoDecoder.h"

#include <algorithm>

namespace show::swf {

TVideoPlayback::TVideoPlayback(const VideoStream& stream)
    : Stream{stream.codec, stream.width, stream.height}, Frames(stream.frames), Smoothed(stream.smoothing),
      DeblockingMode(stream.deblocking)
{
}

TVideoPlayback::~TVideoPlayback() = default;

void TVideoPlayback::BuildIndex()
{
    if (Indexed) return;
    Indexed = true;
    if (!Frames) return;
    Entries.reserve(Frames->payloads.size());
    // Entries view the payloads without copying them, so Frames has to be held as long as they
    // are. EntryAt's binary search needs this order to be ascending by number.
    for (const auto& [number, payload] : Frames->payloads)
        Entries.push_back({number, payload, ReadVideoPacketInfo(Stream.codec, payload).kind});
}

std::optional<size_t> TVideoPlayback::EntryAt(uint16_t ratio) const
{
    // With frames 0, 3 and 7, ratio 5 finds 7 as the first later frame and steps back to 3.
    const auto after = std::upper_bound(Entries.begin(), Entries.end(), ratio,
                                        [](uint16_t number, const TEntry& entry) { return number < entry.number; });
    if (after == Entries.begin()) return std::nullopt;
    return static_cast<size_t>(after - Entries.begin() - 1);
}

// Where decoding `target` starts: the decoder's state when it is before the
// target with no key frame between, else the last key frame at or before the
// target (the first frame when there is none).
size_t TVideoPlayback::RunStart(size_t target) const
{
    size_t key = target;
    while (key > 0 && Entries[key].kind != TVideoPacketKind::Key) --key;
    // With key frames at 0 and 10 and the decoder at 12, target 14 goes on from 13, while target
    // 11 goes back to 10.
    if (DecodedEntry && *DecodedEntry < target && *DecodedEntry >= key) return *DecodedEntry + 1;
    return key;
}

bool TVideoPlayback::OpenDecoder(TVideoCodecLibrary& library)
{
    if (DecoderState == TDecoderState::Open) return true;
    // A failure is remembered, so the library is not asked again at each draw.
    if (DecoderState == TDecoderState::Unavailable) return false;
    const TAvCodecApi* api = library.Api();
    if (!api) {
        DecoderState = TDecoderState::Unavailable;
        return false;
    }
    // 1 turns the loop filter off; 0 (as the stream says) and the filter levels keep it.
    TVideoDecoderSettings settings{Stream.codec, DeblockingMode != 1, Stream.width, Stream.height};
    Decoder = TVideoDecoder::Open(*api, settings);
    DecoderState = Decoder ? TDecoderState::Open : TDecoderState::Unavailable;
    DecodedEntry.reset();
    return Decoder != nullptr;
}

const Image* TVideoPlayback::PictureAt(uint16_t ratio, TVideoCodecLibrary& library)
{
    if (Detached) return nullptr;
    BuildIndex();
    const auto target = EntryAt(ratio);
    if (!target) return nullptr;
    if (ClearedAt) {
        if (*ClearedAt == Entries[*target].number) return nullptr;
        // Another frame ends the clearing for good, so coming back to the cleared frame shows it
        // again.
        ClearedAt.reset();
    }
    if (DecodedEntry == target) return HasPicture ? &Picture : nullptr;
    if (!OpenDecoder(library)) return nullptr;
    const size_t start = RunStart(*target);
    // The decoder's history fits only the entry right after DecodedEntry; for any other start it
    // is flushed.
    if (!DecodedEntry || start != *DecodedEntry + 1) {
        Decoder->Reset();
        // H.264 pictures need the configuration given before them.
        for (size_t at = start; Stream.codec == uint8_t(TVideoCodec::H264) && at-- > 0;) {
            if (Entries[at].kind != TVideoPacketKind::Config) continue;
            Decoder->Decode(Entries[at].payload, false);
            break;
        }
    }
    // A run is cut at the limit: from 400 towards 1000 this call stops at 655, and the next goes
    // on from 656.
    const size_t end = std::min(*target, start + MaxVideoDecodesPerPicture - 1);
    // Only the picture the run ends at is converted; one that gives none keeps the last.
    bool pictured = false;
    for (size_t at = start; at <= end; ++at) {
        const TEntry& entry = Entries[at];
        // Decode stands left of || so that it runs even once a picture was given; swapped, the
        // later packets would be skipped.
        pictured = Decoder->Decode(entry.payload, entry.kind == TVideoPacketKind::Key) || pictured;
        ++Decodes;
        DecodedEntry = at;
    }
    if (pictured) {
        Image converted;
        if (Decoder->Picture(converted)) {
            Picture = std::move(converted);
            HasPicture = true;
        }
    }
    return HasPicture ? &Picture : nullptr;
}

int TVideoPlayback::Width()
{
    if (HasPicture) return Picture.width;
    BuildIndex();
    for (const TEntry& entry : Entries)
        if (entry.kind == TVideoPacketKind::Key) return ReadVideoPacketInfo(Stream.codec, entry.payload).width;
    return 0;
}

int TVideoPlayback::Height()
{
    if (HasPicture) return Picture.height;
    BuildIndex();
    for (const TEntry& entry : Entries)
        if (entry.kind == TVideoPacketKind::Key) return ReadVideoPacketInfo(Stream.codec, entry.payload).height;
    return 0;
}

void TVideoPlayback::SetDeblocking(int mode)
{
    if (mode == DeblockingMode) return;
    DeblockingMode = mode;
    // The decoder opens again with the new filter and decodes from a key frame.
    if (DecoderState == TDecoderState::Open) DecoderState = TDecoderState::NotOpened;
    Decoder.reset();
}

void TVideoPlayback::Clear(uint16_t ratio)
{
    BuildIndex();
    // The frame's number is kept, not the ratio: with frames 3 and 7, Clear(5) also hides ratio 6.
    if (const auto entry = EntryAt(ratio)) ClearedAt = Entries[*entry].number;
}

void MatchVideoPlayback(DisplayObject& object)
{
    const auto* stream = object.character ? std::get_if<VideoStream>(object.character) : nullptr;
    if (!stream) {
        object.video.reset();
        return;
    }
    // A new playback starts from the stream's own settings, without the old one's decoder, picture
    // or script changes.
    if (!object.video || !object.video->Plays(*stream)) object.video = std::make_shared<TVideoPlayback>(*stream);
}

}  // namespace show::swf
