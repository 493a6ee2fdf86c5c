// Movies that load from their own folder, made with the SWF writer and played
// through the whole engine: a picture loaded into a clip shows there (and is
// not there before the frame's scripts end), a loaded movie's scripts run in
// the clip or level it went into, a MovieClipLoader's listeners hear the
// events in order, LoadVars and loadVariables bring variables, sending is
// refused, paths out of the folder, absolute paths and addresses load
// nothing (the movie goes on), a movie without a folder loads nothing, and a
// movie loading itself into itself stops nesting.
#include "swf/MovieLoads.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/ToolkitBitmapPainter.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace show::swf {
namespace {

namespace fs = std::filesystem;
using test::ActionAssembler;
using test::Op;
using test::PushItem;
using writer::Bytes;
using writer::SwfWriter;
using A = ActionAssembler;

const Rect StageRect{0, 4000, 0, 2000};  // 200x100 px

// A folder of its own for each test, removed after it.
class MovieLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        Root = fs::temp_directory_path() / ("swf-loading-" + std::to_string(random()));
        Folder = Root / "movie";
        fs::create_directories(Folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Root, ignored);
    }

    void Write(const fs::path& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    struct TPlayed {
        std::vector<std::string> lines;
        QImage image;
    };

    // Plays `bytes` for `frames` frames (the first included) with the test's
    // folder as the movie's (none when `withFolder` is false).
    TPlayed Play(const Bytes& bytes, int frames, bool withFolder = true) const
    {
        ParseOptions parseOptions;
        parseOptions.decodeImage = DecodeToolkitImage;
        ParseResult parsed = ParseMovie(bytes, parseOptions);
        EXPECT_TRUE(parsed.movie) << parsed.error;
        if (!parsed.movie) return {};
        const auto movie = std::make_shared<const Movie>(std::move(*parsed.movie));
        TPlayed played;
        TPlayerOptions options;
        if (withFolder) options.MovieFolder = Folder.string();
        options.DecodeImage = DecodeToolkitImage;
        options.BitmapPainter = MakeToolkitBitmapPainter();
        Player player(movie, [&](const std::string& line) { played.lines.push_back(line); }, options);
        for (int frame = 1; frame < frames; ++frame) player.Advance();
        Renderer renderer(movie);
        played.image = RenderStage(player, renderer);
        return played;
    }

    fs::path Root, Folder;
};

// A movie of `frames` frames, each with its script (an empty one: none).
Bytes MovieOf(const std::vector<A>& frames, uint8_t version = 8)
{
    SwfWriter swf(version, StageRect, 12);
    swf.SetBackgroundColor({255, 255, 255, 255});
    for (const A& script : frames) {
        if (!script.Body().empty()) swf.DoAction(script.Bytes());
        swf.ShowFrame();
    }
    return swf.Finish();
}

// object.method(arguments...), its result left on the stack.
A& CallMethod(A& code, const std::string& object, const std::string& method, std::vector<PushItem> arguments)
{
    std::reverse(arguments.begin(), arguments.end());
    if (!arguments.empty()) code.Push(arguments);
    return code.Push({static_cast<double>(arguments.size()), object}).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod);
}

// var name = new ClassName();
A& NewObject(A& code, const std::string& name, const std::string& className)
{
    return code.Push({name, 0.0, className}).Do(Op::NewObject).Do(Op::DefineLocal);
}

// createEmptyMovieClip(name, depth) on this timeline.
A& EmptyClip(A& code, const std::string& name, double depth)
{
    return code.Push({depth, name, 2.0, "this"}).Do(Op::GetVariable).Push({"createEmptyMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
}

// trace(prefix + name) where name is a variable (or path).
A& TraceVariable(A& code, const std::string& prefix, const std::string& name)
{
    return code.Push({prefix, name}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
}

A& TraceText(A& code, const std::string& text) { return code.Push({text}).Do(Op::Trace); }

// object.event = function(argument) { trace(event + " " + argument + " " + second); }
A& TracingHandler(A& code, const std::string& object, const std::string& event)
{
    A body;
    body.Push({event + " "}).Push({"target"}).Do(Op::GetVariable).Do(Op::Add2);
    body.Push({" "}).Do(Op::Add2).Push({"detail"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    return code.Push({object}).Do(Op::GetVariable).Push({event}).DefineFunction("", {"target", "detail"}, body).Do(Op::SetMember);
}

Bytes PngOf(int width, int height, QColor colour, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

int Distance(const QImage& image, int x, int y, QColor colour)
{
    const QRgb p = image.pixel(x, y);
    return std::max({std::abs(qRed(p) - colour.red()), std::abs(qGreen(p) - colour.green()),
                     std::abs(qBlue(p) - colour.blue())});
}

TEST_F(MovieLoading, APictureLoadedIntoAClipShowsThereAfterTheFrameScripts)
{
    struct TCase {
        const char* file;
        Bytes bytes;
    };
    Image blue;
    blue.width = 30;
    blue.height = 20;
    blue.pixels.assign(30 * 20, 0xFF0000FF);
    const TCase cases[] = {
        {"picture.png", PngOf(30, 20, QColor(0, 0, 255))},
        {"picture.jpg", writer::EncodeJpeg(blue)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        Write(Folder / c.file, c.bytes);
        A first;
        EmptyClip(first, "holder", 1);
        first.Push({"holder"}).Do(Op::GetVariable).Push({"_x", 50.0}).Do(Op::SetMember);
        CallMethod(first, "holder", "loadMovie", {c.file}).Do(Op::Pop);
        TraceVariable(first, "at once: ", "holder._width");
        A second;
        TraceVariable(second, "later: ", "holder._width");
        TraceVariable(second, "bytes: ", "holder.getBytesTotal()");
        CallMethod(second, "holder", "getBytesTotal", {});
        second.Do(Op::Trace);
        const TPlayed played = Play(MovieOf({first, second}), 2);
        ASSERT_EQ(played.lines.size(), 4u);
        EXPECT_EQ(played.lines[0], "at once: 0");
        EXPECT_EQ(played.lines[1], "later: 30");
        EXPECT_EQ(played.lines[3], std::to_string(c.bytes.size()));
        ASSERT_FALSE(played.image.isNull());
        EXPECT_LT(Distance(played.image, 60, 10, QColor(0, 0, 255)), 40);   // inside the picture
        EXPECT_LT(Distance(played.image, 40, 10, QColor(255, 255, 255)), 8);  // left of the clip
        EXPECT_LT(Distance(played.image, 60, 40, QColor(255, 255, 255)), 8);  // below the picture
    }
}

// A movie whose shape 1 is a rectangle of `colour` at the stage's top-left,
// placed at depth 1, with `script` in its first frame and `later` in its second.
Bytes ShapeMovie(Rgba colour, const A& script, const A& later = A())
{
    SwfWriter swf(8, StageRect, 12);
    swf.SetBackgroundColor({255, 255, 255, 255});
    writer::ShapeBuilder shape;
    FillStyle fill;
    fill.color = colour;
    shape.Rectangle({0, 400, 0, 400}, shape.AddFill(fill));
    swf.DefineShape(1, 1, shape, {0, 400, 0, 400});
    swf.PlaceObject(1, 1, Matrix{});
    if (!script.Body().empty()) swf.DoAction(script.Bytes());
    swf.ShowFrame();
    if (!later.Body().empty()) swf.DoAction(later.Bytes());
    swf.ShowFrame();
    return swf.Finish();
}

TEST_F(MovieLoading, ALoadedMovieIsDrawnWithItsOwnCharacters)
{
    // Both movies number their rectangle 1: the loaded one must show its own.
    Write(Folder / "green.swf", ShapeMovie({0, 255, 0, 255}, A()));
    A script;
    EmptyClip(script, "box", 2);
    script.Push({"box"}).Do(Op::GetVariable).Push({"_x", 100.0}).Do(Op::SetMember);
    CallMethod(script, "box", "loadMovie", {"green.swf"}).Do(Op::Pop);
    // loadMovieNum("green.swf", 1): the level is drawn over the main movie.
    script.Push({"green.swf", "_level1"}).Record(0x9A, {0x00});
    A later;
    later.Push({"_level1"}).Do(Op::GetVariable).Push({"_y", 50.0}).Do(Op::SetMember);
    later.Do(Op::Stop);
    const TPlayed played = Play(ShapeMovie({255, 0, 0, 255}, script, later), 2);
    ASSERT_FALSE(played.image.isNull());
    EXPECT_LT(Distance(played.image, 10, 10, QColor(255, 0, 0)), 8);   // the main movie's own
    EXPECT_LT(Distance(played.image, 110, 10, QColor(0, 255, 0)), 8);  // the loaded one in the clip
    EXPECT_LT(Distance(played.image, 10, 60, QColor(0, 255, 0)), 8);   // the level, moved down
    EXPECT_LT(Distance(played.image, 60, 10, QColor(255, 255, 255)), 8);
}

TEST_F(MovieLoading, BitmapDataDrawOfAClipInALoadedMovieUsesThatMoviesCharacters)
{
    // The loaded movie: a green rectangle half the size of the main movie's
    // red one and numbered 1 as that one is, inside a sprite placed as "inner".
    SwfWriter child(8, StageRect, 12);
    writer::ShapeBuilder shape;
    FillStyle fill;
    fill.color = {0, 255, 0, 255};
    shape.Rectangle({0, 200, 0, 200}, shape.AddFill(fill));
    child.DefineShape(1, 1, shape, {0, 200, 0, 200});
    writer::TagWriter inner(8);
    inner.PlaceObject(1, 1, Matrix{}).ShowFrame();
    child.DefineSprite(2, inner);
    swf::PlaceObject place;
    place.depth = 1;
    place.characterId = 2;
    place.name = "inner";
    child.PlaceObject2(place).ShowFrame();
    Write(Folder / "child.swf", child.Finish());
    A script;
    EmptyClip(script, "box", 2);
    script.Push({"box"}).Do(Op::GetVariable).Push({"_y", 50.0}).Do(Op::SetMember);
    CallMethod(script, "box", "loadMovie", {"child.swf"}).Do(Op::Pop);
    // Next frame: the main movie drawn into a bitmap first (its rectangle 1 is
    // drawn), then bd = new BitmapData(20, 20, false, 0xFFFFFF);
    // bd.draw(box.inner); shown at x = 100.
    A later;
    later.Push({"whole", double(0xFFFFFF), false, 20.0, 20.0, 4.0, "flash"}).Do(Op::GetVariable).Push({"display"})
        .Do(Op::GetMember).Push({"BitmapData"}).Do(Op::NewMethod).Do(Op::SetVariable);
    later.Push({"_root"}).Do(Op::GetVariable).Push({1.0, "whole"}).Do(Op::GetVariable).Push({"draw"}).Do(Op::CallMethod)
        .Do(Op::Pop);
    later.Push({"bd", double(0xFFFFFF), false, 20.0, 20.0, 4.0, "flash"}).Do(Op::GetVariable).Push({"display"})
        .Do(Op::GetMember).Push({"BitmapData"}).Do(Op::NewMethod).Do(Op::SetVariable);
    later.Push({"box"}).Do(Op::GetVariable).Push({"inner"}).Do(Op::GetMember).Push({1.0, "bd"}).Do(Op::GetVariable)
        .Push({"draw"}).Do(Op::CallMethod).Do(Op::Pop);
    EmptyClip(later, "shown", 3);
    later.Push({"shown"}).Do(Op::GetVariable).Push({"_x", 100.0}).Do(Op::SetMember);
    later.Push({1.0, "bd"}).Do(Op::GetVariable).Push({2.0, "shown"}).Do(Op::GetVariable).Push({"attachBitmap"})
        .Do(Op::CallMethod).Do(Op::Pop);
    later.Do(Op::Stop);
    const TPlayed played = Play(ShapeMovie({255, 0, 0, 255}, script, later), 2);
    ASSERT_FALSE(played.image.isNull());
    EXPECT_LT(Distance(played.image, 5, 55, QColor(0, 255, 0)), 8);   // the loaded movie in its clip
    EXPECT_LT(Distance(played.image, 105, 5, QColor(0, 255, 0)), 8);  // drawn with its own characters
    EXPECT_LT(Distance(played.image, 115, 15, QColor(255, 255, 255)), 8);
}

// The loaded movie's frame script traces where it runs and what _root is.
Bytes ChildMovie()
{
    A script;
    script.Push({"child in "}).Push({"this"}).Do(Op::GetVariable).Do(Op::Add2);
    script.Push({" root "}).Do(Op::Add2).Push({"_root"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    script.Push({"fromChild", "set"}).Do(Op::SetVariable);
    return MovieOf({script}, 6);
}

TEST_F(MovieLoading, ALoadedMovieRunsItsScriptsInTheClipOrLevelItWentInto)
{
    Write(Folder / "child.swf", ChildMovie());
    A first;
    EmptyClip(first, "box", 1);
    CallMethod(first, "box", "loadMovie", {"child.swf"}).Do(Op::Pop);
    // loadMovieNum("child.swf", 3), as compilers write it.
    first.Push({"child.swf", "_level3"}).Record(0x9A, {0x00});
    A second;
    TraceVariable(second, "box: ", "box.fromChild");
    TraceVariable(second, "level: ", "_level3.fromChild");
    second.Push({"_level3"}).Do(Op::GetVariable).Do(Op::Trace);
    CallMethod(second, "box", "getSWFVersion", {}).Do(Op::Trace);
    const TPlayed played = Play(MovieOf({first, second}), 2);
    const std::vector<std::string> expected = {
        "child in _level0.box root _level0", "child in _level3 root _level3", "box: set", "level: set", "_level3", "6",
    };
    EXPECT_EQ(played.lines, expected);
}

// A placed clip "box" of a version 6 movie runs its own handler, which loads
// a version 8 movie into it: the loaded movie's script, run in the same clip,
// runs as version 8, which reads an undefined variable as "undefined" in
// text (version 6 reads it as "").
TEST_F(MovieLoading, AClipRunsItsScriptsAsTheMovieLoadedIntoItLastWas)
{
    A child;
    child.Push({"missing"}).Do(Op::GetVariable).Push({"x"}).Do(Op::Add2).Do(Op::Trace);
    Write(Folder / "eight.swf", MovieOf({child}, 8));
    // this.onEnterFrame = function () { trace("box " + missing); this.loadMovie("eight.swf"); }
    A handler;
    handler.Push({"box "}).Push({"missing"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    CallMethod(handler, "this", "loadMovie", {"eight.swf"}).Do(Op::Pop);
    A boxScript;
    boxScript.Push({"this"}).Do(Op::GetVariable).Push({"onEnterFrame"}).DefineFunction("", {}, handler).Do(Op::SetMember);
    writer::TagWriter box(6);
    box.DoAction(boxScript.Bytes());
    box.ShowFrame();
    SwfWriter main(6, StageRect, 12);
    constexpr uint16_t BoxSprite = 1;
    main.DefineSprite(BoxSprite, box);
    PlaceObject place;
    place.depth = 1;
    place.characterId = BoxSprite;
    place.name = "box";
    main.PlaceObject2(place);
    main.ShowFrame();
    const TPlayed played = Play(main.Finish(), 3);
    EXPECT_EQ(played.lines, (std::vector<std::string>{"box ", "undefinedx"}));
}

TEST_F(MovieLoading, MoviesBeforeVersion7AndThoseFromItHaveClassesOfTheirOwn)
{
    // The loaded movie's function tells whether the clip it went into is a
    // movie clip of its own classes; it runs as the loaded movie's script
    // wherever it is called from.
    A body;
    body.Push({"this"}).Do(Op::GetVariable).Push({"__proto__"}).Do(Op::GetMember);
    body.Push({"MovieClip"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Do(Op::StrictEquals).Do(Op::Return);
    for (const uint8_t childVersion : {uint8_t{6}, uint8_t{8}}) {
        SCOPED_TRACE(static_cast<int>(childVersion));
        A child;
        child.Push({"this"}).Do(Op::GetVariable).Push({"ownClass"}).DefineFunction("", {}, body).Do(Op::SetMember);
        Write(Folder / "classes.swf", MovieOf({child}, childVersion));
        A first;
        EmptyClip(first, "box", 1);
        CallMethod(first, "box", "loadMovie", {"classes.swf"}).Do(Op::Pop);
        A second;
        second.Push({"box"}).Do(Op::GetVariable).Push({"__proto__"}).Do(Op::GetMember);
        second.Push({"MovieClip"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Do(Op::StrictEquals).Do(Op::Trace);
        CallMethod(second, "box", "ownClass", {}).Do(Op::Trace);
        const TPlayed played = Play(MovieOf({first, second}, 6), 2);
        const bool sameClasses = childVersion < 7;
        EXPECT_EQ(played.lines, (std::vector<std::string>{sameClasses ? "true" : "false", "true"}));
    }
}

TEST_F(MovieLoading, ALoadedMovieThatLocksItsRootIsItsOwnRoot)
{
    struct TCase {
        bool lock;
        const char* root;
    };
    for (const TCase& c : {TCase{false, "_level0"}, TCase{true, "_level0.box"}}) {
        SCOPED_TRACE(c.root);
        A child;
        child.Push({"this"}).Do(Op::GetVariable).Push({"_lockroot", c.lock}).Do(Op::SetMember);
        // A function of the child's keeps the child's _root wherever it is called from.
        A body;
        body.Push({"_root"}).Do(Op::GetVariable).Do(Op::Return);
        child.Push({"_global"}).Do(Op::GetVariable).Push({"childRoot"}).DefineFunction("", {}, body).Do(Op::SetMember);
        Write(Folder / "locked.swf", MovieOf({child}));
        A first;
        EmptyClip(first, "box", 1);
        CallMethod(first, "box", "loadMovie", {"locked.swf"}).Do(Op::Pop);
        A second;
        second.Push({0.0, "childRoot"}).Do(Op::CallFunction).Do(Op::Trace);
        TraceVariable(second, "", "_root");
        const TPlayed played = Play(MovieOf({first, second}), 2);
        EXPECT_EQ(played.lines, (std::vector<std::string>{c.root, "_level0"}));
    }
}

TEST_F(MovieLoading, AMovieClipLoadersListenersHearTheEventsInOrder)
{
    Write(Folder / "child.swf", ChildMovie());
    A first;
    EmptyClip(first, "mc", 1);
    NewObject(first, "loader", "MovieClipLoader");
    NewObject(first, "listener", "Object");
    for (const char* event : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"})
        TracingHandler(first, "listener", event);
    first.Push({"listener"}).Do(Op::GetVariable).Push({1.0, "loader"}).Do(Op::GetVariable).Push({"addListener"})
        .Do(Op::CallMethod).Do(Op::Pop);
    first.Push({"mc"}).Do(Op::GetVariable).Push({"child.swf", 2.0, "loader"}).Do(Op::GetVariable)
        .Push({"loadClip"}).Do(Op::CallMethod).Do(Op::Trace);
    first.Push({"mc"}).Do(Op::GetVariable).Push({"missing.swf", 2.0, "loader"}).Do(Op::GetVariable)
        .Push({"loadClip"}).Do(Op::CallMethod).Do(Op::Trace);
    TraceText(first, "frame 1 ends");
    A second;
    TraceText(second, "frame 2");
    const TPlayed played = Play(MovieOf({first, second}), 2);
    const std::string size = std::to_string(ChildMovie().size());
    const std::vector<std::string> expected = {
        "true",
        "true",
        "frame 1 ends",
        "onLoadStart _level0.mc undefined",
        "onLoadProgress _level0.mc " + size,
        "onLoadComplete _level0.mc 0",
        "onLoadError _level0.mc URLNotFound",
        "child in _level0.mc root _level0",
        "onLoadInit _level0.mc undefined",
        "frame 2",
    };
    EXPECT_EQ(played.lines, expected);
}

TEST_F(MovieLoading, LoadVarsAndLoadVariablesBringVariablesAndSendingIsRefused)
{
    Write(Folder / "vars.txt", Bytes{'a', '=', 'o', 'n', 'e', '&', 'b', '=', 't', 'w', 'o', '%', '2', '0', 'w', 'o',
                                     'r', 'd', 's'});
    A first;
    NewObject(first, "lv", "LoadVars");
    NewObject(first, "target", "LoadVars");
    {
        A body;
        body.Push({"loaded "}).Push({"ok"}).Do(Op::GetVariable).Do(Op::Add2).Push({" "}).Do(Op::Add2);
        body.Push({"this"}).Do(Op::GetVariable).Push({"b"}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
        first.Push({"lv"}).Do(Op::GetVariable).Push({"onLoad"}).DefineFunction("", {"ok"}, body).Do(Op::SetMember);
        A failed;
        failed.Push({"sent "}).Push({"ok"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
        first.Push({"target"}).Do(Op::GetVariable).Push({"onLoad"}).DefineFunction("", {"ok"}, failed).Do(Op::SetMember);
    }
    CallMethod(first, "lv", "load", {"vars.txt"}).Do(Op::Trace);
    first.Push({"POST"}).Push({"target"}).Do(Op::GetVariable).Push({"vars.txt", 3.0, "lv"}).Do(Op::GetVariable)
        .Push({"sendAndLoad"}).Do(Op::CallMethod).Do(Op::Trace);
    EmptyClip(first, "box", 1);
    CallMethod(first, "box", "loadVariables", {"vars.txt"}).Do(Op::Pop);
    A second;
    TraceVariable(second, "box ", "box.a");
    CallMethod(second, "lv", "toString", {}).Do(Op::Trace);
    const TPlayed played = Play(MovieOf({first, second}), 2);
    const std::vector<std::string> expected = {
        "true", "true", "loaded true two words", "sent false", "box one",
        // Every listed member, as for-in lists them: the handler and `loaded` too.
        "b=two%20words&a=one&loaded=true&onLoad=%5Btype%20Function%5D",
    };
    EXPECT_EQ(played.lines, expected);
}

TEST_F(MovieLoading, NothingOutsideTheFolderLoadsAndTheMovieGoesOn)
{
    // A movie beside the folder, one that a path out of it would reach.
    Write(Root / "x.swf", ChildMovie());
    Write(Folder / "inside.swf", ChildMovie());
    A first;
    NewObject(first, "loader", "MovieClipLoader");
    TracingHandler(first, "loader", "onLoadError");
    TracingHandler(first, "loader", "onLoadInit");
    EmptyClip(first, "mc", 1);
    for (const char* url : {"../x.swf", "/etc/passwd", "file:///etc/passwd", "http://127.0.0.1/x.swf", "movie/../../x.swf"}) {
        first.Push({"mc"}).Do(Op::GetVariable).Push({url, 2.0, "loader"}).Do(Op::GetVariable).Push({"loadClip"})
            .Do(Op::CallMethod).Do(Op::Pop);
        // loadMovie into a level and getURL to a window ask for nothing either.
        first.Push({url, "_level5"}).Record(0x9A, {0x00});
        first.Push({url, "_blank"}).Record(0x9A, {0x00});
    }
    A second;
    TraceText(second, "frame 2 ran");
    second.Push({"_level5"}).Do(Op::GetVariable).Do(Op::Trace);
    const TPlayed played = Play(MovieOf({first, second}), 2);
    std::vector<std::string> expected(5, "onLoadError _level0.mc URLNotFound");
    expected.push_back("frame 2 ran");
    expected.push_back("_level5");  // the level a load asked for is made, empty
    EXPECT_EQ(played.lines, expected);
}

TEST_F(MovieLoading, AMovieWithoutAFolderLoadsNothing)
{
    Write(Folder / "inside.swf", ChildMovie());
    A first;
    NewObject(first, "loader", "MovieClipLoader");
    TracingHandler(first, "loader", "onLoadError");
    TracingHandler(first, "loader", "onLoadInit");
    EmptyClip(first, "mc", 1);
    first.Push({"mc"}).Do(Op::GetVariable).Push({"inside.swf", 2.0, "loader"}).Do(Op::GetVariable)
        .Push({"loadClip"}).Do(Op::CallMethod).Do(Op::Trace);
    A second;
    TraceText(second, "frame 2 ran");
    for (const bool withFolder : {false, true}) {
        SCOPED_TRACE(withFolder ? "with a folder" : "without a folder");
        const TPlayed played = Play(MovieOf({first, second}), 2, withFolder);
        const std::vector<std::string> expected =
            withFolder ? std::vector<std::string>{"true", "child in _level0.mc root _level0",
                                                  "onLoadInit _level0.mc undefined", "frame 2 ran"}
                       : std::vector<std::string>{"false", "frame 2 ran"};
        EXPECT_EQ(played.lines, expected);
    }
}

TEST_F(MovieLoading, AMovieLoadingItselfIntoItselfStopsNesting)
{
    A script;
    EmptyClip(script, "inner", 1);
    CallMethod(script, "inner", "loadMovie", {"self.swf"}).Do(Op::Pop);
    TraceText(script, "loaded");
    Write(Folder / "self.swf", MovieOf({script}));
    const TPlayed played = Play(MovieOf({script}), 40);
    // The main movie's first frame, then one for each movie nested in the one before.
    EXPECT_EQ(played.lines.size(), 1u + MaxLoadNesting);
}

}  // namespace
}  // namespace show::swf
