// The descriptions of the manifest keys, and the table made from them and the
// package's field table.
#include "authoring/ManifestKeys.h"

#include <cctype>

#include "package/PackageFields.h"
#include "authoring/PackageJson.h"

namespace show {

namespace {
// A row of text for one key. The pointers refer to string literals, so a pointer to a row stays
// valid for as long as the program runs.
struct TKeyDescription {
    // Compared byte for byte with the field's or the caller's name, so a key in the wrong case is
    // not found.
    const char* Name;
    // Has no closing full stop because it fills a table cell as it stands; ManifestKeyHelp raises
    // its first letter and adds the stop.
    const char* Meaning;
    // Goes unchanged into a table cell or after "Values: ". "-" marks a key for which an author
    // has nothing to choose.
    const char* Values;
};

// Shared texts keep keys of one kind worded alike; a change here shows in the table and the help
// of each row that uses it.
constexpr const char* Flag = "0 no, 1 yes";
constexpr const char* Order = "0 list order, 1 random";
constexpr const char* Kept = "kept as stored";
constexpr const char* DisplaySize =
    "0 original, 1 double, 2 half, 3 quarter screen, 4 half screen, 5 three quarters, 6 and up full screen";

// The order of these rows does not reach the output: ManifestKeysMarkdown walks the package's
// field table and looks each name up here. A new field therefore needs a row with exactly its
// name, or its meaning and values are printed as "?".
constexpr TKeyDescription Descriptions[] = {
    {"Signature", "the package's signature (read-only: every show gets it)", "-"},
    {"Version", "the package format version (read-only: every show gets it)", "-"},
    {"Title", "the show's title (the options dialog's window title)", "text, at most 255 bytes"},
    {"AuthorName", "the author, on the About tab", "text"},
    {"CopyrightText", "the copyright line, on the About tab", "text"},
    {"WebSite", "the web address on the About tab (opens only http, https)", "text"},
    {"EMail", "the e-mail address on the About tab (opens as mailto)", "text"},
    {"DisableMouse", "clicks and mouse movement do not end the show", Flag},
    {"DisableKeyPress", "key presses (other than Esc) do not end the show", Flag},
    {"CaptionLocation", "where item captions are shown",
     "0 hidden, 1 top left, 2 top centre, 3 top right, 4 bottom left, 5 bottom centre, 6 bottom right, 7 and up hidden"},
    {"CaptionFont", "the captions' font", "object: Name, Color (0xBBGGRR), Charset, Size (points), Style (1 bold, 2 italic, 4 underline, 8 strike-out)"},
    {"MediaPlayOrder", "the order of MediaList", Order},
    {"ImageInterval", "seconds a picture stays after its transition", "1 to 255"},
    {"ImageEnlargeFit", "pictures are enlarged to fit the screen", Flag},
    {"ImageTile", "pictures are tiled over the screen", Flag},
    {"ImageRandomPosition", "pictures are placed at random", Flag},
    {"MovieDisplaySize", "the size of videos", DisplaySize},
    {"MovieRandomPosition", "videos are placed at random", Flag},
    {"MovieMute", "videos play without sound", Flag},
    {"FlashDisplaySize", "the size of Flash movies", DisplaySize},
    {"FlashRandomPosition", "Flash movies are placed at random", Flag},
    {"AutoFlip", "a Flash movie gives way to the next item at its end", Flag},
    {"FlashAllowMouse", "clicks go to the Flash movie instead of ending the show", Flag},
    {"MusicPlayOrder", "the order of MusicList", Order},
    {"MusicInterval", "seconds between two songs", "1 to 255"},
    {"MusicRandomOne", "one song chosen at the start plays over and over", Flag},
    {"MusicMute", "the music list is silent", Flag},
    {"BackgroundStyle", "what is painted behind the media", "0 solid colour, 1 gradient, 2 picture (BackgroundImageFile)"},
    {"BackgroundSolidColor", "the solid background colour", "0xBBGGRR"},
    {"Reserved1", "unused", Kept},
    {"GradientStartColor", "the gradient's first colour", "0xBBGGRR"},
    {"GradientEndColor", "the gradient's last colour", "0xBBGGRR"},
    {"GradientDirection", "the gradient's direction", "0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top"},
    {"BackgroundImage", "the background picture's stored name (set by BackgroundImageFile)", "text"},
    {"BackgroundImagePosition", "where the background picture's bytes start (set by BackgroundImageFile)", "offset"},
    {"BackgroundImageSize", "the background picture's length in bytes (set by BackgroundImageFile)", "bytes"},
    {"BackgroundImageMode", "how the background picture covers the screen", "0 stretched, 1 fitted, 2 tiled"},
    {"Reserved2", "unused", Kept},
    {"TransitionOrder", "the order of TransitionStyles", Order},
    {"TransitionCount", "the number of TransitionStyles (set by TransitionStyles)", "0 to 256"},
    {"TransitionStyles", "the picture transitions to use", "array of style numbers: 0 none, 1 to 127 (higher wrap around)"},
    {"Note", "a note for the author; not shown", "text"},
    {"LogoImage", "the options dialog's banner name (set by LogoImageFile)", "text"},
    {"Reserved3", "unused", Kept},
    {"Reserved4", "unused", Kept},
    {"Reserved5", "unused", Kept},
    {"Reserved6", "unused", Kept},
    {"Reserved7", "unused", Kept},
    {"ShowOptionTab", "the options dialog shows its settings pages beside About", "0 only the About tab, 1 the pages the show needs too"},
    {"ShowLogo", "the options dialog shows its banner", Flag},
    {"Reserved8", "unused", Kept},
    {"Reserved9", "unused", Kept},
    {"Reserved10", "unused", Kept},
    {"Reserved11", "unused", Kept},
    {"Reserved12", "unused", Kept},
    {"Reserved13", "unused", Kept},
    {"LogoImageSize", "the banner's length in bytes (set by LogoImageFile)", "bytes"},
    {"LogoImagePosition", "where the banner's bytes start (set by LogoImageFile)", "offset; -1 none"},
    {"Reserved14", "unused", Kept},
    {"Reserved15", "unused", Kept},
    {"Reserved16", "unused", Kept},
    {"Reserved17", "unused", Kept},
    {"Reserved18", "unused (stored from version 0x10001 on)", Kept},
};

// Keys only a manifest has: they name files to embed and list the media.
constexpr TKeyDescription ManifestOnlyKeys[] = {
    {"BackgroundImageFile", "a picture file embedded as the background (with BackgroundStyle 2)", "file name"},
    {"LogoImageFile", "a picture file embedded as the options dialog's banner", "file name"},
    {"MediaList", "the pictures, videos, Flash movies and RealMedia clips, in order",
     "array of items: Kind (1 picture, 2 Flash, 3 video, 4 RealMedia), File, Caption, Store, Width, Height, Reserved"},
    {"MusicList", "the songs, in order", "array of items: File, Store (Kind may be left out)"},
};

// Finds the row for a key by a linear search through both tables, so one lookup serves package
// fields and manifest-only keys alike. The result points into the constant tables and must not be
// freed.
const TKeyDescription* FindDescription(const std::string& name)
{
    for (const TKeyDescription& description : Descriptions)
        if (name == description.Name) return &description;
    // Reached only when no package field's row has the name, so a name present in both tables
    // would get the first table's text.
    for (const TKeyDescription& description : ManifestOnlyKeys)
        if (name == description.Name) return &description;
    // Null is an expected answer: the table prints "?" for it and the help text comes back empty.
    return nullptr;
}

// Builds one Markdown table line with its line break. Nothing is escaped, so a "|" or a line break
// in any of the texts would break the row into wrong cells.
std::string Row(const char* name, const char* meaning, const char* values, const std::string& defaultValue)
{
    // The std::string at the front makes each + a string concatenation; two bare literals could
    // not be added.
    return std::string("| `") + name + "` | " + meaning + " | " + values + " | " + defaultValue + " |\n";
}
}  // namespace

// Joins two sources: names, order and defaults come from the package code, meanings and values
// from the tables above.
std::string ManifestKeysMarkdown()
{
    // A newly constructed package holds the reset values, so the default column follows the code
    // without a second list to maintain.
    TSingleFile fresh;
    const TJson defaults = PackageToJson(fresh);
    std::string table = "| key | meaning | values | default |\n|---|---|---|---|\n";
    // Walking the fields rather than Descriptions is what puts the rows in stream order and gives
    // a field without a description a row all the same.
    for (const TPackageField& field : PackageFields()) {
        const TKeyDescription* description = FindDescription(field.Name);
        // The lookup on a const TJson needs the key to exist, which holds because PackageToJson
        // writes an entry for each field of this same table. dump() without an indent stays on one
        // line, so even the CaptionFont object fits in a cell.
        const std::string value = defaults[field.Name].dump();
        table += Row(field.Name, description ? description->Meaning : "?", description ? description->Values : "?",
                     "`" + value + "`");
    }
    // These keys have no field in the package to take a default from, hence the fixed "none".
    for (const TKeyDescription& key : ManifestOnlyKeys) table += Row(key.Name, key.Meaning, key.Values, "none");
    return table;
}

// Turns a row into two short sentences. "MovieMute" gives "Videos play without sound. Values: 0
// no, 1 yes."
std::string ManifestKeyHelp(const std::string& key)
{
    const TKeyDescription* description = FindDescription(key);
    if (description == nullptr) return {};
    std::string help = description->Meaning;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    return help + ". Values: " + description->Values + ".";
}

}  // namespace show
