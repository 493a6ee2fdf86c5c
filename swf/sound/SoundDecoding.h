// Turning a movie's sound data into the one format the player mixes (16-bit
// stereo at 44.1 kHz, audio/AudioFormat.h): every format a SWF can hold, each
// resampled to the output's rate. An event sound (DefineSound) is decoded
// whole; a stream sound (SoundStreamHead + SoundStreamBlock) block by block,
// keeping what a format carries from one block to the next. Damaged data gives
// what could be decoded before the damage, never more than the data can hold.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace show::swf::sound {

// The format numbers of the sound tags' four-bit field.
enum class TSoundCodec : uint8_t {
    PcmNative = 0,  // uncompressed in the file's own (little-endian) order
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

struct TSoundFormat {
    TSoundCodec Codec = TSoundCodec::PcmNative;
    uint32_t RateHz = 5512;  // 5512, 11025, 22050 or 44100 as the two-bit field says
    bool Is16Bit = true;
    bool Stereo = false;
};

// The format of the sound tags' flags byte: codec (4 bits), rate (2), 16-bit (1), stereo (1).
TSoundFormat ReadSoundFormat(uint8_t flags);

// Interleaved left, right samples at 44.1 kHz.
using TSamples = std::vector<int16_t>;

// A DefineSound's data (after its flags and sample count): `sampleCount` is
// the count the tag gives, at the sound's own rate, and the sound lasts that
// long (data short of it is completed with silence, to twice what the data
// holds at most). MP3 data starts with its two-byte seek samples, as the tag
// stores it.
TSamples DecodeEventSound(const TSoundFormat& format, uint32_t sampleCount, std::span<const uint8_t> data);

// A whole MP3 file, as a movie loads one into a Sound: its ID3 tags and an
// encoder's information frame give no sound. At most ten minutes.
TSamples DecodeMp3File(std::span<const uint8_t> file);

// A stream sound, fed its SoundStreamBlocks' bodies in order (MP3 blocks with
// their sample count and seek samples first, as stored).
class TStreamSoundDecoder {
public:
    virtual ~TStreamSoundDecoder() = default;
    virtual TSamples DecodeBlock(std::span<const uint8_t> block) = 0;
};

// The decoder of a SoundStreamHead's stream format; null for a format nothing
// here decodes (the stream is then silent).
std::unique_ptr<TStreamSoundDecoder> MakeStreamSoundDecoder(const TSoundFormat& format);

}  // namespace show::swf::sound
