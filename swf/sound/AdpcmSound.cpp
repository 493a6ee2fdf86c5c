// SWF ADPCM: each code's top bit is its sign and the rest its magnitude in
// units of the current step; the step walks a table of 89 sizes, moved by an
// amount per magnitude that depends on the code size. Bits are read from the
// most significant end of each byte, with no alignment between packets.
#include "swf/sound/AdpcmSound.h"

#include <algorithm>
#include <array>

namespace show::swf::sound {
namespace {

constexpr std::array<int, 89> StepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How the step index moves for each magnitude, by code size (2 to 5 bits).
constexpr std::array<int, 2> IndexMoves2 = {-1, 2};
constexpr std::array<int, 4> IndexMoves3 = {-1, -1, 2, 4};
constexpr std::array<int, 8> IndexMoves4 = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::array<int, 16> IndexMoves5 = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr std::array<std::span<const int>, 4> IndexMovesBySize = {IndexMoves2, IndexMoves3, IndexMoves4,
                                                                  IndexMoves5};

constexpr std::size_t SamplesPerPacket = 4096;

class TBitReader {
public:
    explicit TBitReader(std::span<const uint8_t> data) : Data(data) {}

    std::size_t BitsLeft() const { return Data.size() * 8 - Position; }

    // `count` bits (at most 16), most significant first; the caller checks BitsLeft.
    uint32_t Read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++Position)
            value = (value << 1) | ((Data[Position / 8] >> (7 - Position % 8)) & 1u);
        return value;
    }

private:
    std::span<const uint8_t> Data;
    std::size_t Position = 0;
};

struct TChannelState {
    int Predicted = 0;
    int StepIndex = 0;
};

int16_t DecodeCode(TChannelState& state, uint32_t code, int codeBits, std::span<const int> indexMoves)
{
    const uint32_t signBit = 1u << (codeBits - 1);
    const uint32_t magnitude = code & (signBit - 1);
    // The magnitude's bits each add a halving share of the step, plus half of
    // the smallest share so that a zero magnitude still moves.
    int step = StepSizes[static_cast<std::size_t>(state.StepIndex)];
    int difference = step >> (codeBits - 1);
    for (uint32_t bit = signBit >> 1; bit != 0; bit >>= 1, step >>= 1)
        if (magnitude & bit) difference += step;
    state.Predicted = std::clamp(state.Predicted + ((code & signBit) ? -difference : difference), -32768, 32767);
    state.StepIndex = std::clamp(state.StepIndex + indexMoves[magnitude], 0, static_cast<int>(StepSizes.size()) - 1);
    return static_cast<int16_t>(state.Predicted);
}

}  // namespace

TNativeSound DecodeAdpcm(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames)
{
    TNativeSound sound;
    sound.RateHz = format.RateHz;
    sound.Channels = format.Stereo ? 2 : 1;
    const std::size_t channels = static_cast<std::size_t>(sound.Channels);
    TBitReader bits(data);
    if (bits.BitsLeft() < 2) return sound;
    const int codeBits = static_cast<int>(bits.Read(2)) + 2;
    const std::span<const int> indexMoves = IndexMovesBySize[static_cast<std::size_t>(codeBits - 2)];
    const std::size_t headerBits = 22 * channels;
    const std::size_t frameBits = static_cast<std::size_t>(codeBits) * channels;
    // Never more frames than the bits can hold (each packet's header counts for a frame).
    sound.Samples.reserve(std::min(maxFrames, bits.BitsLeft() / frameBits + 1) * channels);

    std::array<TChannelState, 2> states;
    std::size_t frames = 0;
    while (frames < maxFrames && bits.BitsLeft() >= headerBits) {
        for (std::size_t c = 0; c < channels; ++c) {
            states[c].Predicted = static_cast<int16_t>(bits.Read(16));
            states[c].StepIndex = static_cast<int>(bits.Read(6));
            if (states[c].StepIndex >= static_cast<int>(StepSizes.size()))
                states[c].StepIndex = static_cast<int>(StepSizes.size()) - 1;
            sound.Samples.push_back(static_cast<int16_t>(states[c].Predicted));
        }
        ++frames;
        for (std::size_t i = 1; i < SamplesPerPacket && frames < maxFrames && bits.BitsLeft() >= frameBits; ++i) {
            for (std::size_t c = 0; c < channels; ++c)
                sound.Samples.push_back(DecodeCode(states[c], bits.Read(codeBits), codeBits, indexMoves));
            ++frames;
        }
    }
    return sound;
}

}  // namespace show::swf::sound
