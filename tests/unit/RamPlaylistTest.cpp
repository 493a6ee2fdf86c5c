// The RealMedia metafile reader: line splitting and trimming, comments, the
// stop line, network URLs, file: URLs, plain and drive paths, refused schemes;
// and the .ram file-name test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/RamPlaylist.h"

namespace show {
namespace {

// Runs metafile texts through the parser and compares the entries with expected ones, then tests
// the file-name rule on its own. Most parser checks are rows of one table: each text is read
// against the same base folder, and both the result and the expectation are turned into the same
// text form before they are compared. Two small helpers build the expected entries, so a row
// states the kind as well as the final location.
TRamEntry Local(const std::string& path) { return {TRamEntryKind::LocalFile, path}; }
TRamEntry Network(const std::string& url) { return {TRamEntryKind::NetworkUrl, url}; }

// Writes one line per entry, kind first, in list order, so a wrong kind, location, order or count
// shows as a readable text difference in the failure message.
std::string Describe(const std::vector<TRamEntry>& entries)
{
    std::string text;
    for (const TRamEntry& entry : entries)
        text += (entry.Kind == TRamEntryKind::LocalFile ? "local " : "network ") + entry.Location + "\n";
    // An empty list gets a visible word, so a row that expects no entries does not fail with a
    // blank string.
    return text.empty() ? "(none)\n" : text;
}

// One metafile and what it must yield. Refused, blank and comment lines leave no entry and no
// placeholder, so a row checks them by what Expected omits.
struct TRamCase {
    const char* What;
    // May mix CR, LF and CRLF, since the line splitting is itself under test.
    std::string Text;
    // Follows the line order of Text. Local locations are final paths: backslashes have become
    // slashes and dot folders are folded. Percent escapes are decoded for file: URLs only, so the
    // plain name my%20clip.rm keeps its escape.
    std::vector<TRamEntry> Expected;
};

// Absolute, without a trailing slash. Relative names are joined to it and then folded, so
// ../other/a.rm gives /shows/other/a.rm. A drive path keeps only its last part, so C:\My
// Clips\a.rm gives /shows/holiday/a.rm, while one that ends in a folder or in .. gives nothing.
constexpr const char* Base = "/shows/holiday";

// Each case is one metafile read with Base as its folder.
const TRamCase Cases[] = {
    // Lines, blanks and comments.
    {"one relative name", "clip.rm", {Local("/shows/holiday/clip.rm")}},
    {"LF ends lines", "a.rm\nb.rm\n", {Local("/shows/holiday/a.rm"), Local("/shows/holiday/b.rm")}},
    {"CRLF ends lines", "a.rm\r\nb.rm\r\n", {Local("/shows/holiday/a.rm"), Local("/shows/holiday/b.rm")}},
    {"CR ends lines", "a.rm\rb.rm\r", {Local("/shows/holiday/a.rm"), Local("/shows/holiday/b.rm")}},
    {"mixed line ends, no empty entries", "a.rm\r\n\r\rb.rm\n\nc.rm",
     {Local("/shows/holiday/a.rm"), Local("/shows/holiday/b.rm"), Local("/shows/holiday/c.rm")}},
    {"spaces and tabs trimmed", " \t a.rm \t\r\n\thttp://example.com/b.rm  ",
     {Local("/shows/holiday/a.rm"), Network("http://example.com/b.rm")}},
    {"inner spaces kept", "my clip.rm", {Local("/shows/holiday/my clip.rm")}},
    {"blank and whitespace-only lines skipped", "\n  \n\t\na.rm\n \t ", {Local("/shows/holiday/a.rm")}},
    {"comments skipped, also indented", "# a comment\n  #http://example.com/x.rm\na.rm", {Local("/shows/holiday/a.rm")}},
    {"a # inside a name is no comment", "a#1.rm", {Local("/shows/holiday/a#1.rm")}},
    {"byte-order mark before the first line", "\xEF\xBB\xBF" "a.rm", {Local("/shows/holiday/a.rm")}},
    {"empty text", "", {}},
    {"the stop line ends the list", "a.rm\n--stop--\nb.rm", {Local("/shows/holiday/a.rm")}},
    // Network URLs, kept as written.
    {"http", "http://example.com/a.rm", {Network("http://example.com/a.rm")}},
    {"https", "https://example.com/a.rm?start=10", {Network("https://example.com/a.rm?start=10")}},
    {"rtsp", "rtsp://media.example.com:554/live.rm", {Network("rtsp://media.example.com:554/live.rm")}},
    {"scheme in any case", "HTTP://Example.com/A.rm\nRtSp://x/y", {Network("HTTP://Example.com/A.rm"), Network("RtSp://x/y")}},
    {"percent escapes in URLs not decoded", "http://example.com/my%20clip.rm", {Network("http://example.com/my%20clip.rm")}},
    {"network scheme without //", "http:example.com/a.rm", {}},
    {"network URL with nothing after //", "rtsp://", {}},
    // file: URLs.
    {"file:/// absolute", "file:///home/me/a.rm", {Local("/home/me/a.rm")}},
    {"file:/ absolute", "file:/home/me/a.rm", {Local("/home/me/a.rm")}},
    {"file://localhost absolute", "file://LocalHost/home/me/a.rm", {Local("/home/me/a.rm")}},
    {"file:// relative", "file://clips/a.rm", {Local("/shows/holiday/clips/a.rm")}},
    {"file: relative", "file:a.rm", {Local("/shows/holiday/a.rm")}},
    {"FILE scheme in any case", "FILE:///x/a.rm", {Local("/x/a.rm")}},
    {"percent-decoded", "file:///home/me/my%20clip%2Erm", {Local("/home/me/my clip.rm")}},
    {"lower-case hex decoded", "file:%c3%a9t%c3%a9.rm", {Local("/shows/holiday/\xC3\xA9t\xC3\xA9.rm")}},
    {"broken percent escapes kept", "file:///a%2.rm\nfile:///b%zz.rm\nfile:///c%", {Local("/a%2.rm"), Local("/b%zz.rm"), Local("/c%")}},
    {"decoded backslashes are separators", "file:clips%5Ca.rm", {Local("/shows/holiday/clips/a.rm")}},
    {"decoded NUL dropped", "file:///a%00.rm", {}},
    {"file: with no path", "file:\nfile://\nfile:///", {}},
    // Plain paths.
    {"absolute path", "/media/clips/a.rm", {Local("/media/clips/a.rm")}},
    {"relative path with folders", "clips/sea/a.rm", {Local("/shows/holiday/clips/sea/a.rm")}},
    {"backslashes are separators", "clips\\sea\\a.rm", {Local("/shows/holiday/clips/sea/a.rm")}},
    {"leading backslash is absolute", "\\media\\a.rm", {Local("/media/a.rm")}},
    {"dot folders folded", "./clips/../a.rm\n/x/./y/../a.rm", {Local("/shows/holiday/a.rm"), Local("/x/a.rm")}},
    {"parent of the base folder", "../other/a.rm", {Local("/shows/other/a.rm")}},
    {"percent escapes in plain names not decoded", "my%20clip.rm", {Local("/shows/holiday/my%20clip.rm")}},
    {"folders dropped", "clips/\n.\n..\n/", {}},
    // Windows drives: the file's name beside the list.
    {"drive with backslashes", "C:\\My Clips\\a.rm", {Local("/shows/holiday/a.rm")}},
    {"drive with slashes, lower case", "d:/clips/a.rm", {Local("/shows/holiday/a.rm")}},
    {"drive-relative name", "C:a.rm", {Local("/shows/holiday/a.rm")}},
    {"drive in a file: URL", "file:///C:/clips/a.rm\nfile://C:\\clips\\b.rm\nfile:C:c.rm",
     {Local("/shows/holiday/a.rm"), Local("/shows/holiday/b.rm"), Local("/shows/holiday/c.rm")}},
    {"drive with no file name", "C:\nC:\\\nC:\\clips\\\nC:\\..", {}},
    {"a colon past the first letter is no drive", "/home/a:b.rm", {Local("/home/a:b.rm")}},
    // Refused schemes.
    {"pnm", "pnm://example.com/a.rm", {}},
    {"ftp", "ftp://example.com/a.rm", {}},
    {"javascript", "javascript:alert(1)", {}},
    {"data", "data:text/plain,hello", {}},
    {"showrange", "showrange://0-100", {}},
    {"mms", "mms://example.com/a", {}},
    {"scheme with + . -", "svn+ssh://x/y\nx.y-z:abc", {}},
    {"two-letter scheme is no drive", "ab:c.rm", {}},
    {"refused lines leave the others", "ftp://x/a.rm\nb.rm\njavascript:x\nhttp://x/c.rm",
     {Local("/shows/holiday/b.rm"), Network("http://x/c.rm")}},
};

TEST(RamPlaylist, ParsesEveryRule)
{
    // A mismatch does not stop the loop, so one run reports every failing row by its What text.
    for (const TRamCase& c : Cases)
        EXPECT_EQ(Describe(ParseRamPlaylist(c.Text, Base)), Describe(c.Expected)) << c.What;
}

TEST(RamPlaylist, RelativeNamesFollowTheBaseFolder)
{
    // The base may be the root, end in a slash or contain dot folders. The root must give /a.rm
    // without a doubled slash, and /shows/x/.. must act as /shows.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/a.rm"},
        {"/shows/", "/shows/a.rm"},
        {"/shows/x/..", "/shows/a.rm"},
    };
    // The two lines name the same file, once as a relative name and once as a drive path cut down
    // to a.rm. Two equal entries are expected, so duplicates are kept.
    for (const auto& [base, path] : cases)
        EXPECT_EQ(ParseRamPlaylist("a.rm\nC:\\b\\a.rm", base), (std::vector{Local(path), Local(path)})) << base;
}

// The name must end in .ram, in any letter case, with nothing after it: a bare .ram counts, while
// clip.ram.rm and a name with a trailing space do not.
TEST(RamPlaylist, IsRamFileName)
{
    const std::pair<const char*, bool> cases[] = {
        {"clip.ram", true}, {"CLIP.RAM", true}, {"/a/b/Clip.Ram", true}, {".ram", true},
        {"clip.rm", false}, {"clip.ra", false}, {"clip.ram.rm", false}, {"clipram", false},
        {"clip.ram ", false}, {"ram", false}, {"", false}, {"clip.rpm", false},
    };
    for (const auto& [name, ram] : cases) EXPECT_EQ(IsRamFileName(name), ram) << name;
}

}  // namespace
}  // namespace show
