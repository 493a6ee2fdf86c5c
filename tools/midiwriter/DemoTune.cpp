// Writes the demo show's MIDI song: a little tune of our own in C major over
// C, A minor, F and G, twice, with a bass line and soft strings, at 100 beats
// a minute (about 22 seconds).
//   miditune OUT.mid
#include <cstdio>
#include <fstream>
#include <initializer_list>

#include "tools/midiwriter/MidiWriter.h"

namespace {

using show::TMidiNote;
using show::TMidiTrack;

constexpr std::uint32_t Beat = 480;
constexpr std::uint32_t Bar = 4 * Beat;
constexpr std::uint8_t Piano = 0, AcousticBass = 32, Strings = 48;

// One bar's four quarter notes of the melody, by bar.
constexpr std::uint8_t Melody[8][4] = {
    {64, 67, 72, 67}, {69, 72, 76, 72}, {65, 69, 72, 69}, {67, 71, 74, 71},
    {76, 74, 72, 67}, {69, 72, 76, 74}, {72, 69, 65, 69}, {67, 71, 74, 71},
};
// The chord of each bar of the progression: its bass note and its triad.
struct TChord {
    std::uint8_t Bass;
    std::uint8_t Triad[3];
};
constexpr TChord Chords[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: miditune OUT.mid\n");
        return 2;
    }
    TMidiTrack melody, bass, strings;
    melody.Program = Piano;
    melody.Tempos.push_back({0, 600000});  // 100 beats a minute
    bass.Program = AcousticBass;
    bass.ProgramChannel = 1;
    strings.Program = Strings;
    strings.ProgramChannel = 2;
    for (std::uint32_t bar = 0; bar < 8; ++bar) {
        for (std::uint32_t beat = 0; beat < 4; ++beat)
            melody.Notes.push_back({bar * Bar + beat * Beat, Beat - 20, Melody[bar][beat], 100, 0});
        const TChord& chord = Chords[bar % 4];
        bass.Notes.push_back({bar * Bar, Bar - 40, chord.Bass, 90, 1});
        for (const std::uint8_t key : chord.Triad) strings.Notes.push_back({bar * Bar, Bar, key, 50, 2});
    }
    // The close: C, held for a bar.
    melody.Notes.push_back({8 * Bar, Bar, 72, 90, 0});
    bass.Notes.push_back({8 * Bar, Bar, 36, 90, 1});
    for (const std::uint8_t key : std::initializer_list<std::uint8_t>{60, 64, 67}) strings.Notes.push_back({8 * Bar, Bar, key, 50, 2});
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << show::WriteMidi({1, Beat, {melody, bass, strings}});
    if (!out.flush()) {
        std::fprintf(stderr, "miditune: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
