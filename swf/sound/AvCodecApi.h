// The FFmpeg functions the Nellymoser decoder uses (libavcodec and libavutil
// of the major versions whose headers it is built with), resolved at run time
// the first time such a sound is decoded, once for the process.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace show::swf::sound {

inline constexpr const char* AvCodecLibrary = "libavcodec.so.59";
inline constexpr const char* AvUtilLibrary = "libavutil.so.57";

struct TAvCodecApi {
    decltype(&::avcodec_find_decoder) FindDecoder = nullptr;
    decltype(&::avcodec_alloc_context3) AllocContext = nullptr;
    decltype(&::avcodec_open2) Open = nullptr;
    decltype(&::avcodec_free_context) FreeContext = nullptr;
    decltype(&::avcodec_send_packet) SendPacket = nullptr;
    decltype(&::avcodec_receive_frame) ReceiveFrame = nullptr;
    decltype(&::av_packet_alloc) AllocPacket = nullptr;
    decltype(&::av_packet_free) FreePacket = nullptr;
    decltype(&::av_frame_alloc) AllocFrame = nullptr;
    decltype(&::av_frame_free) FreeFrame = nullptr;
    decltype(&::av_channel_layout_default) DefaultChannelLayout = nullptr;
};

// The loaded table, or null when either library (or one of its functions) is
// missing: the sounds it decodes are then silent.
const TAvCodecApi* LoadedAvCodec();

}  // namespace show::swf::sound
