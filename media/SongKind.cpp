/*
 * Reads at most 64 bytes from the start of a source and sorts it by content: the MIDI test runs
 * first, then the search for a SAMI tag, and what matches neither is media. An empty source or a
 * std::exception from opening or reading it also ends as media.
 */
#include "media/SongKind.h"

#include <array>
#include <cctype>
#include <exception>
#include <string>

#include "audio/MidiFile.h"

namespace show {

namespace {
constexpr std::size_t HeadBytes = 64;

// The head as single-byte text: a byte-order mark dropped and, for UTF-16,
// the zero half of each character with it.
std::string HeadAsText(std::string_view head)
{
    std::string text;
    if (head.starts_with("\xEF\xBB\xBF")) return std::string(head.substr(3));
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        // Dropping zero bytes serves both byte orders: 3C 00 73 00 and 00 3C 00 73 both become
        // "<s".
        for (const char byte : head.substr(2))
            if (byte != '\0') text.push_back(byte);
        return text;
    }
    return std::string(head);
}

bool IsSamiText(std::string_view head)
{
    const std::string text = HeadAsText(head);
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    constexpr std::string_view Tag = "<sami";
    // `at` never passes the end, so the subtraction cannot wrap; a head of blanks alone leaves 0.
    if (text.size() - at < Tag.size()) return false;
    for (std::size_t i = 0; i < Tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != Tag[i]) return false;
    return true;
}
}  // namespace

TSongKind SongKindOf(std::string_view head)
{
    if (LooksLikeMidi(head)) return TSongKind::Midi;
    if (IsSamiText(head)) return TSongKind::NotSound;
    return TSongKind::Media;
}

TSongKind SongKindOf(const TMediaSource& source)
{
    std::array<char, HeadBytes> head{};
    try {
        const TMediaReader reader(source);
        const std::int64_t read = reader.ReadAt(0, head);
        if (read <= 0) return TSongKind::Media;
        // Views just the bytes read, so the zero filling behind a short source is not taken for
        // content.
        return SongKindOf(std::string_view(head.data(), static_cast<std::size_t>(read)));
    } catch (const std::exception&) {
        return TSongKind::Media;
    }
}

}  // namespace show
