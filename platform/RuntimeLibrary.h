// Libraries the programs load at run time instead of linking them (the media
// engine, the sound server's client, the synthesizer), so that a start never
// pays for them: a library is loaded by name and its functions are resolved
// into a table. A loaded library stays for the process: unloading one whose
// functions were handed out is never safe.
#pragma once

#include <span>
#include <string>

namespace show {

// One function of a table: its exported name and where its address goes.
struct TLibrarySymbol {
    const char* Name;
    void** Slot;
};

// Loads `library` and fills every slot of `symbols`. False, with `error`
// saying what is missing, when the library cannot be loaded or lacks one of them.
bool LoadLibrarySymbols(const std::string& library, std::span<const TLibrarySymbol> symbols, std::string& error);

}  // namespace show
