// Decoding Speex data frame by frame: after a frame that ends inside a byte,
// the rest of that byte is skipped when it is the terminator padding (a zero
// bit, then ones); a terminator moves on to the next byte after where it
// began. Every step moves forward, so the bits bound the work. A damaged
// frame ends the data's decoding (the library reports each one on standard
// error, which nothing can turn off), and a stream damaged too often goes
// silent, so hostile data cannot flood the output.
#include "swf/sound/SpeexSound.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "swf/sound/SpeexApi.h"

namespace show::swf::sound {
namespace {

constexpr int MaxFrameSize = 640;
constexpr int MaxDamagedBlocks = 8;  // of a stream, before it goes silent
constexpr int DamagedFrame = -2;     // what the library's decoding returns for one

bool IsTerminatorPadding(std::span<const uint8_t> bytes, std::size_t bit)
{
    const std::size_t used = bit % 8;
    if (used == 0 || bit / 8 >= bytes.size()) return false;
    const unsigned rest = bytes[bit / 8] & (0xFFu >> used);  // the byte's bits from `bit` on
    return rest == (0xFFu >> (used + 1));                      // a zero, then ones to the byte's end
}

class TSpeexDecoder {
public:
    explicit TSpeexDecoder(const TSpeexApi& api) : Api(api)
    {
        State = Api.DecoderInit(Api.GetMode(SPEEX_MODEID_WB));
        if (State == nullptr) return;
        int enhance = 1;
        Api.DecoderControl(State, SPEEX_SET_ENH, &enhance);
        Api.DecoderControl(State, SPEEX_GET_FRAME_SIZE, &FrameSize);
        if (FrameSize <= 0 || FrameSize > MaxFrameSize) {
            Api.DecoderDestroy(State);
            State = nullptr;
        }
    }
    ~TSpeexDecoder()
    {
        if (State != nullptr) Api.DecoderDestroy(State);
    }
    TSpeexDecoder(const TSpeexDecoder&) = delete;
    TSpeexDecoder& operator=(const TSpeexDecoder&) = delete;

    bool Ready() const { return State != nullptr; }

    // Appends the frames of `bytes` to `sound`, at most `maxFrames` samples;
    // false when a damaged frame ended the decoding.
    bool Decode(std::span<const uint8_t> bytes, std::size_t maxFrames, TNativeSound& sound)
    {
        sound.RateHz = SpeexRateHz;
        sound.Channels = 1;
        if (!Ready() || bytes.empty()) return true;
        bytes = bytes.first(std::min<std::size_t>(bytes.size(), INT_MAX / 8));
        const std::size_t totalBits = bytes.size() * 8;
        // The reader reads our own copy, of any size (its own buffer would be
        // resized with a message for anything over two kilobytes).
        Buffer.assign(bytes.begin(), bytes.end());
        Api.BitsSetBuffer(&Bits, Buffer.data(), static_cast<int>(Buffer.size()));
        const std::size_t limit = sound.Samples.size() + maxFrames;
        std::array<spx_int16_t, MaxFrameSize> frame;
        // The smallest frame header is five bits.
        while (sound.Samples.size() < limit) {
            const int remaining = Api.BitsRemaining(&Bits);
            if (remaining < 5) break;
            const std::size_t start = totalBits - static_cast<std::size_t>(remaining);
            const int result = Api.DecodeInt(State, &Bits, frame.data());
            const int after = Api.BitsRemaining(&Bits);
            const std::size_t end = after < 0 ? totalBits : totalBits - static_cast<std::size_t>(after);
            if (result == 0 && after >= 0 && end > start) {
                const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(FrameSize), limit - sound.Samples.size());
                sound.Samples.insert(sound.Samples.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(take));
                if (IsTerminatorPadding(bytes, end)) SeekTo((end / 8 + 1) * 8, end);
                continue;
            }
            if (result == DamagedFrame) return false;
            // A terminator or a read past the end: on from the next byte.
            const std::size_t next = (start / 8 + 1) * 8;
            if (next + 5 > totalBits) break;
            SeekTo(next, after < 0 ? totalBits + 1 : end);
        }
        return true;
    }

private:
    // Moves the reader from `current` to `bit` (rewinding when it is past it).
    void SeekTo(std::size_t bit, std::size_t current)
    {
        if (current > bit) {
            Api.BitsRewind(&Bits);
            current = 0;
        }
        Api.BitsAdvance(&Bits, static_cast<int>(bit - current));
    }

    const TSpeexApi& Api;
    void* State = nullptr;
    SpeexBits Bits{};  // reads Buffer; owns nothing
    std::vector<uint8_t> Buffer;
    int FrameSize = 0;
};

class TSpeexStream final : public TNativeBlockDecoder {
public:
    explicit TSpeexStream(const TSpeexApi& api) : Decoder(api) {}

    bool Ready() const { return Decoder.Ready(); }

    TNativeSound DecodeBlock(std::span<const uint8_t> block) override
    {
        TNativeSound sound;
        if (DamagedBlocks >= MaxDamagedBlocks) return sound;
        // A frame of at most 640 samples takes five bits at the least.
        if (!Decoder.Decode(block, block.size() * 8 / 5 * MaxFrameSize, sound)) ++DamagedBlocks;
        return sound;
    }

private:
    TSpeexDecoder Decoder;
    int DamagedBlocks = 0;
};

}  // namespace

TNativeSound DecodeSpeex(const TSoundFormat&, std::span<const uint8_t> data, std::size_t maxFrames)
{
    TNativeSound sound;
    const TSpeexApi* api = LoadedSpeex();
    if (api == nullptr) return sound;
    TSpeexDecoder decoder(*api);
    decoder.Decode(data, maxFrames, sound);
    return sound;
}

std::unique_ptr<TNativeBlockDecoder> MakeSpeexStreamDecoder(const TSoundFormat&)
{
    const TSpeexApi* api = LoadedSpeex();
    if (api == nullptr) return nullptr;
    auto decoder = std::make_unique<TSpeexStream>(*api);
    if (!decoder->Ready()) return nullptr;
    return decoder;
}

}  // namespace show::swf::sound
