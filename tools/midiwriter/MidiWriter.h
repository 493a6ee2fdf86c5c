// The project's MIDI writer (the tests' songs, the demo show's tune): standard
// MIDI files written from the format's own rules: notes and
// tempo changes in any number of tracks, events in time order with delta
// times, optionally with running status, each track closed by its end marker;
// and the RIFF "RMID" wrapper around one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace show {

struct TMidiNote {
    std::uint32_t Start = 0;   // in ticks
    std::uint32_t Length = 0;  // in ticks
    std::uint8_t Key = 60;
    std::uint8_t Velocity = 100;
    std::uint8_t Channel = 0;
};

struct TMidiTempo {
    std::uint32_t Tick = 0;
    std::uint32_t MicrosecondsPerQuarter = 500000;
};

struct TMidiTrack {
    std::vector<TMidiNote> Notes;
    std::vector<TMidiTempo> Tempos;
    std::optional<std::uint8_t> Program;  // a program change at tick 0 ...
    std::uint8_t ProgramChannel = 0;      // ... on this channel
    std::optional<std::uint32_t> EndTick; // the end marker's tick; the last note's end when not given
    bool RunningStatus = false;           // repeated status bytes left out
};

struct TMidiFileContent {
    std::uint16_t Format = 1;
    std::uint16_t Division = 480;  // ticks a quarter note
    std::vector<TMidiTrack> Tracks;
};

std::string WriteMidi(const TMidiFileContent& content);
// `standard` wrapped as a RIFF "RMID" file.
std::string WrapAsRmid(const std::string& standard);
// A tune of quarter notes at 120 beats a minute (two a second) on `program`,
// sounding from the start to exactly `seconds` (a whole number of half seconds).
std::string MidiTune(double seconds, std::uint8_t program = 0);

}  // namespace show
