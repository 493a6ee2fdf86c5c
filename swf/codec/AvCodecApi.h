// The libavcodec and libavutil functions the movie decoders use (video frames
// and Nellymoser sound), resolved at run time: the libraries load the first
// time a movie needs one of those decoders, never at start-up, and their log
// is silenced (the player prints nothing). Only the headers are used at build
// time, and they fix the FFmpeg generation the library names carry.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <string>

#include "swf/codec/AvCodecLibraries.h"

namespace show::swf {

struct TAvCodecApi {
    decltype(&::avcodec_find_decoder) FindDecoder = nullptr;
    decltype(&::avcodec_alloc_context3) AllocContext = nullptr;
    decltype(&::avcodec_open2) Open = nullptr;
    decltype(&::avcodec_free_context) FreeContext = nullptr;
    decltype(&::avcodec_send_packet) SendPacket = nullptr;
    decltype(&::avcodec_receive_frame) ReceiveFrame = nullptr;
    decltype(&::avcodec_flush_buffers) FlushBuffers = nullptr;
    decltype(&::av_packet_alloc) PacketAlloc = nullptr;
    decltype(&::av_packet_free) PacketFree = nullptr;
    decltype(&::av_frame_alloc) FrameAlloc = nullptr;
    decltype(&::av_frame_free) FrameFree = nullptr;
    decltype(&::av_frame_unref) FrameUnref = nullptr;
    decltype(&::av_frame_move_ref) FrameMoveRef = nullptr;
    decltype(&::av_mallocz) MallocZeroed = nullptr;
    decltype(&::av_channel_layout_default) DefaultChannelLayout = nullptr;
    decltype(&::av_log_set_level) SetLogLevel = nullptr;
};

// Loads the libraries (kept for the process), resolves the table and silences
// the log. False, with `error` saying why, when it cannot.
bool LoadAvCodecApi(const TAvCodecLibraries& libraries, TAvCodecApi& api, std::string& error);

// The table loaded from the default libraries once for the process: the first
// caller (on any thread) resolves it, every later one shares it or its absence
// (null when a library or one of its functions is missing).
const TAvCodecApi* ProcessAvCodecApi();

}  // namespace show::swf
