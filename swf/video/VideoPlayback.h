// One placed video object's pictures: the frame its placement's ratio names
// (the latest of the stream's frames at or before it), decoded in order from
// the key frame before it, the last decoded frame kept so that each frame
// decodes once while the video plays on and nothing decodes while it is not
// drawn. Seeking back starts again at a key frame. A damaged packet leaves the
// last good picture. Also what scripts change on a Video object: clear(),
// attachVideo (no stream reaches the player: the object shows nothing),
// smoothing and deblocking.
#pragma once

#include "swf/DisplayObject.h"
#include "swf/Movie.h"
#include "swf/video/VideoPacket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace show::swf {

class TVideoCodecLibrary;
class TVideoDecoder;

// Frames decoded for one picture at most; a seek needing more shows the
// frame reached and goes on the next time the object is drawn.
inline constexpr size_t MaxVideoDecodesPerPicture = 256;

class TVideoPlayback {
public:
    explicit TVideoPlayback(const VideoStream& stream);
    ~TVideoPlayback();
    TVideoPlayback(const TVideoPlayback&) = delete;
    TVideoPlayback& operator=(const TVideoPlayback&) = delete;

    // The picture for the placement's `ratio`, decoding what it needs; null
    // when nothing shows (no frame yet, cleared, detached, no decoder).
    const Image* PictureAt(uint16_t ratio, TVideoCodecLibrary& library);

    // The size of the picture decoded last, or before any the size the first
    // key frame's header codes (0 when there is none).
    int Width();
    int Height();
    int StreamWidth() const { return Stream.width; }
    int StreamHeight() const { return Stream.height; }

    bool Smoothing() const { return Smoothed; }
    void SetSmoothing(bool smoothing) { Smoothed = smoothing; }
    int Deblocking() const { return DeblockingMode; }
    void SetDeblocking(int mode);

    // Drops the picture of the frame `ratio` names until the object shows another frame.
    void Clear(uint16_t ratio);
    // A stream was attached by a script: none reaches the player, so the object shows nothing from now on.
    void Detach() { Detached = true; }

    // Packets handed to the decoder so far (each frame of a run once).
    size_t DecodeCount() const { return Decodes; }
    // Whether these are the pictures of `stream`.
    bool Plays(const VideoStream& stream) const { return Frames == stream.frames; }

private:
    struct TEntry {
        uint16_t number = 0;
        std::span<const uint8_t> payload;
        TVideoPacketKind kind = TVideoPacketKind::Damaged;
    };
    enum class TDecoderState : uint8_t { NotOpened, Open, Unavailable };

    void BuildIndex();
    std::optional<size_t> EntryAt(uint16_t ratio) const;
    size_t RunStart(size_t target) const;
    bool OpenDecoder(TVideoCodecLibrary& library);

    struct TStreamInfo {
        uint8_t codec = 0;
        int width = 0, height = 0;
    } Stream;
    std::shared_ptr<const VideoFrames> Frames;
    std::vector<TEntry> Entries;
    bool Indexed = false;

    std::unique_ptr<TVideoDecoder> Decoder;
    TDecoderState DecoderState = TDecoderState::NotOpened;
    std::optional<size_t> DecodedEntry;  // the entry the decoder's state is at
    Image Picture;
    bool HasPicture = false;
    std::optional<uint16_t> ClearedAt;  // the frame number shown when clear() was called
    bool Detached = false;
    bool Smoothed = false;
    int DeblockingMode = 0;
    size_t Decodes = 0;
};

// Gives `object` the playback of its character when that is a video stream
// (kept while the stream stays, a new one when another took its place), and
// none for any other character.
void MatchVideoPlayback(DisplayObject& object);

}  // namespace show::swf
