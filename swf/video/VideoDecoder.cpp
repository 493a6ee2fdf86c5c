/*
 * Feeds a stream's packets to libavcodec and keeps the newest picture for conversion. Open looks
 * up the codec number and allocates the packet and frames; an H.264 decoder has no context until
 * Decode meets a configuration packet, while the other codecs open at once. Decode pads a packet,
 * sends it and moves each picture that comes out into Last, which Picture converts by its layout.
 * Reset drops the codec's own history but leaves Last alone, so that picture can still be
 * converted.
 */
#include "swf/video/VideoDecoder.h"

#include "swf/codec/AvCodecApi.h"
#include "swf/video/VideoPacket.h"
#include "swf/video/VideoPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace show::swf {
namespace {

struct TCodecEntry {
    TVideoCodec codec;
    AVCodecID id;
};

constexpr TCodecEntry Codecs[] = {
    {TVideoCodec::SorensonH263, AV_CODEC_ID_FLV1}, {TVideoCodec::ScreenVideo, AV_CODEC_ID_FLASHSV},
    {TVideoCodec::Vp6, AV_CODEC_ID_VP6F},          {TVideoCodec::Vp6Alpha, AV_CODEC_ID_VP6A},
    {TVideoCodec::ScreenVideo2, AV_CODEC_ID_FLASHSV2}, {TVideoCodec::H264, AV_CODEC_ID_H264},
};

enum class TLayout : uint8_t { Yuv, YuvAlpha, Bgr };

// Ties a libavcodec pixel format to the conversion it needs. The chroma shifts turn a pixel's
// column and row into its chroma sample's: 4:2:2 halves the columns only, hence 1 and 0.
struct TFormatEntry {
    AVPixelFormat format;
    TLayout layout;
    int chromaShiftX, chromaShiftY;
};

// The picture layouts the movie codecs decode to.
constexpr TFormatEntry Formats[] = {
    {AV_PIX_FMT_YUV420P, TLayout::Yuv, 1, 1},  {AV_PIX_FMT_YUVJ420P, TLayout::Yuv, 1, 1},
    {AV_PIX_FMT_YUV422P, TLayout::Yuv, 1, 0},  {AV_PIX_FMT_YUVJ422P, TLayout::Yuv, 1, 0},
    {AV_PIX_FMT_YUV444P, TLayout::Yuv, 0, 0},  {AV_PIX_FMT_YUVJ444P, TLayout::Yuv, 0, 0},
    {AV_PIX_FMT_YUVA420P, TLayout::YuvAlpha, 1, 1}, {AV_PIX_FMT_BGR24, TLayout::Bgr, 0, 0},
};

// H.264's AVC packet: a type byte and a 24-bit composition time before the data.
constexpr size_t AvcPacketHeader = 4;

}  // namespace

// The libavcodec objects are owned as raw pointers. The destructor's body frees them while the Api
// member still exists, and Close skips null ones, so a state that Open abandons halfway is
// released too.
struct TVideoDecoder::TState {
    // A copy: the decoder may outlive the renderer whose library loaded it
    // (the functions stay, as a loaded library is never unloaded).
    TAvCodecApi Api;
    TVideoDecoderSettings Settings;
    AVCodecID Id = AV_CODEC_ID_NONE;
    AVCodecContext* Context = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Frame = nullptr;
    AVFrame* Last = nullptr;  // the picture decoded last
    std::vector<uint8_t> Padded;  // the packet with the zero padding the decoders read ahead into

    ~TState() { Close(); }

    void Close()
    {
        if (Context) Api.FreeContext(&Context);
        if (Packet) Api.PacketFree(&Packet);
        if (Frame) Api.FrameFree(&Frame);
        if (Last) Api.FrameFree(&Last);
    }

    // Opens the codec; `config` is H.264's decoder configuration record.
    bool OpenCodec(std::span<const uint8_t> config)
    {
        if (Context) Api.FreeContext(&Context);
        const AVCodec* codec = Api.FindDecoder(Id);
        if (!codec) return false;
        Context = Api.AllocContext(codec);
        if (!Context) return false;
        // Frame threading would hold pictures back by a frame for each extra thread.
        Context->thread_count = 1;
        if (!Settings.deblocking) Context->skip_loop_filter = AVDISCARD_ALL;
        if (!config.empty()) {
            // Freeing the context frees extradata too, so it has to come from the library's own
            // allocator. The zeroed tail is the padding libavcodec requires after the record.
            Context->extradata = static_cast<uint8_t*>(Api.MallocZeroed(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!Context->extradata) return false;
            std::memcpy(Context->extradata, config.data(), config.size());
            Context->extradata_size = static_cast<int>(config.size());
        }
        if (Api.Open(Context, codec, nullptr) < 0) {
            Api.FreeContext(&Context);
            return false;
        }
        return true;
    }

    bool ConvertLast(Image& picture) const
    {
        const AVFrame* frame = Last;
        // Last is allocated without buffers, so a null first plane means nothing has been decoded
        // yet.
        if (!frame || !frame->data[0]) return false;
        const auto format = std::find_if(std::begin(Formats), std::end(Formats), [frame](const TFormatEntry& entry) {
            return entry.format == static_cast<AVPixelFormat>(frame->format);
        });
        if (format == std::end(Formats) || frame->width <= 0 || frame->height <= 0) return false;
        int width = frame->width, height = frame->height;
        // VP6 codes whole macroblocks: the rows and columns past the stream's size are padding.
        if (Id == AV_CODEC_ID_VP6F || Id == AV_CODEC_ID_VP6A) {
            // Only an excess under one macroblock is cut: a stream 120 high decoded as 128 gives
            // 120, while 160 against 120 is kept as decoded. A stream size of 0 cuts nothing.
            if (Settings.width > 0 && width > Settings.width && width - Settings.width < 16) width = Settings.width;
            if (Settings.height > 0 && height > Settings.height && height - Settings.height < 16) height = Settings.height;
        }
        if (format->layout == TLayout::Bgr) {
            ConvertBgrPicture(width, height, {frame->data[0], frame->linesize[0]}, picture);
            return true;
        }
        TYuvPlanes planes;
        planes.width = width;
        planes.height = height;
        planes.chromaShiftX = format->chromaShiftX;
        planes.chromaShiftY = format->chromaShiftY;
        planes.y = {frame->data[0], frame->linesize[0]};
        planes.u = {frame->data[1], frame->linesize[1]};
        planes.v = {frame->data[2], frame->linesize[2]};
        if (format->layout == TLayout::YuvAlpha) planes.alpha = {frame->data[3], frame->linesize[3]};
        ConvertYuvPicture(planes, picture);
        return true;
    }
};

TVideoDecoder::TVideoDecoder(std::unique_ptr<TState> state) : State(std::move(state)) {}
TVideoDecoder::~TVideoDecoder() = default;

std::unique_ptr<TVideoDecoder> TVideoDecoder::Open(const TAvCodecApi& api, const TVideoDecoderSettings& settings)
{
    const auto entry = std::find_if(std::begin(Codecs), std::end(Codecs), [&settings](const TCodecEntry& codec) {
        return static_cast<uint8_t>(codec.codec) == settings.codec;
    });
    if (entry == std::end(Codecs)) return nullptr;
    auto state = std::make_unique<TState>();
    state->Api = api;
    state->Settings = settings;
    state->Id = entry->id;
    state->Packet = api.PacketAlloc();
    state->Frame = api.FrameAlloc();
    state->Last = api.FrameAlloc();
    if (!state->Packet || !state->Frame || !state->Last) return nullptr;
    // H.264 opens when its configuration comes; the others now.
    if (entry->id != AV_CODEC_ID_H264 && !state->OpenCodec({})) return nullptr;
    return std::unique_ptr<TVideoDecoder>(new TVideoDecoder(std::move(state)));
}

bool TVideoDecoder::Decode(std::span<const uint8_t> payload, bool key)
{
    TState& state = *State;
    if (state.Id == AV_CODEC_ID_H264) {
        if (payload.size() < AvcPacketHeader) return false;
        // Type 0 carries the configuration after the 4-byte header: a 40-byte packet opens the
        // codec with 36 bytes. It gives no picture, hence false even when the codec opened.
        if (payload[0] == 0) {
            state.OpenCodec(payload.subspan(AvcPacketHeader));
            return false;
        }
        if (payload[0] != 1) return false;
        payload = payload.subspan(AvcPacketHeader);
    }
    // Without a context, an H.264 picture came before its configuration or the codec refused that
    // one. The size limit keeps the cast to int below in range.
    if (!state.Context || payload.empty() || payload.size() > (1u << 30)) return false;
    state.Padded.assign(payload.begin(), payload.end());
    state.Padded.resize(payload.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    AVPacket& packet = *state.Packet;
    packet.data = state.Padded.data();
    packet.size = static_cast<int>(payload.size());
    packet.flags = key ? AV_PKT_FLAG_KEY : 0;
    const int sent = state.Api.SendPacket(state.Context, &packet);
    // The packet only borrows Padded, which the next call may reallocate, so the pointer is not
    // kept past the send.
    packet.data = nullptr;
    packet.size = 0;
    if (sent < 0) return false;
    bool pictured = false;
    // One packet gives at most a picture or two; more is a damaged stream.
    for (int taken = 0; taken < 4; ++taken) {
        if (state.Api.ReceiveFrame(state.Context, state.Frame) < 0) break;
        // Last must be emptied first, as moving a reference over one still held would leak its
        // buffers. This happens only once a frame was received, so a packet without a picture
        // leaves the previous one.
        state.Api.FrameUnref(state.Last);
        state.Api.FrameMoveRef(state.Last, state.Frame);
        pictured = true;
    }
    return pictured;
}

bool TVideoDecoder::Picture(Image& picture)
{
    return State->ConvertLast(picture);
}

void TVideoDecoder::Reset()
{
    if (State->Context) State->Api.FlushBuffers(State->Context);
}

}  // namespace show::swf
