// One video stream's decoder: a libavcodec decoder for the stream's codec
// (Sorenson H.263, screen video 1 and 2, VP6 with and without alpha, H.264
// in AVC packets), fed one frame's packet at a time, its picture converted to
// the engine's image. Keeps libavcodec's types out of every other file.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <memory>
#include <span>

namespace show::swf {

struct TAvCodecApi;

struct TVideoDecoderSettings {
    uint8_t codec = 0;
    bool deblocking = true;  // false: the codec's loop filter is skipped
    int width = 0, height = 0;  // the stream's size: VP6's macroblock padding past it is cut off
};

class TVideoDecoder {
public:
    // Null when the codec is not one of the movie formats or the library cannot open it.
    static std::unique_ptr<TVideoDecoder> Open(const TAvCodecApi& api, const TVideoDecoderSettings& settings);
    ~TVideoDecoder();
    TVideoDecoder(const TVideoDecoder&) = delete;
    TVideoDecoder& operator=(const TVideoDecoder&) = delete;

    // Decodes one frame's packet (`key`: it starts a run of frames). True
    // when it gave a picture, which Picture then converts; false when it gave
    // none (a damaged packet, a configuration, a held-back frame): the last
    // picture stays.
    bool Decode(std::span<const uint8_t> payload, bool key);
    // The picture decoded last, converted into `picture`; false, `picture`
    // untouched, when there is none or its layout is not one the codecs give.
    bool Picture(Image& picture);
    // Forgets the frames decoded so far (before decoding from another key frame).
    void Reset();

private:
    struct TState;
    explicit TVideoDecoder(std::unique_ptr<TState> state);
    std::unique_ptr<TState> State;
};

}  // namespace show::swf
