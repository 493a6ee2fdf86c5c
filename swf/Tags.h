// What the tag parsers share: the tag codes, the state a movie's tags build up
// (the movie, JPEG tables, notes given once), the frame under construction of
// the timeline being read, and each concern's entry points. The table from tag
// code to handler lives in Tags.cpp; the handlers in the *Tags.cpp files.
#pragma once

#include "swf/BitReader.h"
#include "swf/Movie.h"
#include "swf/Parser.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

enum TagCode : uint16_t {
    TagEnd = 0, TagShowFrame = 1, TagDefineShape = 2, TagPlaceObject = 4, TagRemoveObject = 5, TagDefineBits = 6,
    TagDefineButton = 7, TagJpegTables = 8, TagSetBackgroundColor = 9, TagDefineFont = 10, TagDefineText = 11,
    TagDoAction = 12, TagDefineFontInfo = 13, TagDefineSound = 14, TagStartSound = 15, TagDefineButtonSound = 17,
    TagSoundStreamHead = 18, TagSoundStreamBlock = 19, TagDefineBitsLossless = 20, TagDefineBitsJpeg2 = 21,
    TagDefineShape2 = 22, TagDefineButtonCxform = 23, TagProtect = 24, TagPlaceObject2 = 26, TagRemoveObject2 = 28,
    TagDefineShape3 = 32, TagDefineText2 = 33, TagDefineButton2 = 34, TagDefineBitsJpeg3 = 35,
    TagDefineBitsLossless2 = 36, TagDefineEditText = 37, TagDefineSprite = 39, TagProductInfo = 41,
    TagFrameLabel = 43, TagSoundStreamHead2 = 45, TagDefineMorphShape = 46, TagDefineFont2 = 48,
    TagExportAssets = 56, TagImportAssets = 57, TagEnableDebugger = 58, TagDoInitAction = 59,
    TagDefineVideoStream = 60, TagVideoFrame = 61, TagDefineFontInfo2 = 62, TagDebugId = 63,
    TagEnableDebugger2 = 64, TagScriptLimits = 65, TagSetTabIndex = 66, TagFileAttributes = 69,
    TagPlaceObject3 = 70, TagImportAssets2 = 71, TagDoAbc = 72, TagDefineFontAlignZones = 73,
    TagCsmTextSettings = 74, TagDefineFont3 = 75, TagSymbolClass = 76, TagMetadata = 77,
    TagDefineScalingGrid = 78, TagDoAbc2 = 82, TagDefineShape4 = 83, TagDefineMorphShape2 = 84,
    TagDefineSceneAndFrameLabelData = 86, TagDefineBinaryData = 87, TagDefineFontName = 88,
    TagStartSound2 = 89, TagDefineBitsJpeg4 = 90, TagDefineFont4 = 91, TagEnableTelemetry = 93,
};

// The movie-wide state the tags build up.
struct MovieState {
    Movie& movie;
    const ParseOptions& options;
    std::vector<uint8_t> jpegTables;
    std::set<std::string> noted;
    uint64_t videoBytes = 0;  // VideoFrame payloads kept so far

    uint8_t Version() const { return movie.header.version; }
    // Adds a note the first time this text comes up.
    void Note(const std::string& text);
    // Adds a character unless its id is taken (the first definition stays).
    void Define(uint16_t id, Character character);
    // Text from the file as UTF-8: SWF 6+ stores UTF-8, earlier files Latin-1.
    std::string Text(const std::string& raw) const;
};

// The timeline being read (the main one or a sprite's) and its open frame.
struct TimelineState {
    Timeline& timeline;
    uint32_t spriteDepth = 0;  // 0: the main timeline
    Frame open;
    bool openHasContent = false;

    void Add(FrameTag tag);
    void ShowFrame();
    // Closes the open frame if anything was put into it.
    void Finish();
};

// One tag, its body cut to the bytes the file holds.
struct TagContext {
    MovieState& state;
    TimelineState& timeline;
    uint16_t code = 0;
    std::span<const uint8_t> body;
    bool cutShort = false;  // the tag claimed more bytes than the file holds
};

using TagHandler = void (*)(TagContext&);

// Reads tags from `body` into `timeline` until End or the bytes run out.
void ReadTags(std::span<const uint8_t> body, MovieState& state, TimelineState& timeline);
const char* TagName(uint16_t code);

// Handlers by concern.
void ParseDefineShape(TagContext& tag);
void ParseDefineMorphShape(TagContext& tag);
void ParseJpegTables(TagContext& tag);
void ParseDefineBits(TagContext& tag);
void ParseDefineBitsJpeg(TagContext& tag);
void ParseDefineBitsLossless(TagContext& tag);
void ParseDefineFont(TagContext& tag);
void ParseDefineFont23(TagContext& tag);
void ParseDefineFontInfo(TagContext& tag);
void ParseDefineText(TagContext& tag);
void ParseDefineEditText(TagContext& tag);
void ParseDefineButton(TagContext& tag);
void ParseDefineButton2(TagContext& tag);
void ParseDefineButtonCxform(TagContext& tag);
void ParseDefineSprite(TagContext& tag);
void ParseDefineVideoStream(TagContext& tag);  // VideoTags.cpp
void ParseVideoFrame(TagContext& tag);         // VideoTags.cpp
void ParsePlaceObject(TagContext& tag);
void ParsePlaceObject23(TagContext& tag);
void ParseRemoveObject(TagContext& tag);
void ParseDoAction(TagContext& tag);
void ParseDoInitAction(TagContext& tag);
void ParseFrameLabel(TagContext& tag);
void ParseSetBackgroundColor(TagContext& tag);
void ParseFileAttributes(TagContext& tag);
void ParseExportAssets(TagContext& tag);
void ParseScriptLimits(TagContext& tag);
void ParseDoAbc(TagContext& tag);
void ParseDefineSound(TagContext& tag);  // SoundTags.cpp
void ParseStartSound(TagContext& tag);
void ParseDefineButtonSound(TagContext& tag);
void ParseSoundStreamHead(TagContext& tag);
void ParseSoundStreamBlock(TagContext& tag);

// Reads a filter list (PlaceObject3, DefineButton2) into `filters` (at most
// MaxFilters kept); false when a filter is unknown, as nothing after it can
// be found then.
bool ReadFilterList(BitReader& reader, std::vector<Filter>& filters);

// Shape records shared by shapes, morph shapes and glyphs.
struct ShapeReadOptions {
    int shapeVersion = 1;       // DefineShape 1-4 (morph shapes read as 3, or 4 for the second kind)
    bool withStyles = true;     // SHAPEWITHSTYLE; a glyph or morph SHAPE has no style arrays
    uint32_t maxRecords = 1u << 20;
};
FillStyle ReadFillStyle(BitReader& reader, int shapeVersion);
LineStyle ReadLineStyle(BitReader& reader, int shapeVersion);
void ReadFillStyles(BitReader& reader, int shapeVersion, std::vector<FillStyle>& fills);
void ReadLineStyles(BitReader& reader, int shapeVersion, std::vector<LineStyle>& lines);
// Reads style arrays (when asked) and records into `shape`. Style numbers in
// the edges index the shape's tables (offset past earlier groups); a number
// the tables do not hold reads as none. Without style arrays, the styles
// already in the shape (a morph's or a glyph's) are the first group's.
void ReadShapeRecords(BitReader& reader, const ShapeReadOptions& options, Shape& shape);

}  // namespace show::swf
