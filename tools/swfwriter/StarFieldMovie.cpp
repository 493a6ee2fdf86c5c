// The star field movie: its star, its clip on the stage and the script that
// copies the clip and flies the copies.
#include "tools/swfwriter/StarFieldMovie.h"

#include "tools/swfwriter/ActionAssembler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace show::swf::writer {

namespace {

constexpr uint16_t StarShape = 1, StarSprite = 2;
constexpr double CenterX = 275, CenterY = 200;  // pixels
constexpr double LeaveDistance = 360;            // pixels from the centre: off the stage
constexpr int MaxStars = 1000, MaxFrames = 16000;
constexpr int32_t StarRadius = 120;  // twips, before the clip's scale

// A glowing dot: a circle of eight quadratic arcs filled with a radial
// gradient from white to transparent.
ShapeBuilder Glow(double radius)
{
    ShapeBuilder shape;
    FillStyle fill;
    fill.kind = FillKind::RadialGradient;
    const double scale = radius / 16384;  // the gradient square is 32768 twips wide
    fill.matrix = Matrix{scale, 0, 0, scale, 0, 0};
    fill.gradient.stops = {{0, {255, 255, 255, 255}}, {90, {210, 225, 255, 230}}, {255, {120, 160, 255, 0}}};
    const uint32_t style = shape.AddFill(fill);
    constexpr int Arcs = 8;
    const double control = radius / std::cos(std::numbers::pi / Arcs);
    auto at = [](double r, double angle) { return static_cast<int32_t>(std::lround(r * angle)); };
    shape.Style(0, style, 0).MoveTo(at(radius, 1), 0);
    for (int arc = 0; arc < Arcs; ++arc) {
        const double middle = (arc + 0.5) * 2 * std::numbers::pi / Arcs, end = (arc + 1) * 2 * std::numbers::pi / Arcs;
        shape.CurveTo(at(control, std::cos(middle)), at(control, std::sin(middle)), at(radius, std::cos(end)),
                      at(radius, std::sin(end)));
    }
    return shape;
}

// Pushes Math.random() * `scale`.
ActionAssembler& Random(ActionAssembler& code, double scale)
{
    return code.Push({Int{0}, "Math"}).Do(Op::GetVariable).Push({"random"}).Do(Op::CallMethod).Push({scale}).Do(Op::Multiply);
}

// function restart(c) { c.angle = Math.random() * 2 pi; c.dist = Math.random() * 30;
//                       c.speed = 0.5 + Math.random() * 2; }
ActionAssembler Restart()
{
    ActionAssembler body;
    body.Push({"c"}).Do(Op::GetVariable).Push({"angle"});
    Random(body, 2 * std::numbers::pi).Do(Op::SetMember);
    body.Push({"c"}).Do(Op::GetVariable).Push({"dist"});
    Random(body, 30).Do(Op::SetMember);
    body.Push({"c"}).Do(Op::GetVariable).Push({"speed", 0.5});
    Random(body, 2).Do(Op::Add2).Do(Op::SetMember);
    return body;
}

// The handler, `this` preloaded into register 1:
//   this.dist += this.speed; this.speed *= 1.04;
//   this._x = 275 + Math.cos(this.angle) * this.dist; (and _y with sin)
//   this._xscale = this._yscale = 15 + this.dist / 4;
//   if (this.dist > 360) restart(this);
ActionAssembler Fly()
{
    const Register self{1};
    ActionAssembler body;
    body.Push({self, "dist", self, "dist"}).Do(Op::GetMember).Push({self, "speed"}).Do(Op::GetMember).Do(Op::Add2).Do(Op::SetMember);
    body.Push({self, "speed", self, "speed"}).Do(Op::GetMember).Push({1.04}).Do(Op::Multiply).Do(Op::SetMember);
    const std::pair<const char*, std::pair<const char*, double>> axes[] = {{"_x", {"cos", CenterX}}, {"_y", {"sin", CenterY}}};
    for (const auto& [property, call] : axes) {
        body.Push({self, property, call.second, self, "angle"}).Do(Op::GetMember);
        body.Push({Int{1}, "Math"}).Do(Op::GetVariable).Push({call.first}).Do(Op::CallMethod);
        body.Push({self, "dist"}).Do(Op::GetMember).Do(Op::Multiply).Do(Op::Add2).Do(Op::SetMember);
    }
    for (const char* property : {"_xscale", "_yscale"})
        body.Push({self, property, 15.0, self, "dist"}).Do(Op::GetMember).Push({4.0}).Do(Op::Divide).Do(Op::Add2).Do(Op::SetMember);
    body.Push({self, "dist"}).Do(Op::GetMember).Push({LeaveDistance}).Do(Op::Greater).Do(Op::Not).If("flown");
    body.Push({self, Int{1}, "restart"}).Do(Op::CallFunction).Do(Op::Pop);
    body.Label("flown");
    return body;
}

// for (i = 0; i < stars; i++) { star.duplicateMovieClip("s" + i, 100 + i); c = this["s" + i];
//   restart(c); c.dist = Math.random() * 300; c._alpha = 40 + Math.random() * 60; c.onEnterFrame = fly; }
// star._visible = false;
ActionAssembler FrameScript(int stars)
{
    constexpr uint16_t PreloadThis = 0x01, SuppressArguments = 0x08, SuppressSuper = 0x20;
    ActionAssembler code;
    code.DefineFunction("restart", {"c"}, Restart());
    code.DefineFunction2("fly", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, Fly());
    code.SetVariable("i", Int{0});
    code.Label("loop");
    code.Push({"i"}).Do(Op::GetVariable).Push({Int{stars}}).Do(Op::Less2).Do(Op::Not).If("done");
    code.Push({Int{100}, "i"}).Do(Op::GetVariable).Do(Op::Add2);
    code.Push({"s", "i"}).Do(Op::GetVariable).Do(Op::Add2);
    code.Push({Int{2}, "star"}).Do(Op::GetVariable).Push({"duplicateMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    code.Push({"c", "this"}).Do(Op::GetVariable).Push({"s", "i"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::GetMember).Do(Op::SetVariable);
    code.Push({"c"}).Do(Op::GetVariable).Push({Int{1}, "restart"}).Do(Op::CallFunction).Do(Op::Pop);
    code.Push({"c"}).Do(Op::GetVariable).Push({"dist"});
    Random(code, 300).Do(Op::SetMember);
    code.Push({"c"}).Do(Op::GetVariable).Push({"_alpha", 40.0});
    Random(code, 60).Do(Op::Add2).Do(Op::SetMember);
    code.Push({"c"}).Do(Op::GetVariable).Push({"onEnterFrame", "fly"}).Do(Op::GetVariable).Do(Op::SetMember);
    code.Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    code.Jump("loop");
    code.Label("done");
    code.Push({"star"}).Do(Op::GetVariable).Push({"_visible", false}).Do(Op::SetMember);
    return code;
}

}  // namespace

Bytes StarFieldMovie(const StarFieldOptions& options)
{
    SwfWriter movie(8, {0, 11000, 0, 8000}, options.frameRate);
    movie.SetBackgroundColor({4, 6, 20, 255});
    movie.DefineShape(StarShape, 3, Glow(StarRadius), {-StarRadius, StarRadius, -StarRadius, StarRadius});
    TagWriter inner(8);
    inner.PlaceObject(StarShape, 1, Matrix{});
    inner.ShowFrame();
    movie.DefineSprite(StarSprite, inner);

    PlaceObject star;
    star.depth = 1;
    star.characterId = StarSprite;
    star.name = "star";
    star.matrix = Matrix{1, 0, 0, 1, CenterX * 20, CenterY * 20};
    movie.PlaceObject2(star);
    movie.DoAction(FrameScript(std::clamp(options.stars, 1, MaxStars)).Bytes());
    movie.ShowFrame();
    // Empty frames after the first, so that the frame number grows while the
    // stars fly (a show moves on from a movie whose frame stops growing), and
    // a stop on the last.
    const int frames = std::clamp(static_cast<int>(std::lround(options.seconds * options.frameRate)), 2, MaxFrames);
    for (int frame = 1; frame < frames; ++frame) {
        if (frame == frames - 1) movie.DoAction(ActionAssembler().Do(Op::Stop).Bytes());
        movie.ShowFrame();
    }
    return movie.Finish(Signature::Cws);
}

}  // namespace show::swf::writer
