// One FFmpeg decoder context a sound, its log silenced (its messages are
// pushed far below any level that prints), fed packets of whole codec blocks;
// its frames, of whichever sample layout it gives, become 16-bit samples.
#include "swf/sound/NellymoserSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/codec/AvCodecApi.h"

namespace show::swf::sound {
namespace {

constexpr std::size_t BlockBytes = 64;
constexpr std::size_t BlockSamples = 256;
constexpr std::size_t BlocksPerPacket = 64;
constexpr int QuietLogOffset = 1000;  // added to each message's level: beyond every level that prints

int16_t FromFloat(float value)
{
    if (!(value == value)) return 0;  // not a number
    return static_cast<int16_t>(std::clamp(std::lround(value * 32768.0f), -32768l, 32767l));
}

// The first channel's sample `i` of a decoded frame, as 16 bits.
int16_t SampleOf(const AVFrame& frame, int i)
{
    switch (static_cast<AVSampleFormat>(frame.format)) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: return FromFloat(reinterpret_cast<const float*>(frame.data[0])[i]);
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const int16_t*>(frame.data[0])[i];
    default: return 0;
    }
}

bool KnownSampleFormat(int format)
{
    return format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_S16 ||
           format == AV_SAMPLE_FMT_S16P;
}

class TNellymoserDecoder {
public:
    TNellymoserDecoder(const TAvCodecApi& api, uint32_t rateHz) : Api(api), RateHz(rateHz)
    {
        const AVCodec* codec = Api.FindDecoder(AV_CODEC_ID_NELLYMOSER);
        if (codec == nullptr) return;
        Context = Api.AllocContext(codec);
        Packet = Api.PacketAlloc();
        Frame = Api.FrameAlloc();
        if (Context == nullptr || Packet == nullptr || Frame == nullptr) {
            Release();
            return;
        }
        Context->log_level_offset = QuietLogOffset;
        Context->sample_rate = static_cast<int>(rateHz == 5512 ? 5512 : rateHz);
        Api.DefaultChannelLayout(&Context->ch_layout, 1);
        Context->block_align = static_cast<int>(BlockBytes);
        if (Api.Open(Context, codec, nullptr) < 0) Release();
    }
    ~TNellymoserDecoder() { Release(); }
    TNellymoserDecoder(const TNellymoserDecoder&) = delete;
    TNellymoserDecoder& operator=(const TNellymoserDecoder&) = delete;

    bool Ready() const { return Context != nullptr; }

    // Decodes the whole blocks of `bytes` (after any left from the last call),
    // keeping a partial last one; appends at most `maxFrames` samples to `sound`.
    void Decode(std::span<const uint8_t> bytes, std::size_t maxFrames, TNativeSound& sound)
    {
        sound.RateHz = RateHz;
        sound.Channels = 1;
        if (!Ready()) return;
        Pending.insert(Pending.end(), bytes.begin(), bytes.end());
        const std::size_t whole = Pending.size() / BlockBytes * BlockBytes;
        const std::size_t limit = sound.Samples.size() + std::min(maxFrames, whole / BlockBytes * BlockSamples);
        // A packet the decoder refuses for now is retried once its output is taken, not more.
        for (std::size_t at = 0, refused = 0; at < whole && sound.Samples.size() < limit && refused < 2;) {
            const std::size_t size = std::min(whole - at, BlocksPerPacket * BlockBytes);
            Packet->data = Pending.data() + at;
            Packet->size = static_cast<int>(size);
            const int sent = Api.SendPacket(Context, Packet);
            Packet->data = nullptr;
            Packet->size = 0;
            if (sent < 0 && sent != AVERROR(EAGAIN)) break;
            refused = sent < 0 ? refused + 1 : 0;
            if (sent >= 0) at += size;
            Receive(sound, limit);
        }
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(whole));
    }

private:
    void Receive(TNativeSound& sound, std::size_t limit)
    {
        // Each frame is at most one packet's samples; the count of frames is bounded by the packets.
        for (int round = 0; round < 2 * static_cast<int>(BlocksPerPacket); ++round) {
            if (Api.ReceiveFrame(Context, Frame) < 0) return;
            if (KnownSampleFormat(Frame->format))
                for (int i = 0; i < Frame->nb_samples && sound.Samples.size() < limit; ++i)
                    sound.Samples.push_back(SampleOf(*Frame, i));
        }
    }

    void Release()
    {
        if (Frame != nullptr) Api.FrameFree(&Frame);
        if (Packet != nullptr) Api.PacketFree(&Packet);
        if (Context != nullptr) Api.FreeContext(&Context);
    }

    const TAvCodecApi& Api;
    uint32_t RateHz;
    AVCodecContext* Context = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Frame = nullptr;
    std::vector<uint8_t> Pending;  // bytes of a codec block not yet whole
};

class TNellymoserStream final : public TNativeBlockDecoder {
public:
    TNellymoserStream(const TAvCodecApi& api, uint32_t rateHz) : Decoder(api, rateHz) {}

    bool Ready() const { return Decoder.Ready(); }

    TNativeSound DecodeBlock(std::span<const uint8_t> block) override
    {
        TNativeSound sound;
        Decoder.Decode(block, SIZE_MAX, sound);
        return sound;
    }

private:
    TNellymoserDecoder Decoder;
};

}  // namespace

uint32_t NellymoserRateHz(const TSoundFormat& format)
{
    switch (format.Codec) {
    case TSoundCodec::Nellymoser16k: return 16000;
    case TSoundCodec::Nellymoser8k: return 8000;
    default: return format.RateHz;
    }
}

TNativeSound DecodeNellymoser(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames)
{
    TNativeSound sound;
    const TAvCodecApi* api = ProcessAvCodecApi();
    if (api == nullptr) return sound;
    TNellymoserDecoder decoder(*api, NellymoserRateHz(format));
    decoder.Decode(data, maxFrames, sound);
    return sound;
}

std::unique_ptr<TNativeBlockDecoder> MakeNellymoserStreamDecoder(const TSoundFormat& format)
{
    const TAvCodecApi* api = ProcessAvCodecApi();
    if (api == nullptr) return nullptr;
    auto decoder = std::make_unique<TNellymoserStream>(*api, NellymoserRateHz(format));
    if (!decoder->Ready()) return nullptr;
    return decoder;
}

}  // namespace show::swf::sound
