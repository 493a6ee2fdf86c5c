// swflogo: writes the demo show's Flash item, a logo animation made with the
// project's own SWF writer: on a dark stage a glowing disc grows, a star turns
// in over it and a bar slides under them; on its last frame the movie stops,
// so a show with AutoFlip moves on.
//   swflogo OUT.swf
#include "tools/swfwriter/SwfWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace {

using namespace show::swf;
using writer::ShapeBuilder;

// Builds a short animated movie in memory and writes it to the file named on the command line.
// LogoMovie first defines three characters from Gradient, Circle, Star and a rectangle, then puts
// them on the stage in the first frame and only changes their matrices in later ones. All motion
// follows one easing value per frame. The frame count divided by the rate gives the 2 seconds that
// the help text in main states, so these belong together.
constexpr int Frames = 48;
constexpr double FrameRate = 24;

FillStyle Gradient(FillKind kind, Rgba inner, Rgba outer, double scale)
{
    FillStyle fill;
    fill.kind = kind;
    fill.matrix = Matrix{scale, 0, 0, scale, 0, 0};
    // The two stops sit at the ends of the 0 to 255 ratio range, so the colours blend over the
    // whole gradient square.
    fill.gradient.stops = {{0, inner}, {255, outer}};
    return fill;
}

// A circle of `radius` twips around the origin from eight quadratic arcs.
void Circle(ShapeBuilder& shape, double radius, uint32_t fill, uint32_t line)
{
    constexpr int Arcs = 8;
    // Each arc spans 45 degrees, and the tangents at its ends meet at its middle angle, at radius
    // / cos(22.5 degrees). For radius 2400 that is about 2598.
    const double control = radius / std::cos(std::numbers::pi / Arcs);
    auto at = [](double r, double angle) { return static_cast<int32_t>(std::lround(r * angle)); };
    shape.Style(0, fill, line).MoveTo(at(radius, 1), 0);
    for (int arc = 0; arc < Arcs; ++arc) {
        // The last arc ends at a full turn, which rounds to the starting point again, so the
        // outline closes exactly.
        const double middle = (arc + 0.5) * 2 * std::numbers::pi / Arcs, end = (arc + 1) * 2 * std::numbers::pi / Arcs;
        shape.CurveTo(at(control, std::cos(middle)), at(control, std::sin(middle)), at(radius, std::cos(end)),
                      at(radius, std::sin(end)));
    }
}

void Star(ShapeBuilder& shape, double outer, double inner, uint32_t fill)
{
    constexpr int Points = 5;
    // Runs one step past the ten corners, so the last line returns to the first corner. Even steps
    // use the outer radius and odd steps the inner one.
    for (int i = 0; i <= 2 * Points; ++i) {
        // The quarter turn back puts the first corner at the top, since y grows downwards: with
        // outer 1500 it is (0, -1500).
        const double angle = std::numbers::pi * i / Points - std::numbers::pi / 2;
        const double radius = i % 2 == 0 ? outer : inner;
        const auto x = static_cast<int32_t>(std::lround(radius * std::cos(angle)));
        const auto y = static_cast<int32_t>(std::lround(radius * std::sin(angle)));
        if (i == 0) shape.Style(0, fill, 0).MoveTo(x, y);
        else shape.LineTo(x, y);
    }
}

writer::Bytes LogoMovie()
{
    writer::SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    movie.SetBackgroundColor({16, 24, 48, 255});

    ShapeBuilder disc;
    LineStyle ring;
    ring.width = 60;
    ring.color = {255, 230, 160, 255};
    // Fills and lines are numbered separately from 1, so the order in which these two arguments
    // are evaluated does not change either index.
    Circle(disc, 2400, disc.AddFill(Gradient(FillKind::RadialGradient, {255, 220, 120, 255}, {200, 60, 20, 255}, 0.16)),
           disc.AddLine(ring));
    // The bounds leave room for the ring: half of its 60 twips lies outside the radius of 2400, so
    // the drawing reaches 2430.
    movie.DefineShape(1, 3, disc, {-2500, 2500, -2500, 2500});

    ShapeBuilder star;
    Star(star, 1500, 620, star.AddFill(Gradient(FillKind::LinearGradient, {255, 255, 255, 255}, {120, 180, 255, 255}, 0.1)));
    movie.DefineShape(2, 3, star, {-1500, 1500, -1500, 1500});

    ShapeBuilder bar;
    FillStyle barFill = Gradient(FillKind::LinearGradient, {60, 140, 255, 255}, {40, 220, 160, 255}, 0.25);
    bar.Rectangle({-3000, 3000, -200, 200}, bar.AddFill(barFill));
    movie.DefineShape(3, 3, bar, {-3000, 3000, -200, 200});

    for (int frame = 0; frame < Frames; ++frame) {
        // Dividing by Frames - 1 makes the last frame reach exactly 1, so everything ends in its
        // final place.
        const double t = static_cast<double>(frame) / (Frames - 1);
        // Fast at first and slowing towards the end: t = 0.5 already gives 0.75.
        const double ease = 1 - (1 - t) * (1 - t);
        PlaceObject place;
        place.move = frame > 0;

        place.depth = 1;
        // The character is named only when it is placed. Later frames set move without an id,
        // which changes the matrix of what is at that depth.
        place.characterId = frame == 0 ? std::optional<uint16_t>(1) : std::nullopt;
        const double discScale = 0.2 + 0.8 * ease;
        place.matrix = Matrix{discScale, 0, 0, discScale, 5500, 3800};
        movie.PlaceObject2(place);

        place.depth = 2;
        place.characterId = frame == 0 ? std::optional<uint16_t>(2) : std::nullopt;
        const double turn = (1 - ease) * 2 * std::numbers::pi;
        place.matrix = Matrix{std::cos(turn) * ease, std::sin(turn) * ease, -std::sin(turn) * ease, std::cos(turn) * ease,
                              5500, 3800};
        movie.PlaceObject2(place);

        place.depth = 3;
        place.characterId = frame == 0 ? std::optional<uint16_t>(3) : std::nullopt;
        // The bar reaches 3000 to either side of its origin, so at -3000 it ends just at the left
        // edge of the stage; it slides to the centre at 5500.
        place.matrix = Matrix{1, 0, 0, 1, -3000 + 8500 * ease, 7000};
        movie.PlaceObject2(place);

        // The stop must come before ShowFrame to belong to the last frame.
        if (frame == Frames - 1) movie.DoAction(writer::ActionBytes().Stop().Finish());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Cws);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::puts("usage: swflogo OUT.swf\n  Writes the demo show's logo animation (550x400, 2 seconds, stops on its last frame).");
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: swflogo OUT.swf\n", stderr);
        return 2;
    }
    // The movie is complete before the file is opened, so an exception while building it does not
    // truncate an existing file.
    const writer::Bytes bytes = LogoMovie();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also sees errors that appear only then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "swflogo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
