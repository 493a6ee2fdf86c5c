// The SWF engine's speed, each against a floor measured in the same run,
// alternated over several rounds, medians compared:
//  - one frame of a typical movie (a vector animation of a few hundred edges
//    with gradients and lines; a bitmap slide movie) advanced and drawn from
//    550x400 to 1920x1080, against filling 1920x1080 with one colour
//    (goal: at most 20x);
//  - loading a 5 MB compressed movie to the view's ready event, against
//    inflating its bytes with zlib and decoding its JPEGs with TurboJPEG
//    alone (goal: at most 1.5x);
//  - memory: a movie whose script makes objects that hold themselves on every
//    frame, played for 100,000 frames; the resident memory after the first
//    thousand frames and at the end, and their ratio (goal: about 1).
#include "bench/Timing.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/MovieView.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <turbojpeg.h>
#include <vector>
#include <zlib.h>

namespace {

using namespace show::swf;
using writer::Bytes;

using show::bench::Median;
using show::bench::Milliseconds;

FillStyle Gradient(FillKind kind, Rgba from, Rgba to, const Matrix& matrix)
{
    FillStyle fill;
    fill.kind = kind;
    fill.matrix = matrix;
    fill.gradient.stops = {{0, from}, {255, to}};
    return fill;
}

// Eight stars of 24 points (48 edges each, about 400 in all) with linear and
// radial gradients and outlines, each about a quarter of the stage high,
// turning and moving over 48 frames.
Bytes VectorAnimation()
{
    writer::SwfWriter movie(8, {0, 11000, 0, 8000}, 25);
    movie.SetBackgroundColor({240, 240, 250, 255});
    for (uint16_t id = 1; id <= 3; ++id) {
        writer::ShapeBuilder star;
        const Matrix gradientMatrix{0.12, 0, 0, 0.12, 0, 0};
        const uint32_t fill = star.AddFill(Gradient(id == 2 ? FillKind::LinearGradient : FillKind::RadialGradient,
                                                    {255, uint8_t(60 * id), 0, 255}, {0, 40, uint8_t(80 * id), 255}, gradientMatrix));
        LineStyle outline;
        outline.width = 40;
        outline.color = {20, 20, 20, 255};
        const uint32_t line = star.AddLine(outline);
        constexpr int Points = 24;
        for (int i = 0; i <= 2 * Points; ++i) {
            const double angle = M_PI * i / Points;
            const double radius = (i % 2 == 0) ? 1800 : 900;
            const int32_t x = static_cast<int32_t>(std::lround(radius * std::cos(angle)));
            const int32_t y = static_cast<int32_t>(std::lround(radius * std::sin(angle)));
            if (i == 0) star.Style(0, fill, line).MoveTo(x, y);
            else if (i % 3 == 0) star.CurveTo(x + 100, y - 100, x, y);
            else star.LineTo(x, y);
        }
        movie.DefineShape(id, 3, star, {-1900, 1900, -1900, 1900});
    }
    for (int frame = 0; frame < 48; ++frame) {
        for (uint16_t depth = 1; depth <= 8; ++depth) {
            const double angle = (frame * 7.5 + depth * 30) * M_PI / 180;
            PlaceObject place;
            place.depth = depth;
            place.move = frame > 0;
            if (frame == 0) place.characterId = static_cast<uint16_t>(1 + depth % 3);
            const double scale = 0.45 + 0.05 * depth;
            place.matrix = Matrix{scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle), scale * std::cos(angle),
                                  1500.0 + (depth % 4) * 2600 + frame * 20, 2000.0 + (depth / 4) * 2500};
            movie.PlaceObject2(place);
        }
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Cws);
}

Image Photo(int width, int height, int seed)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    uint32_t noise = 12345u * static_cast<uint32_t>(seed + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const uint32_t grain = (noise >> 24) & 31;
            const uint32_t r = (x * 255 / width + grain) & 255, g = (y * 255 / height + seed * 40) & 255,
                           b = ((x + y) / 4 + grain) & 255;
            image.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return image;
}

// A slide movie: full-stage photos as bitmap fills, one per frame, with a
// smaller photo sliding over them; `slides` photos of `photoWidth` x `photoHeight`.
// The JPEG streams are returned too, for the decoding floor.
Bytes BitmapSlides(int slides, int photoWidth, int photoHeight, std::vector<Bytes>* jpegs = nullptr)
{
    writer::SwfWriter movie(8, {0, 11000, 0, 8000}, 12);
    movie.SetBackgroundColor({0, 0, 0, 255});
    for (int slide = 0; slide < slides; ++slide) {
        const Bytes jpeg = writer::EncodeJpeg(Photo(photoWidth, photoHeight, slide), 92);
        if (jpegs) jpegs->push_back(jpeg);
        const auto bitmapId = static_cast<uint16_t>(100 + slide), shapeId = static_cast<uint16_t>(200 + slide);
        movie.DefineBitsJpeg2(bitmapId, jpeg);
        writer::ShapeBuilder frame;
        FillStyle fill;
        fill.kind = FillKind::Bitmap;
        fill.bitmapId = bitmapId;
        fill.bitmapRepeat = false;
        fill.matrix = Matrix{11000.0 / photoWidth, 0, 0, 8000.0 / photoHeight, 0, 0};
        frame.Rectangle({0, 11000, 0, 8000}, frame.AddFill(fill));
        movie.DefineShape(shapeId, 3, frame, {0, 11000, 0, 8000});
    }
    for (int frame = 0; frame < std::max(slides, 2); ++frame) {
        PlaceObject slide;
        slide.depth = 1;
        slide.move = frame > 0;
        slide.characterId = static_cast<uint16_t>(200 + frame % slides);
        movie.PlaceObject2(slide);
        PlaceObject inset;
        inset.depth = 2;
        inset.move = frame > 0;
        if (frame == 0) inset.characterId = 200;
        inset.matrix = Matrix{0.3, 0, 0, 0.3, 400.0 + frame * 150, 400};
        movie.PlaceObject2(inset);
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Cws);
}

void RenderComparison(const char* name, const Bytes& bytes)
{
    ParseResult parsed = ParseMovie(bytes);
    if (!parsed.movie) {
        std::printf("%s: does not parse: %s\n", name, parsed.error.c_str());
        return;
    }
    const auto movie = std::make_shared<const Movie>(std::move(*parsed.movie));
    Player player(movie);
    Renderer renderer(movie);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QColor background = ToQColor(player.Background());
    auto frame = [&] {
        player.Advance();
        QPainter painter(&target);
        PaintStage(painter, player, renderer, target.size(), background);
    };
    auto fill = [&] { target.fill(background); };
    for (int warm = 0; warm < 5; ++warm) frame();
    std::vector<double> ours, floor;
    for (int round = 0; round < 15; ++round)
        for (int pass = 0; pass < 2; ++pass) {
            // alternate which goes first in a round
            const bool oursFirst = (round + pass) % 2 == 0;
            for (int i = 0; i < 4; ++i) (oursFirst ? ours : floor).push_back(Milliseconds(oursFirst ? std::function<void()>(frame) : fill));
        }
    const double oursMs = Median(ours), floorMs = Median(floor);
    std::printf("%-26s frame %.2f ms, 1920x1080 fill %.3f ms: %.1fx (goal at most 20x)\n", name, oursMs, floorMs, oursMs / floorMs);
}

void LoadComparison(QApplication& application)
{
    std::vector<Bytes> jpegs;
    const Bytes bytes = BitmapSlides(10, 1024, 768, &jpegs);
    QTemporaryDir folder;
    const std::string path = folder.filePath("slides.swf").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    uLongf inflatedSize = 0;
    for (const Bytes& jpeg : jpegs) inflatedSize += jpeg.size();
    inflatedSize += 1u << 20;

    TMovieView view;
    auto load = [&] {
        QEventLoop loop;
        QObject::connect(&view, &TMovieView::ReadyStateChanged, &loop, &QEventLoop::quit);
        QObject::connect(&view, &TMovieView::LoadFailed, &loop, &QEventLoop::quit);
        view.LoadMovie(path);
        loop.exec();
    };
    tjhandle decoder = tjInitDecompress();
    auto floor = [&] {
        // Read the file, inflate it, decode every JPEG into memory of its own:
        // the work no loader can skip.
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        uLongf size = inflatedSize;
        const std::unique_ptr<Bytef[]> inflated(new Bytef[inflatedSize]);
        uncompress(inflated.get(), &size, reinterpret_cast<const Bytef*>(raw.data()) + 8, static_cast<uLong>(raw.size() - 8));
        std::vector<std::unique_ptr<unsigned char[]>> pictures;
        for (const Bytes& jpeg : jpegs) {
            pictures.emplace_back(new unsigned char[1024 * 768 * 4]);
            tjDecompress2(decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()), pictures.back().get(), 1024, 0,
                          768, TJPF_BGRA, 0);
        }
    };
    load();
    std::vector<double> ours, floorTimes;
    for (int round = 0; round < 7; ++round) {
        if (round % 2 == 0) {
            ours.push_back(Milliseconds(load));
            floorTimes.push_back(Milliseconds(floor));
        } else {
            floorTimes.push_back(Milliseconds(floor));
            ours.push_back(Milliseconds(load));
        }
    }
    tjDestroy(decoder);
    application.processEvents();
    const double oursMs = Median(ours), floorMs = Median(floorTimes);
    std::printf("load %.1f MB movie (%zu JPEGs) to ready %.1f ms, inflate + decode alone %.1f ms: %.2fx (goal at most 1.5x)\n",
                static_cast<double>(bytes.size()) / (1 << 20), jpegs.size(), oursMs, floorMs, oursMs / floorMs);
}

// The resident memory of this process in kilobytes.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

Bytes PushString(const std::string& text)
{
    Bytes payload{0};
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
    return payload;
}

Bytes PushInteger(int32_t value)
{
    Bytes payload{7};
    for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<uint8_t>(value >> shift));
    return payload;
}

// Every frame: kept = {}; kept.self = kept; list = [kept, kept]; each a cycle
// or a reference to one, replacing the last frame's.
Bytes CycleMakingMovie()
{
    writer::SwfWriter movie(6, {0, 4000, 0, 3000}, 30);
    movie.DoAction(writer::ActionBytes()
                       .Op(0x96, PushString("kept"))
                       .Op(0x96, PushInteger(0))
                       .Op(0x43)  // InitObject
                       .Op(0x1D)  // SetVariable
                       .Op(0x96, PushString("kept"))
                       .Op(0x1C)  // GetVariable
                       .Op(0x96, PushString("self"))
                       .Op(0x96, PushString("kept"))
                       .Op(0x1C)
                       .Op(0x4F)  // SetMember
                       .Op(0x96, PushString("list"))
                       .Op(0x96, PushString("kept"))
                       .Op(0x1C)
                       .Op(0x96, PushString("kept"))
                       .Op(0x1C)
                       .Op(0x96, PushInteger(2))
                       .Op(0x42)  // InitArray
                       .Op(0x1D)
                       .Finish());
    movie.ShowFrame();
    movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

void MemoryOverFrames()
{
    ParseResult parsed = ParseMovie(CycleMakingMovie(), {});
    if (!parsed.movie) {
        std::printf("memory: the movie did not parse: %s\n", parsed.error.c_str());
        return;
    }
    Player player(std::make_shared<const Movie>(std::move(*parsed.movie)));
    constexpr int Warmup = 1000, Frames = 100'000;
    for (int frame = 0; frame < Warmup; ++frame) player.Advance();
    const long start = ResidentKilobytes();
    for (int frame = Warmup; frame < Frames; ++frame) player.Advance();
    const long end = ResidentKilobytes();
    std::printf("memory of a movie making cyclic objects every frame: %ld kB after %d frames, %ld kB after %d: %.2fx "
                "(goal about 1)\n",
                start, Warmup, end, Frames, static_cast<double>(end) / static_cast<double>(start));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // One part alone with its name as the argument: render, load or memory.
    const QString only = argc > 1 ? QString(argv[1]) : QString();
    if (only.isEmpty() || only == "render") {
        RenderComparison("vector animation", VectorAnimation());
        RenderComparison("bitmap slides", BitmapSlides(3, 1024, 768));
    }
    if (only.isEmpty() || only == "load") LoadComparison(application);
    if (only.isEmpty() || only == "memory") MemoryOverFrames();
    return 0;
}
