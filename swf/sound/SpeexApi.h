// The libspeex functions the Speex decoder uses, resolved at run time the
// first time a Speex sound is decoded, once for the process.
#pragma once

#include <speex/speex.h>
#include <speex/speex_bits.h>

namespace show::swf::sound {

inline constexpr const char* SpeexLibrary = "libspeex.so.1";

struct TSpeexApi {
    decltype(&::speex_lib_get_mode) GetMode = nullptr;
    decltype(&::speex_decoder_init) DecoderInit = nullptr;
    decltype(&::speex_decoder_destroy) DecoderDestroy = nullptr;
    decltype(&::speex_decoder_ctl) DecoderControl = nullptr;
    decltype(&::speex_decode_int) DecodeInt = nullptr;
    decltype(&::speex_bits_set_bit_buffer) BitsSetBuffer = nullptr;
    decltype(&::speex_bits_remaining) BitsRemaining = nullptr;
    decltype(&::speex_bits_rewind) BitsRewind = nullptr;
    decltype(&::speex_bits_advance) BitsAdvance = nullptr;
};

// The loaded table, or null when the library (or one of its functions) is
// missing: Speex sounds are then silent.
const TSpeexApi* LoadedSpeex();

}  // namespace show::swf::sound
