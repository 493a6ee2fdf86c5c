// Standard MIDI files as songs: telling one by its bytes (the "MThd" header,
// or the RIFF "RMID" form that wraps one), taking the standard file out of its
// wrapper, and checking it whole before a synthesizer sees it: every chunk
// inside the file, every event inside its track, and nothing the synthesizer
// refuses (time-code timing, more than 128 tracks, fewer tracks than the
// header declares, a length past an hour). The length is the time of the last
// track's end, through every tempo change. Pure functions of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace show {

// Whether `head` (the first bytes of a file, 12 are enough) starts a MIDI
// song, plain or RIFF-wrapped.
bool LooksLikeMidi(std::string_view head);

struct TMidiCheck {
    bool Valid = false;
    std::string Error;          // why not, when not
    std::string_view Standard;  // the standard MIDI file, inside the bytes checked
    double Seconds = 0;         // how long the song plays
    int Tracks = 0;
};

// Checks `bytes` (a plain or RIFF-wrapped standard MIDI file); the result's
// Standard points into `bytes`.
TMidiCheck CheckMidi(std::string_view bytes);

}  // namespace show
