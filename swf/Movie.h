// A parsed SWF movie as plain values: the header, the dictionary of characters
// (shapes, morph shapes, bitmaps, sprites, fonts, texts, edit texts, buttons)
// and the main timeline's frames of display-list tags and bytecode. The parser
// fills it once on a worker; the player and the renderer only read it.
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/Types.h"
#include "swf/sound/SoundDecoding.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace show::swf {

// ---- Shapes ---------------------------------------------------------------

enum class SpreadMode : uint8_t { Pad, Reflect, Repeat };
enum class InterpolationMode : uint8_t { Normal, LinearRgb };

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientStop> stops;
    double focalPoint = 0;  // -1..1, focal gradients only
};

enum class FillKind : uint8_t { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };

// Gradients live in the square -16384..16384 twips mapped by `matrix`; bitmaps
// are placed by `matrix` in twips per pixel (20 for 1:1).
class TBitmapPixels;

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;
    Matrix matrix;
    Gradient gradient;
    uint16_t bitmapId = 0;
    // A bitmap fill of a script's drawing (beginBitmapFill): a BitmapData's
    // pixels instead of the bitmap `bitmapId` names (swf/BitmapPixels.h).
    std::shared_ptr<TBitmapPixels> scriptBitmap;
    bool bitmapRepeat = true;
    bool bitmapSmoothed = true;
};

enum class CapStyle : uint8_t { Round, None, Square };
enum class JoinStyle : uint8_t { Round, Bevel, Miter };

struct LineStyle {
    uint16_t width = 0;  // twips; 0 is a hairline (one device pixel)
    Rgba color;
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::optional<FillStyle> fill;  // LineStyle2 with a fill instead of a colour
};

// One straight or quadratic edge in the shape's own twips.
struct Edge {
    Point from, control, to;
    bool curved = false;
};

// An edge with the styles in force when it was drawn. Style numbers index the
// shape's `fills` / `lines` plus one (0: none), already offset for styles that
// a new-styles record appended. `group` counts those records: a group's fills
// paint before its lines, and a later group paints above an earlier one.
struct ShapeEdge {
    Edge edge;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    uint32_t group = 0;
};

struct Shape {
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeEdge> edges;
    bool nonZeroWinding = false;  // DefineShape4's flag; the format's rule is per-style edges
};

struct MorphFill {
    FillStyle start, end;
};
struct MorphLine {
    LineStyle start, end;
};

// Start and end edges pair by index; styles are those of the start edges.
struct MorphShape {
    Rect startBounds, endBounds;
    std::vector<MorphFill> fills;
    std::vector<MorphLine> lines;
    std::vector<ShapeEdge> startEdges, endEdges;
};

// ---- Bitmaps ---------------------------------------------------------------

// Premultiplied 0xAARRGGBB pixels, rows top to bottom, no padding (the layout
// of QImage::Format_ARGB32_Premultiplied, so the renderer wraps it in place).
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

struct Bitmap {
    Image image;
};

// ---- Fonts and text --------------------------------------------------------

// A glyph's outline in an em square of 1024 units (DefineFont3's 20x finer
// units already divided), drawn with fill style 1.
struct Glyph {
    Shape shape;
    uint16_t code = 0;     // character code (UCS-2 where the font says so)
    double advance = 0;    // em units, when the font has a layout
};

struct Font {
    std::string name;
    bool bold = false, italic = false;
    bool hasLayout = false;
    double ascent = 0, descent = 0, leading = 0;  // em units
    std::vector<Glyph> glyphs;
};

struct GlyphEntry {
    uint32_t index = 0;   // into the font's glyphs
    int32_t advance = 0;  // twips
};

// A run of glyphs with the state in force (each record carries it whole).
struct TextRecord {
    uint16_t fontId = 0;
    Rgba color;
    double x = 0, y = 0;   // twips, in the text's space
    double height = 0;     // twips per em
    std::vector<GlyphEntry> glyphs;
};

struct Text {
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

enum class TextAlign : uint8_t { Left, Right, Center, Justify };

struct EditText {
    Rect bounds;
    uint16_t fontId = 0;       // 0: none
    std::string fontClass;
    double height = 240;       // twips
    std::optional<Rgba> color;
    TextAlign align = TextAlign::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    std::string variableName;
    std::string initialText;   // UTF-8
    std::optional<uint16_t> maxLength;  // characters a user may type
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool border = false, html = false, useOutlines = false, autoSize = false, noSelect = false;
};

// ---- Buttons ---------------------------------------------------------------

enum ButtonState : uint8_t { ButtonUp = 1, ButtonOver = 2, ButtonDown = 4, ButtonHit = 8 };

struct ButtonRecord {
    uint8_t states = 0;  // ButtonState bits
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform cxform;
    BlendMode blendMode = BlendMode::Normal;  // DefineButton2
    std::vector<Filter> filters;              // DefineButton2
};

// Condition bits of the format's button actions.
enum ButtonCondition : uint16_t {
    IdleToOverUp = 0x0001, OverUpToIdle = 0x0002, OverUpToOverDown = 0x0004, OverDownToOverUp = 0x0008,
    OverDownToOutDown = 0x0010, OutDownToOverDown = 0x0020, OutDownToIdle = 0x0040, IdleToOverDown = 0x0080,
    OverDownToIdle = 0x0100,
};

struct ButtonAction {
    uint16_t conditions = 0;  // DefineButton's single action: OverDownToOverUp
    std::vector<uint8_t> code;
};

struct Button {
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
};

// ---- Sounds ----------------------------------------------------------------

// DefineSound: the data as stored (after the flags byte and the sample count),
// decoded when first played.
struct Sound {
    sound::TSoundFormat format;
    uint32_t sampleCount = 0;  // at the sound's own rate
    std::vector<uint8_t> data;
};

struct SoundEnvelopePoint {
    uint32_t position44 = 0;  // 44.1 kHz frames from the sound's start
    uint16_t left = 32768, right = 32768;  // 32768: full level
};

// SOUNDINFO: how a StartSound or a button plays its sound.
struct SoundInfo {
    bool syncStop = false;        // stop the sound instead of starting it
    bool syncNoMultiple = false;  // not again while it plays
    std::optional<uint32_t> inPoint, outPoint;  // 44.1 kHz frames
    uint16_t loops = 1;
    std::vector<SoundEnvelopePoint> envelope;
};

// A frame's StartSound (by id) or StartSound2 (by class name, found through the exports).
struct StartSound {
    uint16_t soundId = 0;
    std::string className;
    SoundInfo info;
};

// SoundStreamHead(2): the format of a timeline's stream blocks.
struct SoundStreamHead {
    sound::TSoundFormat format;
    uint16_t samplesPerBlock = 0;
    int16_t latencySeek = 0;  // MP3 only
};

// DefineButtonSound: the sounds of a button's four state changes, by change:
// over to idle, idle to over, over to down, down to over. Sound id 0: none.
struct ButtonSound {
    uint16_t soundId = 0;
    SoundInfo info;
};
using ButtonSounds = std::array<ButtonSound, 4>;

// ---- Timelines --------------------------------------------------------------

// Clip event bits of PlaceObject2/3 clip actions (the SWF 6+ 32-bit layout;
// SWF 5's 16-bit flags are widened by the parser).
enum ClipEvent : uint32_t {
    ClipKeyUp = 1u << 31, ClipKeyDown = 1u << 30, ClipMouseUp = 1u << 29, ClipMouseDown = 1u << 28,
    ClipMouseMove = 1u << 27, ClipUnload = 1u << 26, ClipEnterFrame = 1u << 25, ClipLoad = 1u << 24,
    ClipDragOver = 1u << 23, ClipRollOut = 1u << 22, ClipRollOver = 1u << 21, ClipReleaseOutside = 1u << 20,
    ClipRelease = 1u << 19, ClipPress = 1u << 18, ClipInitialize = 1u << 17, ClipData = 1u << 16,
    ClipConstruct = 1u << 10, ClipKeyPress = 1u << 9, ClipDragOut = 1u << 8,
};

struct ClipAction {
    uint32_t events = 0;
    uint8_t keyCode = 0;
    std::vector<uint8_t> code;
};

struct PlaceObject {
    uint16_t depth = 0;
    bool move = false;  // PlaceObject2/3's move flag: modify (or replace, with a character) what is at depth
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::optional<bool> visible;  // PlaceObject3
    std::optional<Rgba> background;  // PlaceObject3: a filled rectangle of the object's bounds behind it
    std::optional<BlendMode> blendMode;  // PlaceObject3
    std::optional<std::vector<Filter>> filters;  // PlaceObject3
    std::vector<ClipAction> clipActions;
};

struct RemoveObject {
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;  // RemoveObject (1) names it
};

struct DoAction {
    std::vector<uint8_t> code;
};

// DoInitAction: run once, before the frame's own actions, the first time the
// frame is reached.
struct InitAction {
    uint16_t spriteId = 0;
    std::vector<uint8_t> code;
};

using FrameTag = std::variant<PlaceObject, RemoveObject, DoAction, InitAction, StartSound>;

struct Frame {
    std::vector<FrameTag> tags;  // in file order
    std::optional<Rgba> background;  // SetBackgroundColor in this frame
    std::string label;
    std::optional<std::vector<uint8_t>> streamBlock;  // SoundStreamBlock: this frame's part of the stream
};

struct Timeline {
    std::vector<Frame> frames;
    std::map<std::string, uint32_t> labels;  // label (lower case) to 0-based frame
    // Whether playing past the last frame goes back to the first: only a
    // timeline whose tags close with an End tag after a shown frame does; one
    // cut off, or ending in tags no ShowFrame closes, stays on its last frame.
    bool wraps = true;
    std::optional<SoundStreamHead> streamHead;
};

struct Sprite {
    Timeline timeline;
};

// ---- The movie --------------------------------------------------------------

// The VideoFrame tags of a stream: each frame number's codec packet (the first
// tag of a number kept). Filled while the movie is parsed, read-only after.
struct VideoFrames {
    std::map<uint16_t, std::vector<uint8_t>> payloads;
};

// A video object's stream (DefineVideoStream): its size, codec and decoding
// flags, and the frames the movie's VideoFrame tags carry.
struct VideoStream {
    uint16_t frameCount = 0;
    uint16_t width = 0, height = 0;  // pixels
    uint8_t codec = 0;               // 2 H.263, 3 screen video, 4 VP6, 5 VP6 with alpha, 6 screen video 2, 7 H.264
    uint8_t deblocking = 0;          // 0: as each packet says, 1: off, 2..: on
    bool smoothing = false;
    std::shared_ptr<VideoFrames> frames = std::make_shared<VideoFrames>();
};

using Character = std::variant<Shape, MorphShape, Bitmap, Sprite, Font, Text, EditText, Button, VideoStream, Sound>;

enum class Compression : uint8_t { None, Zlib, Lzma };

struct Header {
    Compression compression = Compression::None;
    uint8_t version = 0;
    uint32_t fileLength = 0;  // uncompressed length the header claims
    Rect stage;
    double frameRate = 0;     // frames per second (8.8 fixed in the file)
    uint16_t frameCount = 0;
    uint32_t storedBytes = 0;  // the file's own length, compressed as it is stored
};

struct Movie {
    Header header;
    bool as3 = false;          // FileAttributes' ActionScript 3 flag
    bool hasAbc = false;       // a DoABC block was found (its bytecode is not run)
    uint16_t maxRecursionDepth = 256;  // ScriptLimits: how deep script calls nest
    std::optional<Rgba> background;  // the first SetBackgroundColor
    std::unordered_map<uint16_t, std::shared_ptr<const Character>> dictionary;
    Timeline timeline;
    // ExportAssets: the names scripts attach characters by (attachMovie).
    std::map<std::string, uint16_t> exports;
    std::map<uint16_t, ButtonSounds> buttonSounds;  // DefineButtonSound, by button id
    bool hasSound = false;  // a sound or a stream is defined
    std::vector<std::string> notes;  // what was skipped or damaged, for standard error

    const Character* Find(uint16_t id) const
    {
        const auto it = dictionary.find(id);
        return it == dictionary.end() ? nullptr : it->second.get();
    }
};

}  // namespace show::swf
