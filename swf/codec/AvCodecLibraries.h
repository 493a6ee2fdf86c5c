// The file names the FFmpeg libraries load under, apart from their functions'
// table so that holders of a library (the renderer's video library) need not
// see the FFmpeg headers.
#pragma once

#include <string>

namespace show::swf {

// The libraries' file names (the FFmpeg generation the build's headers are).
struct TAvCodecLibraries {
    std::string Codec = "libavcodec.so.59";
    std::string Util = "libavutil.so.57";
};

}  // namespace show::swf
