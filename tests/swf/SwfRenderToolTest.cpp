// swfrender as a user runs it: the picture it writes, the frame and facts it
// prints, its options, and clear failures for what it cannot read.
#include "tests/support/Process.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace show::swf {
namespace {

using writer::Bytes;

// 200x100 on blue, a yellow square from (20,20) to (60,60); five frames, the
// square moving 10 px right each frame; the fourth frame stops.
Bytes MovingSquare()
{
    writer::SwfWriter movie(8, {0, 4000, 0, 2000}, 12);
    movie.SetBackgroundColor({0, 0, 255, 255});
    writer::ShapeBuilder square;
    FillStyle yellow;
    yellow.color = {255, 255, 0, 255};
    square.Rectangle({400, 1200, 400, 1200}, square.AddFill(yellow));
    movie.DefineShape(1, 3, square, {400, 1200, 400, 1200});
    for (int frame = 0; frame < 5; ++frame) {
        PlaceObject place;
        place.depth = 1;
        place.move = frame > 0;
        if (frame == 0) place.characterId = 1;
        place.matrix = Matrix{1, 0, 0, 1, frame * 200.0, 0};
        movie.PlaceObject2(place);
        if (frame == 3) movie.DoAction(writer::ActionBytes().Stop().Finish());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Zws, 5);
}

class SwfRenderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Movie = Folder.filePath("movie.swf").toStdString();
        const Bytes bytes = MovingSquare();
        std::ofstream(Movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Png = Folder.filePath("out.png").toStdString();
    }
    show::test::TRunResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), SWFRENDER_PATH);
        return show::test::RunToEnd(args);
    }
    QTemporaryDir Folder;
    std::string Movie, Png;
};

TEST_F(SwfRenderTool, WritesTheStageAfterTheFramesRun)
{
    struct Case { std::vector<std::string> options; int frame; QSize size; QPoint square, background; } cases[] = {
        {{}, 0, {200, 100}, {40, 40}, {150, 40}},
        {{"--frames", "3"}, 2, {200, 100}, {60, 40}, {30, 40}},
        {{"--frames", "9"}, 3, {200, 100}, {70, 40}, {40, 40}},  // stopped on the fourth frame
        {{"--size", "400x400"}, 0, {400, 400}, {80, 180}, {200, 50}},  // shown whole: 2x, centred vertically
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{Movie, Png};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const show::test::TRunResult result = Run(args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_NE(result.Out.find("frame: " + std::to_string(c.frame) + "\n"), std::string::npos) << result.Out;
        EXPECT_NE(result.Out.find("ZWS"), std::string::npos) << result.Out;
        EXPECT_NE(result.Out.find("stage: 200x100 px"), std::string::npos) << result.Out;
        const QImage image(QString::fromStdString(Png));
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(c.square) & 0xFFFFFF, 0xFFFF00u) << c.square.x() << "," << c.square.y();
        EXPECT_EQ(image.pixel(c.background) & 0xFFFFFF, 0x0000FFu);
    }
}

// With --trace, standard output holds the lines the scripts trace and nothing
// else; the facts go to standard error and a picture only when named.
TEST_F(SwfRenderTool, TracePrintsWhatTheScriptsTraceAndNothingElse)
{
    const auto push = [](const std::string& text) {
        Bytes payload{0};  // a string
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
        return payload;
    };
    writer::SwfWriter movie(6, {0, 4000, 0, 2000}, 12);
    for (const char* line : {"first frame", "second frame", "third frame"}) {
        movie.DoAction(writer::ActionBytes().Op(0x96, push(line)).Op(0x26).Op(0x96, Bytes{3}).Op(0x26).Finish());
        movie.ShowFrame();
    }
    const Bytes bytes = movie.Finish(writer::Signature::Fws);
    const std::string traced = Folder.filePath("traced.swf").toStdString();
    std::ofstream(traced, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const show::test::TRunResult result = Run({traced, "--trace", "--frames", "2"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "first frame\nundefined\nsecond frame\nundefined\n") << "undefined traces as its name in any version";
    EXPECT_NE(result.Err.find("frame: 1\n"), std::string::npos) << result.Err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Png)));

    const show::test::TRunResult withPicture = Run({traced, Png, "--trace"});
    ASSERT_EQ(withPicture.ExitCode, 0) << withPicture.Err;
    EXPECT_EQ(withPicture.Out, "first frame\nundefined\n");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Png)));
}

TEST_F(SwfRenderTool, SaysWhatItCannotReadOrUse)
{
    const std::string text = Folder.filePath("text.swf").toStdString();
    std::ofstream(text) << "plain words";
    struct Case { std::vector<std::string> args; int status; std::string says; } cases[] = {
        {{Folder.filePath("missing.swf").toStdString(), Png}, 1, "No such file"},
        {{text, Png}, 1, "not a SWF"},
        {{Folder.path().toStdString(), Png}, 1, "not a regular file"},
        {{Movie, Folder.filePath("no/such/folder/out.png").toStdString()}, 1, "cannot write"},
        {{Movie}, 2, "usage"},
        {{Movie, Png, "--frames", "0"}, 2, "--frames"},
        {{Movie, Png, "--size", "12"}, 2, "--size"},
        {{Movie, Png, "--colour"}, 2, "unknown option"},
    };
    for (const auto& c : cases) {
        const show::test::TRunResult result = Run(c.args);
        EXPECT_EQ(result.ExitCode, c.status) << c.args[0];
        EXPECT_NE(result.Err.find(c.says), std::string::npos) << result.Err;
    }
    const show::test::TRunResult help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("usage: swfrender"), std::string::npos);
}

}  // namespace
}  // namespace show::swf
