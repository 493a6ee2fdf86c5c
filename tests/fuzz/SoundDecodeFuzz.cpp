// Fuzz target for a movie's sound data as the decoders take it: the first byte
// is a sound tag's format byte, the next four a sample count, the next one the
// size of the stream blocks to cut the rest into. Any bytes must neither crash
// nor read outside the buffer, and the output must stay whole stereo frames
// within the decoders' bounds: an event sound ten minutes at most, a stream
// block no more than its bytes can hold.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "swf/sound/SoundDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace show::swf::sound;
    if (size < 6) return 0;
    const TSoundFormat format = ReadSoundFormat(data[0]);
    const uint32_t sampleCount = data[1] | data[2] << 8 | data[3] << 16 | static_cast<uint32_t>(data[4]) << 24;
    const std::size_t blockSize = 1 + data[5] * 16u;
    const std::span<const uint8_t> body(data + 6, size - 6);

    const TSamples event = DecodeEventSound(format, sampleCount, body);
    if (event.size() % 2 != 0 || event.size() > 2u * 44100 * 600) std::abort();

    if (const auto stream = MakeStreamSoundDecoder(format)) {
        for (std::size_t at = 0; at < body.size(); at += blockSize) {
            const std::span<const uint8_t> block = body.subspan(at, std::min(blockSize, body.size() - at));
            const TSamples out = stream->DecodeBlock(block);
            // At most 1152 samples an MPEG frame of 24 bytes, or 320 for five bits of Speex, eight times over.
            if (out.size() % 2 != 0 || out.size() > 2 * 8 * (block.size() * 8 / 5 * 640 + 4096)) std::abort();
        }
    }
    return 0;
}
