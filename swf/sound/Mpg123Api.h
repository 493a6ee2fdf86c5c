// The libmpg123 functions the MP3 decoder uses, resolved at run time: the
// library is loaded the first time an MP3 sound is decoded, never at
// start-up, and once for the process whatever thread asks first.
#pragma once

#include <mpg123.h>

namespace show::swf::sound {

inline constexpr const char* Mpg123Library = "libmpg123.so.0";

struct TMpg123Api {
    decltype(&::mpg123_init) Init = nullptr;
    decltype(&::mpg123_new) New = nullptr;
    decltype(&::mpg123_delete) Delete = nullptr;
    decltype(&::mpg123_param2) Param = nullptr;
    decltype(&::mpg123_format_none) FormatNone = nullptr;
    decltype(&::mpg123_format2) Format = nullptr;
    decltype(&::mpg123_open_feed) OpenFeed = nullptr;
    decltype(&::mpg123_feed) Feed = nullptr;
    decltype(&::mpg123_read) Read = nullptr;
    decltype(&::mpg123_getformat) GetFormat = nullptr;
};

// The loaded table, or null when the library (or one of its functions) is
// missing: MP3 sounds are then silent.
const TMpg123Api* LoadedMpg123();

}  // namespace show::swf::sound
