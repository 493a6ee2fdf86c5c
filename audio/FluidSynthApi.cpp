/*
 * Binds FluidSynth at run time and picks a sound font from a fixed list of paths. The loader fills
 * a table of function pointers from the named library, and MIDI playback goes through that table.
 * Choosing a font needs no library, so the two steps may run in either order.
 */
#include "audio/FluidSynthApi.h"

#include <unistd.h>

#include "platform/RuntimeLibrary.h"

namespace show {

const std::vector<std::string>& SoundFontCandidates()
{
    // Built on the first call and kept afterwards, so the reference handed out stays good between
    // calls.
    static const std::vector<std::string> candidates = {
        "/usr/share/sounds/sf2/default-GM.sf2",  // the alternative the administrator chose
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",  // fluid-soundfont-gm
        "/usr/share/sounds/sf2/TimGM6mb.sf2",    // timgm6mb-soundfont
        "/usr/share/sounds/sf3/default-GM.sf3",
    };
    return candidates;
}

bool LoadFluidSynthApi(const std::string& library, TFluidSynthApi& api, std::string& error)
{
    // Symbols are resolved into a local table and copied out only at the end, so a failed load
    // leaves the caller's `api` as it was.
    TFluidSynthApi loaded;
    const TLibrarySymbol symbols[] = {
        {"new_fluid_settings", reinterpret_cast<void**>(&loaded.NewSettings)},
        {"delete_fluid_settings", reinterpret_cast<void**>(&loaded.DeleteSettings)},
        {"fluid_settings_setnum", reinterpret_cast<void**>(&loaded.SetNumber)},
        {"fluid_settings_setint", reinterpret_cast<void**>(&loaded.SetInteger)},
        {"fluid_settings_setstr", reinterpret_cast<void**>(&loaded.SetString)},
        {"new_fluid_synth", reinterpret_cast<void**>(&loaded.NewSynth)},
        {"delete_fluid_synth", reinterpret_cast<void**>(&loaded.DeleteSynth)},
        {"fluid_synth_sfload", reinterpret_cast<void**>(&loaded.LoadSoundFont)},
        {"fluid_synth_write_s16", reinterpret_cast<void**>(&loaded.WriteS16)},
        {"new_fluid_player", reinterpret_cast<void**>(&loaded.NewPlayer)},
        {"delete_fluid_player", reinterpret_cast<void**>(&loaded.DeletePlayer)},
        {"fluid_player_add_mem", reinterpret_cast<void**>(&loaded.PlayerAddMemory)},
        {"fluid_player_play", reinterpret_cast<void**>(&loaded.PlayerPlay)},
        {"fluid_player_stop", reinterpret_cast<void**>(&loaded.PlayerStop)},
        {"fluid_player_get_status", reinterpret_cast<void**>(&loaded.PlayerStatus)},
        {"fluid_set_log_function", reinterpret_cast<void**>(&loaded.SetLogFunction)},
    };
    if (!LoadLibrarySymbols(library, symbols, error)) return false;
    // No level of the library's log reaches standard error.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) loaded.SetLogFunction(level, nullptr, nullptr);
    api = loaded;
    return true;
}

std::string FindSoundFont(const std::vector<std::string>& candidates)
{
    // List order is preference: a later font is chosen only when each earlier one is missing or
    // unreadable by this process.
    for (const std::string& candidate : candidates)
        if (::access(candidate.c_str(), R_OK) == 0) return candidate;
    return {};
}

}  // namespace show
