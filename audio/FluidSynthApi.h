// The FluidSynth functions the MIDI songs use, resolved at run time: the
// library is loaded the first time a MIDI song plays, never at start-up, and
// its log is silenced (the player prints nothing). With it, the General MIDI
// sound font the system provides.
#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace show {

inline constexpr const char* FluidSynthLibrary = "libfluidsynth.so.3";

struct TFluidSynthApi {
    decltype(&::new_fluid_settings) NewSettings = nullptr;
    decltype(&::delete_fluid_settings) DeleteSettings = nullptr;
    decltype(&::fluid_settings_setnum) SetNumber = nullptr;
    decltype(&::fluid_settings_setint) SetInteger = nullptr;
    decltype(&::fluid_settings_setstr) SetString = nullptr;
    decltype(&::new_fluid_synth) NewSynth = nullptr;
    decltype(&::delete_fluid_synth) DeleteSynth = nullptr;
    decltype(&::fluid_synth_sfload) LoadSoundFont = nullptr;
    decltype(&::fluid_synth_write_s16) WriteS16 = nullptr;
    decltype(&::new_fluid_player) NewPlayer = nullptr;
    decltype(&::delete_fluid_player) DeletePlayer = nullptr;
    decltype(&::fluid_player_add_mem) PlayerAddMemory = nullptr;
    decltype(&::fluid_player_play) PlayerPlay = nullptr;
    decltype(&::fluid_player_stop) PlayerStop = nullptr;
    decltype(&::fluid_player_get_status) PlayerStatus = nullptr;
    decltype(&::fluid_set_log_function) SetLogFunction = nullptr;
};

// Where a General MIDI sound font may be, best first: the system's chosen
// default, then the fonts Debian packages.
const std::vector<std::string>& SoundFontCandidates();

// Loads `library` (kept for the process), resolves the table and silences its
// log. False, with `error` saying why, when it cannot.
bool LoadFluidSynthApi(const std::string& library, TFluidSynthApi& api, std::string& error);

// The first of `candidates` that is a readable file; empty when none is.
std::string FindSoundFont(const std::vector<std::string>& candidates);

}  // namespace show
