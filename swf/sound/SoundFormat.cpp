// The sound tags' flags byte read into a format: the one place the bit layout
// of codec, rate, sample size and channels is known.
#include "swf/sound/SoundDecoding.h"

#include <array>

namespace show::swf::sound {

TSoundFormat ReadSoundFormat(uint8_t flags)
{
    static constexpr std::array<uint32_t, 4> RatesHz = {5512, 11025, 22050, 44100};
    TSoundFormat format;
    format.Codec = static_cast<TSoundCodec>(flags >> 4);
    format.RateHz = RatesHz[(flags >> 2) & 3];
    format.Is16Bit = (flags & 2) != 0;
    format.Stereo = (flags & 1) != 0;
    return format;
}

}  // namespace show::swf::sound
