// DefineVideoStream and VideoFrame: a video object's character (its size,
// codec and decoding flags) and the codec packets of its frames, kept with the
// stream by frame number for the renderer to decode. Payloads count against
// the movie's video budget; what goes past it is dropped with a note.
#include "swf/Tags.h"

namespace show::swf {

void ParseDefineVideoStream(TagContext& tag)
{
    BitReader reader(tag.body);
    VideoStream video;
    const uint16_t id = reader.U16();
    video.frameCount = reader.U16();
    video.width = reader.U16();
    video.height = reader.U16();
    const uint8_t flags = reader.U8();  // reserved:4, deblocking:3, smoothing:1
    video.deblocking = static_cast<uint8_t>((flags >> 1) & 7);
    video.smoothing = (flags & 1) != 0;
    video.codec = reader.U8();
    if (reader.Failed()) return tag.state.Note("damaged DefineVideoStream skipped");
    tag.state.Define(id, std::move(video));
}

void ParseVideoFrame(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t streamId = reader.U16();
    const uint16_t number = reader.U16();
    if (reader.Failed()) return tag.state.Note("damaged VideoFrame skipped");
    const Character* character = tag.state.movie.Find(streamId);
    const auto* stream = character ? std::get_if<VideoStream>(character) : nullptr;
    if (!stream) return tag.state.Note("VideoFrame of no video stream skipped");
    const std::span<const uint8_t> payload = tag.body.subspan(4);
    if (payload.empty()) return;
    if (tag.state.videoBytes + payload.size() > tag.state.options.limits.maxVideoBytes)
        return tag.state.Note("video frames past the movie's video budget dropped");
    // Frame numbers are 16 bits and each is kept once, so a stream holds at most 65536 frames.
    const auto [at, added] = stream->frames->payloads.try_emplace(number);
    if (!added) return tag.state.Note("VideoFrame number given again: the first kept");
    at->second.assign(payload.begin(), payload.end());
    tag.state.videoBytes += payload.size();
}

}  // namespace show::swf
