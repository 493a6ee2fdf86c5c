// One libmpg123 handle a sound: quiet, stereo 16-bit output at any rate the
// frames have, no gapless trimming (the tags say what to skip). The output of
// each feeding is bounded: by the caller's cap, and by what MPEG frames can
// hold (at most 1152 samples a frame, and a frame of any standard bit rate is
// never under 24 bytes; output beyond that is cut). A stream whose first frame
// reaches back into a reservoir it was cut from is fed primed (see
// Mp3StartPriming.h), and what the lead frame decodes to is dropped.
#include "swf/sound/Mp3Sound.h"

#include <algorithm>
#include <array>

#include "swf/sound/Mp3File.h"
#include "swf/sound/Mp3StartPriming.h"
#include "swf/sound/Mpg123Api.h"

namespace show::swf::sound {
namespace {

constexpr std::size_t MaxFramesPerByte = 1152 / 24 + 1;

class TMpg123Decoder {
public:
    explicit TMpg123Decoder(const TMpg123Api& api) : Api(api)
    {
        int error = MPG123_OK;
        Handle = Api.New(nullptr, &error);
        if (Handle == nullptr) return;
        const bool ready = Api.Param(Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0) == MPG123_OK &&
                           Api.Param(Handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0) == MPG123_OK &&
                           Api.FormatNone(Handle) == MPG123_OK &&
                           Api.Format(Handle, 0, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
                           Api.OpenFeed(Handle) == MPG123_OK;
        if (!ready) {
            Api.Delete(Handle);
            Handle = nullptr;
        }
    }
    ~TMpg123Decoder()
    {
        if (Handle != nullptr) Api.Delete(Handle);
    }
    TMpg123Decoder(const TMpg123Decoder&) = delete;
    TMpg123Decoder& operator=(const TMpg123Decoder&) = delete;

    bool Ready() const { return Handle != nullptr; }

    // Feeds `bytes` and appends what they complete (at most `maxFrames` frames) to `sound`.
    void Decode(std::span<const uint8_t> bytes, std::size_t maxFrames, TNativeSound& sound)
    {
        if (Handle == nullptr || bytes.empty()) return;
        std::size_t leadBytes = 0;
        if (!Fed) {
            Fed = true;
            if (!FeedPrimed(bytes, leadBytes)) return;
        } else if (Api.Feed(Handle, bytes.data(), bytes.size()) != MPG123_OK) {
            return;
        }
        const std::size_t firstNew = sound.Frames();
        const std::size_t wanted = maxFrames > SIZE_MAX - DropLeft ? SIZE_MAX : maxFrames + DropLeft;
        // What the decoder kept from earlier feedings is at most a frame and its reservoir.
        const std::size_t limit = std::min(wanted, (bytes.size() + leadBytes + HeldBytes) * MaxFramesPerByte);
        std::array<int16_t, 4608> buffer;
        std::size_t frames = 0;
        // Every round either gives samples or ends; the round count is bounded too.
        for (std::size_t round = 0; frames < limit && round < limit / 8 + 64; ++round) {
            std::size_t done = 0;
            const int result = Api.Read(Handle, buffer.data(), sizeof buffer, &done);
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                if (Api.GetFormat(Handle, &rate, &channels, &encoding) != MPG123_OK || channels != 2) break;
                if (RateHz == 0 && rate > 0 && rate <= static_cast<long>(MaxMp3RateHz)) RateHz = static_cast<uint32_t>(rate);
                continue;
            }
            if (RateHz == 0) break;  // samples before any format: nothing to play them at
            const std::size_t got = std::min(done / 4, limit - frames);
            sound.Samples.insert(sound.Samples.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(2 * got));
            frames += got;
            if (result != MPG123_OK) break;  // needs more, ended, or damaged
        }
        const std::size_t dropped = std::min(DropLeft, sound.Frames() - firstNew);
        const auto dropFrom = sound.Samples.begin() + static_cast<std::ptrdiff_t>(2 * firstNew);
        sound.Samples.erase(dropFrom, dropFrom + static_cast<std::ptrdiff_t>(2 * dropped));
        DropLeft -= dropped;
        if (RateHz != 0) {
            sound.RateHz = RateHz;
            sound.Channels = 2;
        }
    }

private:
    // The first feeding: primed when its first frame needs a reservoir from before it.
    bool FeedPrimed(std::span<const uint8_t> bytes, std::size_t& leadBytes)
    {
        const auto priming = PrimeMp3Start(bytes);
        if (!priming) return Api.Feed(Handle, bytes.data(), bytes.size()) == MPG123_OK;
        const auto rest = bytes.subspan(priming->FirstFrameStart.size());
        const bool fed = Api.Feed(Handle, priming->LeadFrame.data(), priming->LeadFrame.size()) == MPG123_OK &&
                         Api.Feed(Handle, priming->FirstFrameStart.data(), priming->FirstFrameStart.size()) == MPG123_OK &&
                         (rest.empty() || Api.Feed(Handle, rest.data(), rest.size()) == MPG123_OK);
        leadBytes = priming->LeadFrame.size();
        DropLeft = priming->LeadSamples;
        return fed;
    }

    const TMpg123Api& Api;
    mpg123_handle* Handle = nullptr;
    bool Fed = false;
    std::size_t DropLeft = 0;  // of the lead frame's samples, still to drop
    uint32_t RateHz = 0;  // the first format's; a damaged stream's later changes play at it
    static constexpr std::size_t HeldBytes = 4096;
};

uint16_t ReadU16(std::span<const uint8_t> bytes, std::size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

class TMp3StreamDecoder final : public TNativeBlockDecoder {
public:
    explicit TMp3StreamDecoder(const TMpg123Api& api) : Decoder(api) {}

    bool Ready() const { return Decoder.Ready(); }

    TNativeSound DecodeBlock(std::span<const uint8_t> block) override
    {
        TNativeSound sound;
        // The block's sample count and seek samples come first. The frames say
        // how much they hold; the seek samples of the block the stream starts
        // at are where in its frames the sound begins.
        if (block.size() <= 4) return sound;
        if (!Started) {
            const auto seek = static_cast<int16_t>(ReadU16(block, 2));
            SkipLeft = seek > 0 ? static_cast<std::size_t>(seek) : 0;
            Started = true;
        }
        Decoder.Decode(block.subspan(4), SIZE_MAX, sound);
        const std::size_t skipped = std::min(SkipLeft, sound.Frames());
        sound.Samples.erase(sound.Samples.begin(), sound.Samples.begin() + static_cast<std::ptrdiff_t>(2 * skipped));
        SkipLeft -= skipped;
        return sound;
    }

private:
    TMpg123Decoder Decoder;
    bool Started = false;
    std::size_t SkipLeft = 0;  // of the first block's seek samples, still to drop
};

}  // namespace

TNativeSound DecodeMp3(const TSoundFormat&, std::span<const uint8_t> data, std::size_t maxFrames)
{
    TNativeSound sound;
    const TMpg123Api* api = LoadedMpg123();
    if (api == nullptr || data.size() <= 2) return sound;
    const auto seek = static_cast<int16_t>(ReadU16(data, 0));
    const std::size_t skip = seek > 0 ? static_cast<std::size_t>(seek) : 0;
    TMpg123Decoder decoder(*api);
    if (!decoder.Ready()) return sound;
    decoder.Decode(data.subspan(2), maxFrames + skip, sound);
    const std::size_t skipped = std::min(skip, sound.Frames());
    sound.Samples.erase(sound.Samples.begin(), sound.Samples.begin() + static_cast<std::ptrdiff_t>(2 * skipped));
    return sound;
}

TNativeSound DecodeWholeMp3File(std::span<const uint8_t> file, std::size_t maxFrames)
{
    TNativeSound sound;
    const TMpg123Api* api = LoadedMpg123();
    if (api == nullptr) return sound;
    // Fed from its first frame (past an ID3v2 tag), so that a file cut out of a longer sound is primed too.
    const auto info = ReadMp3FileInfo(file);
    const auto frames = info && info->HasId3 && info->FramesOffset < file.size() ? file.subspan(info->FramesOffset) : file;
    TMpg123Decoder decoder(*api);
    if (decoder.Ready()) decoder.Decode(frames, maxFrames, sound);
    return sound;
}

std::unique_ptr<TNativeBlockDecoder> MakeMp3StreamDecoder(const TSoundFormat&)
{
    const TMpg123Api* api = LoadedMpg123();
    if (api == nullptr) return nullptr;
    auto decoder = std::make_unique<TMp3StreamDecoder>(*api);
    if (!decoder->Ready()) return nullptr;
    return decoder;
}

}  // namespace show::swf::sound
