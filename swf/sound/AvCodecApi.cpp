// Loading libavcodec and libavutil once: the first caller resolves the table,
// every later one (on any thread) shares it or its absence.
#include "swf/sound/AvCodecApi.h"

#include <optional>
#include <string>

#include "platform/RuntimeLibrary.h"

namespace show::swf::sound {
namespace {

std::optional<TAvCodecApi> LoadAvCodec()
{
    TAvCodecApi api;
    const TLibrarySymbol utilSymbols[] = {
        {"av_frame_alloc", reinterpret_cast<void**>(&api.AllocFrame)},
        {"av_frame_free", reinterpret_cast<void**>(&api.FreeFrame)},
        {"av_channel_layout_default", reinterpret_cast<void**>(&api.DefaultChannelLayout)},
    };
    const TLibrarySymbol codecSymbols[] = {
        {"avcodec_find_decoder", reinterpret_cast<void**>(&api.FindDecoder)},
        {"avcodec_alloc_context3", reinterpret_cast<void**>(&api.AllocContext)},
        {"avcodec_open2", reinterpret_cast<void**>(&api.Open)},
        {"avcodec_free_context", reinterpret_cast<void**>(&api.FreeContext)},
        {"avcodec_send_packet", reinterpret_cast<void**>(&api.SendPacket)},
        {"avcodec_receive_frame", reinterpret_cast<void**>(&api.ReceiveFrame)},
        {"av_packet_alloc", reinterpret_cast<void**>(&api.AllocPacket)},
        {"av_packet_free", reinterpret_cast<void**>(&api.FreePacket)},
    };
    std::string error;
    if (!LoadLibrarySymbols(AvUtilLibrary, utilSymbols, error)) return std::nullopt;
    if (!LoadLibrarySymbols(AvCodecLibrary, codecSymbols, error)) return std::nullopt;
    return api;
}

}  // namespace

const TAvCodecApi* LoadedAvCodec()
{
    static const std::optional<TAvCodecApi> loaded = LoadAvCodec();
    return loaded ? &*loaded : nullptr;
}

}  // namespace show::swf::sound
