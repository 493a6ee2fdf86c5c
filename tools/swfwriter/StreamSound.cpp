// Stream sound tags: the head and the uncompressed blocks.
#include "tools/swfwriter/StreamSound.h"

#include "swf/Tags.h"

namespace show::swf::writer {

namespace {
// Builds the two sound stream tags as byte arrays, low byte first in 16-bit values, and appends
// them to the caller's timeline, handing it back so that calls can be chained.
constexpr uint8_t UncompressedLittleEndian = 3;  // SoundFormat
constexpr uint8_t Rate44k = 3;
constexpr uint8_t Sixteen = 1;
}  // namespace

TagWriter& StreamSoundHead(TagWriter& timeline, uint16_t samplesPerFrame, bool stereo)
{
    const uint8_t type = stereo ? 1 : 0;
    const uint8_t playback = static_cast<uint8_t>(Rate44k << 2 | Sixteen << 1 | type);
    // The playback byte leaves out the coding in the top four bits: stereo gives 0x0F for playback
    // and 0x3F for the stream, mono 0x0E and 0x3E.
    const uint8_t stream = static_cast<uint8_t>(UncompressedLittleEndian << 4 | Rate44k << 2 | Sixteen << 1 | type);
    const uint8_t body[] = {playback, stream, static_cast<uint8_t>(samplesPerFrame & 0xFF),
                            static_cast<uint8_t>(samplesPerFrame >> 8)};
    return timeline.Tag(TagSoundStreamHead2, body);
}

TagWriter& StreamSoundBlock(TagWriter& timeline, std::span<const int16_t> samples)
{
    Bytes body;
    body.reserve(samples.size() * 2);
    for (const int16_t sample : samples) {
        const auto bits = static_cast<uint16_t>(sample);
        body.push_back(static_cast<uint8_t>(bits & 0xFF));
        body.push_back(static_cast<uint8_t>(bits >> 8));
    }
    return timeline.Tag(TagSoundStreamBlock, body, true);
}

}  // namespace show::swf::writer
