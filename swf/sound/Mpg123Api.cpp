// Loading libmpg123 once: the first caller resolves the table, every later one
// (on any thread) shares it or its absence.
#include "swf/sound/Mpg123Api.h"

#include <optional>
#include <string>

#include "platform/RuntimeLibrary.h"

namespace show::swf::sound {
namespace {

// Resolves the libmpg123 functions by name into a table and initialises the library; if either
// step fails the result is empty, which LoadedMpg123 keeps and hands out as null.
std::optional<TMpg123Api> LoadMpg123()
{
    TMpg123Api api;
    // The casts drop type checking, so each name must match the function whose type its slot was
    // declared with.
    const TLibrarySymbol symbols[] = {
        {"mpg123_init", reinterpret_cast<void**>(&api.Init)},
        {"mpg123_new", reinterpret_cast<void**>(&api.New)},
        {"mpg123_delete", reinterpret_cast<void**>(&api.Delete)},
        {"mpg123_param2", reinterpret_cast<void**>(&api.Param)},
        {"mpg123_format_none", reinterpret_cast<void**>(&api.FormatNone)},
        {"mpg123_format2", reinterpret_cast<void**>(&api.Format)},
        {"mpg123_open_feed", reinterpret_cast<void**>(&api.OpenFeed)},
        {"mpg123_feed", reinterpret_cast<void**>(&api.Feed)},
        {"mpg123_read", reinterpret_cast<void**>(&api.Read)},
        {"mpg123_getformat", reinterpret_cast<void**>(&api.GetFormat)},
    };
    std::string error;
    if (!LoadLibrarySymbols(Mpg123Library, symbols, error)) return std::nullopt;
    // Init is itself one of the resolved pointers, so this can only follow a successful load.
    if (api.Init() != MPG123_OK) return std::nullopt;
    return api;
}

}  // namespace

const TMpg123Api* LoadedMpg123()
{
    static const std::optional<TMpg123Api> loaded = LoadMpg123();
    // Points into the static, so decoders may keep a reference to the table.
    return loaded ? &*loaded : nullptr;
}

}  // namespace show::swf::sound
