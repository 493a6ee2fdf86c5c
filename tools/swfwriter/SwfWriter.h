// The project's small SWF writer: a bit writer, a shape builder, tag helpers
// for the tags the engine plays, and the container (FWS, CWS, ZWS). The demo
// show's movie and the tests' fixtures are made with it, in code, so each
// shows the bytes it needs.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace show::swf::writer {

using Bytes = std::vector<uint8_t>;

class BitWriter {
public:
    BitWriter& U8(uint32_t value);
    BitWriter& U16(uint32_t value);
    BitWriter& U32(uint32_t value);
    BitWriter& S16(int32_t value) { return U16(static_cast<uint16_t>(value)); }
    BitWriter& Fixed8(double value) { return S16(static_cast<int32_t>(value * 256)); }
    BitWriter& Append(std::span<const uint8_t> bytes);
    BitWriter& String(const std::string& text);  // with its NUL
    BitWriter& UB(uint32_t value, unsigned bits);
    BitWriter& SB(int32_t value, unsigned bits);
    BitWriter& FB(double value, unsigned bits);
    BitWriter& Align();

    BitWriter& WriteRect(const Rect& rect);
    BitWriter& WriteMatrix(const Matrix& matrix);
    BitWriter& WriteCxform(const ColorTransform& cxform, bool withAlpha);
    BitWriter& Rgb(Rgba color);
    BitWriter& RgbaColor(Rgba color);

    const Bytes& Data();  // aligns first

    static unsigned SignedBits(int64_t value);
    static unsigned UnsignedBits(uint64_t value);

private:
    Bytes bytes_;
    uint8_t partial_ = 0;
    unsigned used_ = 0;
};

// Shape records built from absolute twips. Style numbers are 1-based in the
// current group (0: none). NewStyles() starts a new group: later AddFill /
// AddLine go into its tables, which the next style-change record carries.
class ShapeBuilder {
public:
    uint32_t AddFill(const FillStyle& fill);
    uint32_t AddLine(const LineStyle& line);
    ShapeBuilder& NewStyles();
    ShapeBuilder& Style(uint32_t fill0, uint32_t fill1, uint32_t line);
    ShapeBuilder& MoveTo(int32_t x, int32_t y);
    ShapeBuilder& LineTo(int32_t x, int32_t y);
    ShapeBuilder& CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    // A closed rectangle drawn with fill1 (and a line when not 0).
    ShapeBuilder& Rectangle(const Rect& rect, uint32_t fill1, uint32_t line = 0);

    Bytes EncodeWithStyles(int shapeVersion) const;  // SHAPEWITHSTYLE
    Bytes EncodeGlyph() const;                        // SHAPE: one fill bit, no lines
    // SHAPE (no style arrays) with selections sized for tables held elsewhere (morph shapes).
    Bytes EncodeEdges(size_t fillCount, size_t lineCount) const;

    struct Record {
        enum Kind : uint8_t { StyleChange, Straight, Curve } kind = StyleChange;
        std::optional<std::pair<int32_t, int32_t>> moveTo;
        std::optional<uint32_t> fill0, fill1, line;
        bool newStyles = false;
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
        int32_t dx = 0, dy = 0, cdx = 0, cdy = 0;  // curve: control delta, then anchor delta
    };

private:
    Record& OpenStyleChange();
    Bytes Encode(int shapeVersion, bool withStyles, size_t fillCount, size_t lineCount) const;

    std::vector<FillStyle> fills_;
    std::vector<LineStyle> lines_;
    std::vector<Record> records_;
    int32_t x_ = 0, y_ = 0;
};

void WriteFillStyle(BitWriter& out, const FillStyle& fill, int shapeVersion);
void WriteLineStyle(BitWriter& out, const LineStyle& line, int shapeVersion);

struct GlyphSpec {
    uint16_t code = 0;
    ShapeBuilder shape;     // in the font's units (DefineFont3: 20 per em unit)
    int16_t advance = 0;    // in the font's units
};

struct FontSpec {
    std::string name = "Test";
    bool bold = false, italic = false, wideCodes = true, layout = true;
    int16_t ascent = 0, descent = 0, leading = 0;
    std::vector<GlyphSpec> glyphs;
};

struct TextRecordSpec {
    std::optional<uint16_t> fontId;
    std::optional<Rgba> color;
    std::optional<int16_t> x, y;
    uint16_t height = 0;  // written with the font
    std::vector<GlyphEntry> glyphs;
};

// PlaceObject3's fields the model drops, written to show they are stepped over.
struct Place3Extras {
    std::optional<std::string> className;
    std::optional<Bytes> filterList;  // raw, from its count byte
    std::optional<uint8_t> blendMode, bitmapCache;
    std::optional<Rgba> background;
};

enum class LosslessKind : uint8_t { ColorMapped = 3, Rgb15 = 4, Rgb32 = 5 };

class TagWriter {
public:
    explicit TagWriter(uint8_t version = 10) : version_(version) {}

    TagWriter& Tag(uint16_t code, std::span<const uint8_t> body, bool longHeader = false);
    TagWriter& ShowFrame();
    TagWriter& End();
    TagWriter& SetBackgroundColor(Rgba color);
    TagWriter& FrameLabel(const std::string& name);
    TagWriter& DoAction(const Bytes& code);
    // Actions run once before the first frame that places the sprite `spriteId`.
    TagWriter& DoInitAction(uint16_t spriteId, const Bytes& code);
    // Names characters for attachMovie (and other movies' imports).
    TagWriter& ExportAssets(const std::vector<std::pair<uint16_t, std::string>>& exports);
    TagWriter& PlaceObject(uint16_t id, uint16_t depth, const Matrix& matrix);
    TagWriter& PlaceObject2(const swf::PlaceObject& place);
    TagWriter& PlaceObject3(const swf::PlaceObject& place, const Place3Extras& extras = {});
    TagWriter& RemoveObject2(uint16_t depth);
    TagWriter& RemoveObject(uint16_t id, uint16_t depth);
    TagWriter& DefineShape(uint16_t id, int shapeVersion, const ShapeBuilder& shape, const Rect& bounds);
    // The image is straight (not premultiplied) ARGB; Lossless2 writes it
    // premultiplied as the format stores it. ColorMapped needs at most 256 colours.
    TagWriter& DefineBitsLossless(uint16_t id, const Image& image, LosslessKind kind, bool withAlpha);
    TagWriter& JpegTables(const Bytes& tables);
    TagWriter& DefineBits(uint16_t id, const Bytes& jpegData);
    TagWriter& DefineBitsJpeg2(uint16_t id, const Bytes& imageData);
    TagWriter& DefineBitsJpeg3(uint16_t id, const Bytes& jpeg, const Bytes& alpha);  // alpha: one byte a pixel
    TagWriter& DefineFont(uint16_t id, const FontSpec& font, bool font3);  // DefineFont2, or 3
    TagWriter& DefineText(uint16_t id, const Rect& bounds, const Matrix& matrix,
                          const std::vector<TextRecordSpec>& records, bool text2);
    // DefineMorphShape (the first kind): solid, gradient or bitmap fill pairs
    // and plain line pairs; the start shape's selections index them.
    TagWriter& DefineMorphShape(uint16_t id, const Rect& startBounds, const Rect& endBounds,
                                const std::vector<MorphFill>& fills, const std::vector<MorphLine>& lines,
                                const ShapeBuilder& start, const ShapeBuilder& end);
    TagWriter& DefineSprite(uint16_t id, const TagWriter& inner);  // counts the inner ShowFrames
    TagWriter& DefineButton2(uint16_t id, const std::vector<ButtonRecord>& records,
                             const std::vector<ButtonAction>& actions, bool trackAsMenu = false);
    // Sounds: `data` as the tag stores it (MP3 with its seek samples first).
    TagWriter& DefineSound(uint16_t id, const sound::TSoundFormat& format, uint32_t sampleCount, const Bytes& data);
    TagWriter& StartSound(uint16_t id, const SoundInfo& info = {});
    TagWriter& DefineButtonSound(uint16_t buttonId, const ButtonSounds& sounds);
    TagWriter& SoundStreamHead(const sound::TSoundFormat& format, uint16_t samplesPerBlock, bool second = true,
                               int16_t latencySeek = 0);
    TagWriter& SoundStreamBlock(const Bytes& block);

    const Bytes& Data() const { return bytes_; }
    uint16_t Frames() const { return frames_; }
    uint8_t Version() const { return version_; }

private:
    Bytes bytes_;
    uint16_t frames_ = 0;
    uint8_t version_;
};

// The flags byte of the sound tags: codec, rate, sample size, channels.
uint8_t SoundFormatFlags(const sound::TSoundFormat& format);
void WriteSoundInfo(BitWriter& out, const SoundInfo& info);

enum class Signature : uint8_t { Fws, Cws, Zws };

class SwfWriter : public TagWriter {
public:
    explicit SwfWriter(uint8_t version = 10, Rect stage = {0, 11000, 0, 8000}, double frameRate = 24)
        : TagWriter(version), stage_(stage), frameRate_(frameRate) {}

    // Header and tags, with an End tag; the frame count is the ShowFrames
    // written unless one is given.
    Bytes Finish(Signature signature = Signature::Fws, std::optional<uint16_t> frameCount = {}) const;

private:
    Rect stage_;
    double frameRate_;
};

Bytes Deflate(std::span<const uint8_t> bytes);
Bytes EncodeJpeg(const Image& image, int quality = 95);  // TurboJPEG, 4:4:4
// A JPEG split into an abbreviated tables stream and an image stream without them.
struct SplitJpeg {
    Bytes tables, image;
};
SplitJpeg SplitJpegTables(const Bytes& jpeg);

// Action bytes: opcodes with their length-prefixed payloads, ending with 0.
class ActionBytes {
public:
    ActionBytes& Op(uint8_t code);
    ActionBytes& Op(uint8_t code, const Bytes& payload);
    ActionBytes& Stop() { return Op(0x07); }
    ActionBytes& Play() { return Op(0x06); }
    ActionBytes& GotoFrame(uint16_t frame);
    ActionBytes& GotoLabel(const std::string& label);
    Bytes Finish() const;  // with the end byte

private:
    Bytes bytes_;
};

}  // namespace show::swf::writer
