#include "media/RamPlaylist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/FileSystem.h"

namespace show {

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view StopLine = "--stop--";

enum class TSchemeRule { Network, File };

struct TSchemeEntry {
    std::string_view Scheme;  // lower case
    TSchemeRule Rule;
};

// The schemes a metafile may name; every other one is refused.
constexpr TSchemeEntry SchemeRules[] = {
    {"http", TSchemeRule::Network},
    {"https", TSchemeRule::Network},
    {"rtsp", TSchemeRule::Network},
    {"file", TSchemeRule::File},
};

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// The lines of `text`, split at LF, CRLF and CR, without their ends.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

bool IsSchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '.' || c == '-';
}

// The length of the scheme `line` starts with (the letters before its ":"), or
// 0 when it starts with none.
std::size_t SchemeLength(std::string_view line)
{
    if (line.empty() || std::isalpha(static_cast<unsigned char>(line[0])) == 0) return 0;
    std::size_t length = 1;
    while (length < line.size() && IsSchemeCharacter(line[length])) ++length;
    return length < line.size() && line[length] == ':' ? length : 0;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lowered;
}

std::optional<TSchemeRule> RuleOf(std::string_view scheme)
{
    const std::string lowered = Lowered(scheme);
    for (const auto& [name, rule] : SchemeRules)
        if (name == lowered) return rule;
    return std::nullopt;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" sequences as the bytes they stand for; a "%" not followed by two hex
// digits stays as written.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

bool StartsWithDrive(std::string_view path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

// `path` made absolute against `baseFolder` and lexically normalised; nothing
// when it ends in a separator, naming a folder rather than a clip.
std::optional<std::string> Resolved(const std::string& baseFolder, const std::string& path)
{
    const std::filesystem::path full = path[0] == '/' ? std::filesystem::path(path) : std::filesystem::path(baseFolder) / path;
    std::string normal = full.lexically_normal().string();
    if (normal.empty() || normal.back() == '/') return std::nullopt;
    return normal;
}

// The absolute path a local name stands for (already decoded, "\" not yet read
// as a separator), or nothing when it names nothing.
std::optional<std::string> LocalPath(std::string_view name, const std::string& baseFolder)
{
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    if (StartsWithDrive(name)) {  // only the file's name counts
        const std::string path = NativePath(std::string(name.substr(2)));
        const std::string fileName = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
        if (fileName.empty() || fileName == "." || fileName == "..") return std::nullopt;
        return Resolved(baseFolder, fileName);
    }
    return Resolved(baseFolder, NativePath(std::string(name)));
}

// The local path of a file: URL; `rest` is what follows "file:".
std::optional<std::string> FileUrlPath(std::string_view rest, const std::string& baseFolder)
{
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        constexpr std::string_view LocalHost = "localhost/";
        if (Lowered(rest.substr(0, LocalHost.size())) == LocalHost) rest.remove_prefix(LocalHost.size() - 1);
    }
    const std::string decoded = PercentDecoded(rest);
    // "file:///C:/clips/a.rm" names a drive behind the path's "/".
    const bool slashDrive = decoded.size() > 1 && decoded[0] == '/' && StartsWithDrive(std::string_view(decoded).substr(1));
    return LocalPath(std::string_view(decoded).substr(slashDrive ? 1 : 0), baseFolder);
}

std::optional<TRamEntry> EntryOf(std::string_view line, const std::string& baseFolder)
{
    const std::size_t schemeLength = SchemeLength(line);
    if (schemeLength == 0 || schemeLength == 1) {  // a plain path, or a drive
        auto path = LocalPath(line, baseFolder);
        if (!path) return std::nullopt;
        return TRamEntry{TRamEntryKind::LocalFile, std::move(*path)};
    }
    const auto rule = RuleOf(line.substr(0, schemeLength));
    if (!rule) return std::nullopt;
    const std::string_view rest = line.substr(schemeLength + 1);
    if (*rule == TSchemeRule::Network) {
        if (!rest.starts_with("//") || rest.size() == 2) return std::nullopt;
        return TRamEntry{TRamEntryKind::NetworkUrl, std::string(line)};
    }
    auto path = FileUrlPath(rest, baseFolder);
    if (!path) return std::nullopt;
    return TRamEntry{TRamEntryKind::LocalFile, std::move(*path)};
}

}  // namespace

std::vector<TRamEntry> ParseRamPlaylist(const std::string& text, const std::string& baseFolder)
{
    std::string_view body = text;
    if (body.starts_with(ByteOrderMark)) body.remove_prefix(ByteOrderMark.size());
    std::vector<TRamEntry> entries;
    for (const std::string_view rawLine : Lines(body)) {
        const std::string_view line = Trimmed(rawLine);
        if (line.empty() || line[0] == '#') continue;
        if (line == StopLine) break;
        if (auto entry = EntryOf(line, baseFolder)) entries.push_back(std::move(*entry));
    }
    return entries;
}

bool IsRamFileName(const std::string& name)
{
    constexpr std::string_view Extension = ".ram";
    return name.size() >= Extension.size() && Lowered(std::string_view(name).substr(name.size() - Extension.size())) == Extension;
}

}  // namespace show
