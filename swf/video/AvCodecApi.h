// The libavcodec and libavutil functions video frames are decoded with,
// resolved at run time: the libraries load the first time a movie's video
// frame is drawn, never at start-up, and their log is silenced (the player
// prints nothing). Only the headers are used at build time.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "swf/video/VideoCodecLibrary.h"

#include <string>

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
    decltype(&::av_log_set_level) SetLogLevel = nullptr;
};

// Loads the libraries (kept for the process), resolves the table and silences
// the log. False, with `error` saying why, when it cannot.
bool LoadAvCodecApi(const TAvCodecLibraries& libraries, TAvCodecApi& api, std::string& error);

}  // namespace show::swf
