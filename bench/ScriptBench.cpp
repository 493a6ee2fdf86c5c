// The script engine's speed in a played movie: 500 clips moved every frame
// by their onEnterFrame handlers (Math.cos and Math.sin of a turning angle),
// against the same 500 clips moved along the same paths by the timeline
// (a PlaceObject move a clip a frame). Both are advanced and drawn at
// 550x400 in the same run, alternated over several rounds, and the median
// frame times compared: scripted / tweened (goal: at most 2x). The advance
// alone (scripts and display list, no drawing) is compared too.
//   script_bench [ROUNDS]
#include "bench/Timing.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace show::swf;
using writer::ActionAssembler;
using writer::Int;
using writer::Op;
using writer::Register;

constexpr int Clips = 500;
constexpr int TweenFrames = 120;
constexpr double CenterX = 275, CenterY = 200;  // pixels
constexpr uint16_t DotShape = 1, DotSprite = 2;

// One clip's circle: its start angle, radius (pixels) and turn a frame (radians).
struct Orbit {
    double angle, radius, step;
};

std::vector<Orbit> Orbits()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Orbit> orbits;
    for (int clip = 0; clip < Clips; ++clip)
        orbits.push_back({unit(random) * 2 * std::numbers::pi, 30 + unit(random) * 170, 0.01 + unit(random) * 0.06});
    return orbits;
}

// The dot both movies move: a small filled square inside a one-frame sprite,
// so that every clip is a movie clip that can carry a handler.
writer::SwfWriter MovieWithDot()
{
    writer::SwfWriter movie(8, {0, 11000, 0, 8000}, 30);
    movie.SetBackgroundColor({10, 10, 30, 255});
    writer::ShapeBuilder dot;
    FillStyle fill;
    fill.color = {250, 220, 120, 255};
    dot.Rectangle({-60, 60, -60, 60}, dot.AddFill(fill));
    movie.DefineShape(DotShape, 1, dot, {-60, 60, -60, 60});
    writer::TagWriter inner(8);
    inner.PlaceObject(DotShape, 1, Matrix{});
    inner.ShowFrame();
    movie.DefineSprite(DotSprite, inner);
    return movie;
}

// The names the handler uses, in the frame's constant pool as compilers
// write them: a name is pushed by its index in the pool.
const std::vector<std::string> PoolNames = {"a", "s", "r", "_x", "_y", "Math", "cos", "sin"};

writer::Constant Pooled(const std::string& name)
{
    const auto at = std::find(PoolNames.begin(), PoolNames.end(), name);
    return writer::Constant{static_cast<uint16_t>(at - PoolNames.begin())};
}

// Pushes Math.NAME(ARGUMENT), the argument already on the stack.
ActionAssembler& CallMath(ActionAssembler& code, const char* name, int arguments)
{
    return code.Push({Int{arguments}, Pooled("Math")}).Do(Op::GetVariable).Push({Pooled(name)}).Do(Op::CallMethod);
}

// function mover() { this.a += this.s; this._x = 275 + Math.cos(this.a) * this.r;
//                    this._y = 200 + Math.sin(this.a) * this.r; }
// as a compiler writes it: `this` preloaded into register 1, names from the pool.
ActionAssembler Mover()
{
    const Register self{1};
    ActionAssembler body;
    body.Push({self, Pooled("a"), self, Pooled("a")})
        .Do(Op::GetMember)
        .Push({self, Pooled("s")})
        .Do(Op::GetMember)
        .Do(Op::Add2)
        .Do(Op::SetMember);
    const std::pair<const char*, std::pair<const char*, double>> axes[] = {{"_x", {"cos", CenterX}}, {"_y", {"sin", CenterY}}};
    for (const auto& [property, call] : axes) {
        body.Push({self, Pooled(property), call.second, self, Pooled("a")}).Do(Op::GetMember);
        CallMath(body, call.first, 1);
        body.Push({self, Pooled("r")}).Do(Op::GetMember).Do(Op::Multiply).Do(Op::Add2).Do(Op::SetMember);
    }
    return body;
}

// Frame 1: for (i = 0; i < 500; i++) { c = this.attachMovie("dot", "d" + i, i + 1);
//   c.a = ...; c.r = ...; c.s = ...; c.onEnterFrame = mover; } stop();
// The orbits are the tweened movie's, pushed as constants.
writer::Bytes ScriptedMovie(const std::vector<Orbit>& orbits)
{
    writer::SwfWriter movie = MovieWithDot();
    movie.ExportAssets({{DotSprite, "dot"}});
    constexpr uint16_t PreloadThis = 0x01, SuppressArguments = 0x08, SuppressSuper = 0x20;
    ActionAssembler code;
    code.ConstantPool(PoolNames);
    code.DefineFunction2("mover", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, Mover());
    for (int clip = 0; clip < Clips; ++clip) {
        const Orbit& orbit = orbits[clip];
        code.Push({"c", Int{clip + 1}, "d" + std::to_string(clip), "dot", Int{3}, "this"})
            .Do(Op::GetVariable)
            .Push({"attachMovie"})
            .Do(Op::CallMethod)
            .Do(Op::SetVariable);
        const std::pair<const char*, double> fields[] = {{"a", orbit.angle}, {"r", orbit.radius}, {"s", orbit.step}};
        for (const auto& [name, value] : fields) code.Push({"c"}).Do(Op::GetVariable).Push({name, value}).Do(Op::SetMember);
        code.Push({"c"}).Do(Op::GetVariable).Push({"onEnterFrame", "mover"}).Do(Op::GetVariable).Do(Op::SetMember);
    }
    code.Do(Op::Stop);
    movie.DoAction(code.Bytes());
    movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

// The same dots placed on frame 1 and moved by the timeline on every frame
// along the paths the handlers follow, looping over TweenFrames frames.
writer::Bytes TweenedMovie(const std::vector<Orbit>& orbits)
{
    writer::SwfWriter movie = MovieWithDot();
    for (int frame = 0; frame < TweenFrames; ++frame) {
        for (int clip = 0; clip < Clips; ++clip) {
            const Orbit& orbit = orbits[clip];
            const double angle = orbit.angle + orbit.step * (frame + 1);
            PlaceObject place;
            place.depth = static_cast<uint16_t>(clip + 1);
            place.move = frame > 0;
            if (frame == 0) place.characterId = DotSprite;
            place.matrix = Matrix{1, 0, 0, 1, (CenterX + std::cos(angle) * orbit.radius) * 20,
                                  (CenterY + std::sin(angle) * orbit.radius) * 20};
            movie.PlaceObject2(place);
        }
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

std::shared_ptr<const Movie> Parse(const char* name, const writer::Bytes& bytes)
{
    ParseResult parsed = ParseMovie(bytes);
    if (!parsed.movie) {
        std::fprintf(stderr, "script_bench: the %s movie does not parse: %s\n", name, parsed.error.c_str());
        std::exit(1);
    }
    return std::make_shared<const Movie>(std::move(*parsed.movie));
}

// A movie played frame by frame, drawn or not.
struct PlayedMovie {
    explicit PlayedMovie(std::shared_ptr<const Movie> movie) : player(movie), renderer(movie) {}
    void Frame(bool draw)
    {
        player.Advance();
        if (draw) last = RenderStage(player, renderer);
    }
    Player player;
    Renderer renderer;
    QImage last;
};

// Median milliseconds a frame of each, `frames` frames a turn, turns alternated.
std::pair<double, double> Compare(PlayedMovie& scripted, PlayedMovie& tweened, bool draw, int rounds)
{
    constexpr int FramesATurn = 10;
    std::vector<double> scriptedTimes, tweenedTimes;
    auto turn = [&](PlayedMovie& movie, std::vector<double>& times) {
        times.push_back(show::bench::Milliseconds([&] {
                            for (int frame = 0; frame < FramesATurn; ++frame) movie.Frame(draw);
                        }) /
                        FramesATurn);
    };
    for (int round = 0; round < rounds; ++round) {
        // alternate which goes first in a round
        if (round % 2 == 0) turn(scripted, scriptedTimes), turn(tweened, tweenedTimes);
        else turn(tweened, tweenedTimes), turn(scripted, scriptedTimes);
    }
    return {show::bench::Median(scriptedTimes), show::bench::Median(tweenedTimes)};
}

// The dots the stage holds: the main timeline's children.
size_t DisplayedClips(const Player& player) { return player.Root().children.size(); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const std::vector<Orbit> orbits = Orbits();
    PlayedMovie scripted(Parse("scripted", ScriptedMovie(orbits)));
    PlayedMovie tweened(Parse("tweened", TweenedMovie(orbits)));
    for (int warm = 0; warm < 5; ++warm) scripted.Frame(true), tweened.Frame(true);
    std::printf("clips on the stage: scripted %zu, tweened %zu (each should be %d)\n", DisplayedClips(scripted.player),
                DisplayedClips(tweened.player), Clips);
    const auto [drawnScripted, drawnTweened] = Compare(scripted, tweened, true, rounds);
    std::printf("%d clips, frame advanced and drawn at 550x400: onEnterFrame + Math %.3f ms, timeline moves %.3f ms: "
                "%.2fx (goal at most 2x)\n",
                Clips, drawnScripted, drawnTweened, drawnScripted / drawnTweened);
    const auto [advancedScripted, advancedTweened] = Compare(scripted, tweened, false, rounds);
    std::printf("%d clips, frame advanced only:             onEnterFrame + Math %.3f ms, timeline moves %.3f ms: %.2fx\n",
                Clips, advancedScripted, advancedTweened, advancedScripted / advancedTweened);
    return 0;
}
