// Loading libspeex once: the first caller resolves the table, every later one
// (on any thread) shares it or its absence.
#include "swf/sound/SpeexApi.h"

#include <optional>
#include <string>

#include "platform/RuntimeLibrary.h"

namespace show::swf::sound {
namespace {

std::optional<TSpeexApi> LoadSpeex()
{
    TSpeexApi api;
    // Each row ties an exported name to the field that receives its address. The casts erase the
    // function types, so the compiler cannot catch a name paired with the wrong field.
    const TLibrarySymbol symbols[] = {
        {"speex_lib_get_mode", reinterpret_cast<void**>(&api.GetMode)},
        {"speex_decoder_init", reinterpret_cast<void**>(&api.DecoderInit)},
        {"speex_decoder_destroy", reinterpret_cast<void**>(&api.DecoderDestroy)},
        {"speex_decoder_ctl", reinterpret_cast<void**>(&api.DecoderControl)},
        {"speex_decode_int", reinterpret_cast<void**>(&api.DecodeInt)},
        {"speex_bits_set_bit_buffer", reinterpret_cast<void**>(&api.BitsSetBuffer)},
        {"speex_bits_remaining", reinterpret_cast<void**>(&api.BitsRemaining)},
        {"speex_bits_rewind", reinterpret_cast<void**>(&api.BitsRewind)},
        {"speex_bits_advance", reinterpret_cast<void**>(&api.BitsAdvance)},
    };
    std::string error;
    // The reason in `error` is dropped here, so callers learn only that there is no table.
    if (!LoadLibrarySymbols(SpeexLibrary, symbols, error)) return std::nullopt;
    return api;
}

}  // namespace

const TSpeexApi* LoadedSpeex()
{
    static const std::optional<TSpeexApi> loaded = LoadSpeex();
    // The pointer leads into the static object, so it outlives the decoders that keep a reference
    // to the table; callers must not free it.
    return loaded ? &*loaded : nullptr;
}

}  // namespace show::swf::sound
