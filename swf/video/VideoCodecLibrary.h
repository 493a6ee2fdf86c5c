// The decoding library as a renderer holds it: loaded the first time a video
// frame is to be drawn (never before, so a movie without video never pays for
// it), and remembered as missing when it cannot be, so the video shows nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "swf/codec/AvCodecLibraries.h"

namespace show::swf {

struct TAvCodecApi;

class TVideoCodecLibrary {
public:
    explicit TVideoCodecLibrary(TAvCodecLibraries libraries = {});
    ~TVideoCodecLibrary();
    TVideoCodecLibrary(const TVideoCodecLibrary&) = delete;
    TVideoCodecLibrary& operator=(const TVideoCodecLibrary&) = delete;

    // The functions, loading them on the first call; null when the library is missing.
    const TAvCodecApi* Api();
    bool Loaded() const { return State == TState::Loaded; }
    bool Tried() const { return State != TState::NotTried; }
    const std::string& Error() const { return LoadError; }

private:
    enum class TState : uint8_t { NotTried, Loaded, Missing };
    TAvCodecLibraries Libraries;
    TState State = TState::NotTried;
    std::unique_ptr<TAvCodecApi> Functions;
    std::string LoadError;
};

}  // namespace show::swf
