/*
 * Builds MIDI files in memory as byte strings. WriteMidi puts out a header chunk and then one
 * chunk per track; TrackBody turns a track's notes into on and off events, sorts them by time and
 * writes each with its distance from the one before. WrapAsRmid packs a finished file into a RIFF
 * container, and MidiTune makes a simple scale by way of WriteMidi. The functions share no state.
 */
#include "tools/midiwriter/MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace show {

namespace {

// Writes the lowest `bytes` bytes of the value, highest first: 500000 in three bytes is 07 A1 20.
// Anything above them is dropped.
void PutBigEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last. 480 is 3 * 128 + 96 and becomes 83 60. The do loop makes 0 a single zero byte,
// and five groups hold any 32-bit value.
void PutQuantity(std::string& out, std::uint32_t value)
{
    char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<char>(groups[i] | (i > 0 ? 0x80 : 0)));
}

void PutChunk(std::string& out, const char* id, const std::string& body)
{
    out.append(id, 4);
    PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out += body;
}

struct TEvent {
    std::uint32_t Tick;
    int Order;  // at one tick: tempo and program first, then note offs, then note ons
    std::string Bytes;  // status byte first
};

std::string TrackBody(const TMidiTrack& track)
{
    std::vector<TEvent> events;
    for (const TMidiTempo& tempo : track.Tempos) {
        std::string bytes("\xFF\x51\x03", 3);
        PutBigEndian(bytes, tempo.MicrosecondsPerQuarter, 3);
        events.push_back({tempo.Tick, 0, bytes});
    }
    if (track.Program)
        events.push_back({0, 0, {static_cast<char>(0xC0 | (track.ProgramChannel & 0x0F)), static_cast<char>(*track.Program)}});
    std::uint32_t lastTick = 0;
    for (const TMidiNote& note : track.Notes) {
        const auto channel = static_cast<char>(note.Channel & 0x0F);
        events.push_back({note.Start, 2, {static_cast<char>(0x90 | channel), static_cast<char>(note.Key),
                                          static_cast<char>(note.Velocity)}});
        events.push_back({note.Start + note.Length, 1,
                          {static_cast<char>(0x80 | channel), static_cast<char>(note.Key), static_cast<char>(64)}});
        lastTick = std::max(lastTick, note.Start + note.Length);
    }
    // Offs sort before ons at the same tick, so a key struck again just as its last note ends is
    // released first and not silenced. The stable sort keeps the given order among equals.
    std::stable_sort(events.begin(), events.end(),
                     [](const TEvent& a, const TEvent& b) { return std::tie(a.Tick, a.Order) < std::tie(b.Tick, b.Order); });
    std::string body;
    std::uint32_t tick = 0;
    char running = 0;
    for (const TEvent& event : events) {
        PutQuantity(body, event.Tick - tick);
        tick = event.Tick;
        const char status = event.Bytes[0];
        const bool channelMessage = static_cast<unsigned char>(status) < 0xF0;
        // Running status: a channel message with the same status byte as the one before may leave
        // it out. A tempo event resets `running` to 0, so the next channel message is written in
        // full.
        if (track.RunningStatus && channelMessage && status == running) {
            body += event.Bytes.substr(1);
        } else {
            body += event.Bytes;
        }
        running = channelMessage ? status : 0;
    }
    const std::uint32_t end = track.EndTick.value_or(lastTick);
    // The larger of the two is taken because the subtraction is unsigned: an EndTick before the
    // last event, or a tempo change after the last note, would otherwise wrap to a huge delta.
    PutQuantity(body, std::max(end, tick) - tick);
    // The explicit length keeps the final zero byte, at which a plain literal would end.
    body += std::string("\xFF\x2F\x00", 3);
    return body;
}

}  // namespace

std::string WriteMidi(const TMidiFileContent& content)
{
    std::string header;
    PutBigEndian(header, content.Format, 2);
    PutBigEndian(header, static_cast<std::uint32_t>(content.Tracks.size()), 2);
    PutBigEndian(header, content.Division, 2);
    std::string file;
    PutChunk(file, "MThd", header);
    for (const TMidiTrack& track : content.Tracks) PutChunk(file, "MTrk", TrackBody(track));
    return file;
}

std::string WrapAsRmid(const std::string& standard)
{
    std::string chunks;
    chunks += "RMID";
    chunks += "data";
    // RIFF sizes are lowest byte first, unlike those inside the MIDI data. This one leaves out the
    // pad byte added after an odd length, while the outer size counts it.
    for (int i = 0; i < 4; ++i) chunks.push_back(static_cast<char>((standard.size() >> (8 * i)) & 0xFF));
    chunks += standard;
    if (standard.size() % 2 != 0) chunks.push_back('\0');
    std::string file = "RIFF";
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((chunks.size() >> (8 * i)) & 0xFF));
    return file + chunks;
}

std::string MidiTune(double seconds, std::uint8_t program)
{
    constexpr std::uint32_t Quarter = 480;  // half a second at the default tempo
    // Two quarters a second, rounded to the nearest: 1.3 seconds give 2.6 and so 3 notes.
    const auto quarters = static_cast<std::uint32_t>(std::lround(seconds * 2));
    TMidiTrack track;
    track.Program = program;
    track.Tempos.push_back({0, 500000});
    static constexpr std::uint8_t Scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (std::uint32_t i = 0; i < quarters; ++i)
        track.Notes.push_back({i * Quarter, Quarter, Scale[i % std::size(Scale)], 110, 0});
    return WriteMidi({0, Quarter, {track}});
}

}  // namespace show
