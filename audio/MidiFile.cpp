/*
 * Decides whether a block of bytes is a playable MIDI song and how long it lasts, without copying
 * any of it. CheckMidi first strips a RIFF wrapper, then checks the header, then walks the
 * declared tracks. The walks add their tempo changes to one shared list, which is sorted by tick
 * before the latest track end is turned into seconds. A failed step leaves its reason in the
 * result and ends the check.
 */
#include "audio/MidiFile.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace show {

namespace {

constexpr std::uint32_t DefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute
constexpr std::uint8_t MetaEvent = 0xFF;
constexpr std::uint8_t MetaEndOfTrack = 0x2F;
constexpr std::uint8_t MetaTempo = 0x51;
// What the synthesizer plays: more tracks, or ticks past its counter's range,
// it refuses; no real song lasts longer.
constexpr std::uint32_t MaxTracks = 128;
constexpr std::uint64_t MaxTicks = std::numeric_limits<std::int32_t>::max();
constexpr double MaxSeconds = 3600;

// Tempo changes: tick, microseconds a quarter note.
using TTempoMap = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// Does no bounds check: callers make sure that `at + count` lies inside `bytes`, and `count` is at
// most 4. The bytes 01 E0 give 480. The cast to unsigned keeps a byte of 0x80 or more from being
// sign-extended into the higher bits.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// RIFF sizes have their low byte first, unlike the numbers in the MIDI file itself, so the loop
// runs from the last byte down: 0A 01 00 00 gives 266.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Reads a track's bytes in order; every read is checked against its end.
class TTrackReader {
public:
    explicit TTrackReader(std::string_view track) : Bytes(track) {}

    bool AtEnd() const { return Position >= Bytes.size(); }
    std::optional<std::uint8_t> Byte()
    {
        if (AtEnd()) return std::nullopt;
        return static_cast<std::uint8_t>(Bytes[Position++]);
    }
    std::optional<std::uint8_t> Peek() const
    {
        if (AtEnd()) return std::nullopt;
        return static_cast<std::uint8_t>(Bytes[Position]);
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    std::optional<std::uint32_t> Quantity()
    {
        // The high bit of a byte says that another follows. For 81 48 the first byte leaves 1, and
        // the second makes (1 << 7) | 72 = 200.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::optional<std::uint8_t> byte = Byte();
            if (!byte) return std::nullopt;
            value = (value << 7) | (*byte & 0x7FU);
            if ((*byte & 0x80U) == 0) return value;
        }
        // The fourth byte still announced another, which the format does not allow.
        return std::nullopt;
    }
    std::optional<std::string_view> Take(std::uint32_t count)
    {
        // Compared with what is left, not by adding to Position, so a huge count cannot wrap
        // around. Position never passes the end, so the subtraction cannot either.
        if (count > Bytes.size() - Position) return std::nullopt;
        const std::string_view taken = Bytes.substr(Position, count);
        Position += count;
        return taken;
    }

private:
    std::string_view Bytes;
    std::size_t Position = 0;
};

// Data bytes that follow a channel message's status byte.
int ChannelDataBytes(std::uint8_t status)
{
    // The low four bits are the channel. Program change (0xC0) and channel pressure (0xD0) carry
    // one data byte, the other channel messages two.
    const std::uint8_t kind = status & 0xF0U;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Walks one track: its end in ticks, and its tempo changes into `tempos`
// (tick to microseconds a quarter note). An error names what is broken.
std::optional<std::uint64_t> WalkTrack(std::string_view track, TTempoMap& tempos, std::string& error)
{
    TTrackReader reader(track);
    // 64 bits wide, so that summing many deltas, each up to 28 bits, does not wrap before
    // CheckMidi compares the total with MaxTicks.
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!reader.AtEnd()) {
        const std::optional<std::uint32_t> delta = reader.Quantity();
        // Only looked at, not taken: under running status this byte is already the message's first
        // data byte and must stay for the loop that reads the data.
        const std::optional<std::uint8_t> first = reader.Peek();
        if (!delta || !first) {
            error = "a track ends inside an event";
            return std::nullopt;
        }
        tick += *delta;
        std::uint8_t status = *first;
        if (status < 0x80) {
            if (running == 0) {
                error = "a track has data without a status";
                return std::nullopt;
            }
            status = running;  // running status: the data follow at once
        } else {
            reader.Byte();
        }
        if (status == MetaEvent) {
            const std::optional<std::uint8_t> type = reader.Byte();
            // Each read happens only if the one before it succeeded, so the single test of `data`
            // below covers all three.
            const std::optional<std::uint32_t> length = type ? reader.Quantity() : std::nullopt;
            const std::optional<std::string_view> data = length ? reader.Take(*length) : std::nullopt;
            if (!data) {
                error = "a track ends inside a meta event";
                return std::nullopt;
            }
            // Running status does not survive a meta event or a system-exclusive message; a data
            // byte right after one is an error.
            running = 0;
            if (*type == MetaEndOfTrack) return tick;
            if (*type == MetaTempo && data->size() == 3) {
                // The bytes 07 A1 20 give 500000. A tempo of zero is ignored, since it would make
                // the ticks after it take no time.
                const std::uint32_t tempo = BigEndian(*data, 0, 3);
                if (tempo > 0) tempos.emplace_back(tick, tempo);
            }
        } else if (status == 0xF0 || status == 0xF7) {
            const std::optional<std::uint32_t> length = reader.Quantity();
            if (!length || !reader.Take(*length)) {
                error = "a track ends inside a system-exclusive message";
                return std::nullopt;
            }
            running = 0;
        } else if (status > 0xF0) {
            error = "a track holds a system message a file may not";
            return std::nullopt;
        } else {
            // Data bytes have their high bit clear, so a set one means that the message was cut
            // short by another status.
            for (int i = 0; i < ChannelDataBytes(status); ++i) {
                const std::optional<std::uint8_t> data = reader.Byte();
                if (!data || *data >= 0x80) {
                    error = "a track has a broken channel message";
                    return std::nullopt;
                }
            }
            // Only channel messages get here, so `running` is either 0 or between 0x80 and 0xEF.
            running = status;
        }
    }
    return tick;  // a track without its end marker ends with its bytes
}

// Seconds at `endTick` through the tempo map (in tick order), for a division
// in ticks a quarter note.
double SecondsAtTick(std::uint64_t endTick, std::uint32_t ticksPerQuarter, const TTempoMap& tempos)
{
    // Adds up the stretches between tempo changes, each at the tempo in force. With 96 ticks a
    // quarter note, a change to 250000 at tick 192 and the end at 384, it is 192 ticks at 500000
    // (1 s) plus 192 at 250000 (0.5 s), 1.5 s in all.
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = DefaultTempo;
    for (const auto& [at, next] : tempos) {
        if (at >= endTick) break;
        seconds += static_cast<double>(at - tick) * tempo / 1e6 / ticksPerQuarter;
        tick = at;
        tempo = next;
    }
    return seconds + static_cast<double>(endTick - tick) * tempo / 1e6 / ticksPerQuarter;
}

// The standard file inside a RIFF "RMID" wrapper (its "data" chunk).
std::optional<std::string_view> UnwrapRiff(std::string_view bytes, std::string& error)
{
    // The chunks start after "RIFF", the size and "RMID", four bytes each.
    std::size_t at = 12;
    while (bytes.size() >= at + 8) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = LittleEndian32(bytes, at + 4);
        if (size > bytes.size() - at - 8) break;
        if (id == "data") return bytes.substr(at + 8, size);
        // RIFF pads a chunk to an even length without counting the pad in its size: a chunk of 5
        // bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1U);
    }
    error = "the RIFF file holds no whole MIDI data chunk";
    return std::nullopt;
}

}  // namespace

bool LooksLikeMidi(std::string_view head)
{
    // The size is tested before the form type is read, because `substr` throws when it starts past
    // the end.
    return head.starts_with("MThd") || (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "RMID");
}

TMidiCheck CheckMidi(std::string_view bytes)
{
    TMidiCheck check;
    if (!LooksLikeMidi(bytes)) {
        check.Error = "not a MIDI file";
        return check;
    }
    std::string_view standard = bytes;
    if (bytes.starts_with("RIFF")) {
        const std::optional<std::string_view> inner = UnwrapRiff(bytes, check.Error);
        if (!inner) return check;
        standard = *inner;
    }
    // Eight bytes of chunk header and six of data; the fixed offsets read below rely on this.
    if (standard.size() < 14 || !standard.starts_with("MThd")) {
        check.Error = "the MIDI header is missing or short";
        return check;
    }
    const std::uint32_t headerLength = BigEndian(standard, 4, 4);
    const std::uint32_t format = BigEndian(standard, 8, 2);
    const std::uint32_t declaredTracks = BigEndian(standard, 10, 2);
    const std::uint32_t division = BigEndian(standard, 12, 2);
    // SecondsAtTick divides by the division, so zero must be turned away here.
    if (headerLength != 6 || format > 2 || declaredTracks == 0 || declaredTracks > MaxTracks || division == 0) {
        check.Error = "the MIDI header is damaged";
        return check;
    }
    if ((division & 0x8000U) != 0) {
        check.Error = "the song keeps time code, which the synthesizer does not play";
        return check;
    }
    TTempoMap tempos;
    std::uint64_t endTick = 0;
    // The tracks the header declares, in order; chunks of other kinds are passed over.
    for (std::size_t at = 14; check.Tracks < static_cast<int>(declaredTracks);) {
        if (standard.size() < at + 8) {
            check.Error = "the MIDI file has fewer tracks than its header says";
            return check;
        }
        const std::string_view id = standard.substr(at, 4);
        const std::uint32_t length = BigEndian(standard, at + 4, 4);
        // The test above guarantees the eight header bytes, so this subtraction cannot wrap.
        if (length > standard.size() - at - 8) {
            check.Error = "a chunk runs past the end of the file";
            return check;
        }
        if (id == "MTrk") {
            const std::optional<std::uint64_t> end = WalkTrack(standard.substr(at + 8, length), tempos, check.Error);
            if (!end) return check;
            endTick = std::max(endTick, *end);
            ++check.Tracks;
        }
        // MIDI chunks are not padded, unlike RIFF ones. What follows the last declared track is
        // never looked at.
        at += 8 + length;
    }
    // Tracks were walked one after another, so their changes are not yet in tick order. The stable
    // sort keeps changes at the same tick in track order, and the last of them takes effect.
    std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    check.Seconds = SecondsAtTick(endTick, division, tempos);
    if (endTick > MaxTicks || check.Seconds > MaxSeconds) {
        check.Error = "the song claims to last longer than an hour";
        return check;
    }
    check.Standard = standard;
    check.Valid = true;
    return check;
}

}  // namespace show
