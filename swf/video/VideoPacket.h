// What a video frame's codec packet says about itself before it is decoded:
// whether it starts a run of frames (a key frame: later frames depend on it,
// it depends on none) and the picture size its header gives. Read from the
// headers of each codec a movie can carry; pure functions over the bytes.
#pragma once

#include <cstdint>
#include <span>

namespace show::swf {

// DefineVideoStream's codec numbers.
enum class TVideoCodec : uint8_t {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
    H264 = 7,
};

enum class TVideoPacketKind : uint8_t {
    Key,       // decodes on its own
    Inter,     // needs the frames before it
    Config,    // H.264's decoder configuration, no picture
    Damaged,   // its header cannot be read
};

struct TVideoPacketInfo {
    TVideoPacketKind kind = TVideoPacketKind::Damaged;
    int width = 0, height = 0;  // pixels the header codes (0: not given)
};

TVideoPacketInfo ReadVideoPacketInfo(uint8_t codec, std::span<const uint8_t> payload);

}  // namespace show::swf
