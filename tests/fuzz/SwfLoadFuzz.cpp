// Fuzz target for the SWF engine: any bytes, parsed with the default limits
// and with tight ones, must neither crash nor read outside a buffer, and what
// parsed must hold together: bitmaps as large as their pixel vectors, style
// numbers inside their shape's tables, labels pointing at frames. A movie that
// parsed is then played for its first frames, with the mouse over it, keys
// pressed and text typed and pasted, and each frame drawn small, as the show
// would, its sound pulled after each; it may load from a folder holding a
// picture, a movie, variables, an XML document and an MP3 sound.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "swf/render/ToolkitBitmapPainter.h"
#include "tests/fuzz/MediaSeedPayloads.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

void CheckEdges(const std::vector<show::swf::ShapeEdge>& edges, size_t fills, size_t lines)
{
    for (const show::swf::ShapeEdge& edge : edges) {
        Check(edge.fill0 <= fills && edge.fill1 <= fills && edge.line <= lines);
    }
}

void CheckTimeline(const show::swf::Timeline& timeline)
{
    for (const auto& [label, frame] : timeline.labels) Check(frame < timeline.frames.size());
}

void CheckMovie(const show::swf::Movie& movie, const show::swf::ParseLimits& limits)
{
    using namespace show::swf;
    CheckTimeline(movie.timeline);
    for (const auto& [id, character] : movie.dictionary) {
        if (const auto* bitmap = std::get_if<Bitmap>(character.get())) {
            const Image& image = bitmap->image;
            Check(image.width > 0 && image.height > 0);
            Check(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
            Check(image.pixels.size() <= limits.maxBitmapPixels);
        } else if (const auto* shape = std::get_if<Shape>(character.get())) {
            CheckEdges(shape->edges, shape->fills.size(), shape->lines.size());
            Check(shape->edges.size() <= limits.maxShapeRecords);
        } else if (const auto* morph = std::get_if<MorphShape>(character.get())) {
            CheckEdges(morph->startEdges, morph->fills.size(), morph->lines.size());
        } else if (const auto* font = std::get_if<Font>(character.get())) {
            for (const Glyph& glyph : font->glyphs) CheckEdges(glyph.shape.edges, glyph.shape.fills.size(), 0);
        } else if (const auto* sprite = std::get_if<Sprite>(character.get())) {
            CheckTimeline(sprite->timeline);
        } else if (const auto* video = std::get_if<VideoStream>(character.get())) {
            Check(video->frames != nullptr);
            size_t bytes = 0;
            for (const auto& [number, payload] : video->frames->payloads) bytes += payload.size();
            Check(bytes <= limits.maxVideoBytes);
        }
    }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files a fuzzed movie may load: made once for the run, removed at its end.
std::filesystem::path& LoadFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void RemoveLoadFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(LoadFolder(), ignored);
}

const std::filesystem::path& MakeLoadFolder()
{
    std::filesystem::path& folder = LoadFolder();
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/swf-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    std::atexit(RemoveLoadFolder);
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(0xff3366cc);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    WriteFile(folder / "picture.png", png.toStdString());
    // A one-frame movie: header, an empty stage rectangle, 12 fps, ShowFrame, End.
    WriteFile(folder / "child.swf", std::string("FWS\x06\x11\0\0\0\0\0\x0c\x01\0\x40\0\0\0", 17));
    WriteFile(folder / "vars.txt", "a=1&b=two%20words&c");
    WriteFile(folder / "data.xml", "<?xml version='1.0'?><root a='1'><item>text &amp; more</item><empty/></root>");
    const std::vector<uint8_t>& mp3 = show::swf::fuzzseeds::Mp3Frames;
    WriteFile(folder / "sound.mp3", std::string(mp3.begin(), mp3.end()));
    return folder;
}

// The first frames played and drawn into a small picture (text needs a
// toolkit application: one, offscreen, for the whole run).
void PlayFirstFrames(show::swf::Movie movie)
{
    static int argc = 1;
    static char name[] = "swf_fuzz";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);  // lives as long as the process
    }
    const auto shared = std::make_shared<const show::swf::Movie>(std::move(movie));
    show::swf::TPlayerOptions options;
    options.MovieFolder = MakeLoadFolder().string();
    options.DecodeImage = show::swf::DecodeToolkitImage;
    options.BitmapPainter = show::swf::MakeToolkitBitmapPainter();
    show::swf::Player player(shared, {}, options);
    show::swf::Renderer renderer(shared);
    using show::swf::TextCommand;
    for (int frame = 0; frame < 4; ++frame) {
        const show::swf::Rect& stage = shared->header.stage;
        player.MouseMove({stage.xMin + (stage.Width() / 4.0) * frame, stage.yMin + stage.Height() / 2.0});
        if (frame == 0) player.KeyDown(65), player.TextInput(U'a'), player.TextInput(U'\u0142');
        if (frame == 1) player.MouseDown(), player.TextControl(TextCommand::Backspace), player.KeyDown(9);
        if (frame == 2) {
            player.MouseUp();
            player.SetClipboardText("pasted\ntext");
            player.TextControl(TextCommand::SelectAll);
            player.TextControl(TextCommand::Paste);
            player.KeyUp(65);
        }
        if (frame == 3) player.MouseWheel(-3), player.TextControl(TextCommand::Enter), player.FocusChanged(false);
        const QImage image = show::swf::RenderStage(player, renderer, QSize(96, 72));
        Check(image.width() == 96);
        // A frame period of its sound (12 a second), as a host without an output pulls it.
        std::vector<int16_t> sound(2 * 3675, 1);
        player.RenderSound(sound);
        player.Advance();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    show::swf::ParseOptions defaults;
    const show::swf::ParseResult result = show::swf::ParseMovie(bytes, defaults);
    Check(result.movie.has_value() != !result.error.empty());
    if (result.movie) CheckMovie(*result.movie, defaults.limits);

    show::swf::ParseOptions tight;
    tight.limits.maxUncompressedBytes = 4096;
    tight.limits.maxBitmapPixels = 64;
    tight.limits.maxSpriteNesting = 2;
    tight.limits.maxShapeRecords = 16;
    const show::swf::ParseResult limited = show::swf::ParseMovie(bytes, tight);
    Check(limited.movie.has_value() == result.movie.has_value());
    if (limited.movie) CheckMovie(*limited.movie, tight.limits);
    if (limited.movie) PlayFirstFrames(std::move(*limited.movie));
    return 0;
}
