// Resolving the FFmpeg function table: one loader for a given pair of library
// names, and the process's one-time table from the default names.
#include "swf/codec/AvCodecApi.h"

#include <optional>

#include "platform/RuntimeLibrary.h"

namespace show::swf {

bool LoadAvCodecApi(const TAvCodecLibraries& libraries, TAvCodecApi& api, std::string& error)
{
    TAvCodecApi loaded;
    const TLibrarySymbol utilSymbols[] = {
        {"av_frame_alloc", reinterpret_cast<void**>(&loaded.FrameAlloc)},
        {"av_frame_free", reinterpret_cast<void**>(&loaded.FrameFree)},
        {"av_frame_unref", reinterpret_cast<void**>(&loaded.FrameUnref)},
        {"av_frame_move_ref", reinterpret_cast<void**>(&loaded.FrameMoveRef)},
        {"av_mallocz", reinterpret_cast<void**>(&loaded.MallocZeroed)},
        {"av_channel_layout_default", reinterpret_cast<void**>(&loaded.DefaultChannelLayout)},
        {"av_log_set_level", reinterpret_cast<void**>(&loaded.SetLogLevel)},
    };
    const TLibrarySymbol codecSymbols[] = {
        {"avcodec_find_decoder", reinterpret_cast<void**>(&loaded.FindDecoder)},
        {"avcodec_alloc_context3", reinterpret_cast<void**>(&loaded.AllocContext)},
        {"avcodec_open2", reinterpret_cast<void**>(&loaded.Open)},
        {"avcodec_free_context", reinterpret_cast<void**>(&loaded.FreeContext)},
        {"avcodec_send_packet", reinterpret_cast<void**>(&loaded.SendPacket)},
        {"avcodec_receive_frame", reinterpret_cast<void**>(&loaded.ReceiveFrame)},
        {"avcodec_flush_buffers", reinterpret_cast<void**>(&loaded.FlushBuffers)},
        {"av_packet_alloc", reinterpret_cast<void**>(&loaded.PacketAlloc)},
        {"av_packet_free", reinterpret_cast<void**>(&loaded.PacketFree)},
    };
    if (!LoadLibrarySymbols(libraries.Util, utilSymbols, error)) return false;
    if (!LoadLibrarySymbols(libraries.Codec, codecSymbols, error)) return false;
    loaded.SetLogLevel(AV_LOG_QUIET);
    api = loaded;
    return true;
}

namespace {

std::optional<TAvCodecApi> LoadDefaultAvCodecApi()
{
    TAvCodecApi api;
    std::string error;
    if (!LoadAvCodecApi(TAvCodecLibraries{}, api, error)) return std::nullopt;
    return api;
}

}  // namespace

const TAvCodecApi* ProcessAvCodecApi()
{
    // A function-local static: initialised once, and safely when threads race.
    static const std::optional<TAvCodecApi> loaded = LoadDefaultAvCodecApi();
    return loaded ? &*loaded : nullptr;
}

}  // namespace show::swf
