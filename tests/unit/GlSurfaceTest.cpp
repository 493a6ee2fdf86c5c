// The video surfaces on a real X server (an Xvfb of the test's own, whose
// OpenGL is Mesa's llvmpipe) with the real media engine: the OpenGL probe,
// the path the engine decides under each value of SHOW_VIDEO_RENDER, clips
// drawn through each surface (their colour, upright, on the screen itself),
// and a surface that cannot get mpv's renderer giving way to software.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/GlVideoSurface.h"
#include "media/GlProbe.h"
#include "media/SoftwareVideoSurface.h"
#include "media/MediaEngine.h"
#include "media/MediaPlayback.h"
#include "media/MpvTeardown.h"
#include "media/VideoSurface.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/XServer.h"

namespace show {
namespace {

constexpr int EngineWaitMs = 30000;
constexpr int PlayWaitMs = 20000;
constexpr int ColourTolerance = 40;  // lossy YUV coding and scaling shift a colour by a few levels

const char* PathName(TVideoRender render) { return render == TVideoRender::OpenGL ? "OpenGL" : "software"; }

// Sets SHOW_VIDEO_RENDER (or clears it, for null) while it lives.
class TRenderSwitchVariable {
public:
    explicit TRenderSwitchVariable(const char* value)
    {
        if (const char* old = std::getenv(RenderSwitchVariable)) Old = old;
        if (value != nullptr) ::setenv(RenderSwitchVariable, value, 1);
        else ::unsetenv(RenderSwitchVariable);
    }
    ~TRenderSwitchVariable()
    {
        if (Old) ::setenv(RenderSwitchVariable, Old->c_str(), 1);
        else ::unsetenv(RenderSwitchVariable);
    }

private:
    std::optional<std::string> Old;
};

bool WaitForEngine(TMediaEngine& engine)
{
    return QTest::qWaitFor([&engine] { return engine.State() != TEngineState::Loading; }, EngineWaitMs) &&
           engine.State() == TEngineState::Ready;
}

bool Near(QRgb pixel, test::TRgb colour)
{
    return std::abs(qRed(pixel) - colour.R) <= ColourTolerance && std::abs(qGreen(pixel) - colour.G) <= ColourTolerance &&
           std::abs(qBlue(pixel) - colour.B) <= ColourTolerance;
}

std::string Describe(QRgb pixel)
{
    return "rgb(" + std::to_string(qRed(pixel)) + "," + std::to_string(qGreen(pixel)) + "," + std::to_string(qBlue(pixel)) +
           ")";
}

// A clip whose upper half is red and lower half blue.
bool MakeTwoBandClip(const std::string& file)
{
    const test::TRunResult result = test::RunToEnd(
        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
         "color=c=red:s=320x120:r=25:d=2[top];color=c=blue:s=320x120:r=25:d=2[bottom];[top][bottom]vstack", "-c:v",
         "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast", file});
    if (result.ExitCode != 0) std::fprintf(stderr, "ffmpeg: %s\n", result.Err.c_str());
    return result.ExitCode == 0;
}

// When the surface shows: once the clip is open, as for videos, or only once
// its first frame is drawn, as for RealMedia clips (so it must draw hidden).
enum class TShowSurface { WhenOpen, Never };

// One clip played on a surface of the stage, as the movie presenters do it:
// the surface sized to the clip once it is open.
class TClipOnSurface {
public:
    TClipOnSurface(const TMpvApi& api, QWidget& stage, TVideoRender path, TShowSurface show = TShowSurface::WhenOpen)
    {
        TPlaybackEvents events;
        events.Opened = [this, show](TVideoSize size) {
            Surface->Widget().setGeometry(0, 0, size.Width, size.Height);
            if (show == TShowSurface::WhenOpen) Surface->Widget().show();
        };
        events.Playing = [this] { IsPlaying = true; };
        events.Ended = [this](TPlaybackEnd end) { Ended = end; };
        Playback = std::make_unique<TMediaPlayback>(api, TMpvPurpose::Video, std::move(events), MpvOptionsForRender(path));
        Surface.reset(CreateVideoSurface(Playback->Mpv(), &stage, path));
        Surface->Widget().hide();
        Surface->OnFrameDrawn = [this] { Playback->FrameDrawn(); };
    }
    ~TClipOnSurface()
    {
        Surface.reset();  // its renderer goes before the handle
        Playback.reset();
    }

    // Plays the file; true once its first frame is drawn.
    bool PlayUntilFirstFrame(const std::string& file)
    {
        Playback->Play({Playback->TargetFor({TMediaPlace::File, file, 0, 0, file})});
        return QTest::qWaitFor([this] { return IsPlaying || Ended.has_value(); }, PlayWaitMs) && IsPlaying;
    }

    TVideoSurface& View() { return *Surface; }

private:
    std::unique_ptr<TMediaPlayback> Playback;
    std::unique_ptr<TVideoSurface> Surface;
    bool IsPlaying = false;
    std::optional<TPlaybackEnd> Ended;
};

class GlSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Engine = std::make_unique<TMediaEngine>();
        Engine->StartLoading();
        ASSERT_TRUE(WaitForEngine(*Engine)) << Engine->Error();
    }
    static void TearDownTestSuite() { Engine.reset(); }

    void SetUp() override
    {
        ASSERT_NE(Engine->Api(), nullptr);
        Stage.setGeometry(0, 0, 640, 480);
        Stage.setStyleSheet("background: black");
        Stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Stage));
    }
    void TearDown() override { EXPECT_TRUE(WaitForTeardowns(std::chrono::seconds(10))) << "every handle ended"; }

    const TMpvApi& Api() { return *Engine->Api(); }

    inline static std::unique_ptr<TMediaEngine> Engine;
    QWidget Stage;
    test::TTempFolder Folder;
};

// What the probe finds on a server with and without OpenGL.
struct TProbeCase {
    const char* Name;
    std::vector<std::string> ServerArguments;
    bool ContextMade;
    bool Software;
};

TEST(GlProbe, FindsLlvmpipeOnXvfbAndNothingWithoutGlx)
{
    const TProbeCase cases[] = {
        {"Xvfb with GLX", {}, true, true},
        {"Xvfb without GLX", {"-extension", "GLX"}, false, true},
    };
    for (const TProbeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::TXServer server(c.ServerArguments);
        ASSERT_TRUE(server.Started());
        const TGlProbe probe = ProbeOpenGl(server.Display().c_str());
        EXPECT_EQ(probe.ContextMade, c.ContextMade) << probe.Renderer;
        EXPECT_EQ(IsSoftwareRenderer(probe.Renderer), c.Software) << probe.Renderer;
        if (c.ContextMade) EXPECT_NE(probe.Renderer.find("llvmpipe"), std::string::npos) << probe.Renderer;
        else EXPECT_EQ(probe.Renderer, "");
    }
}

TEST(GlProbe, NoServerNoContext)
{
    std::string ended;
    {
        const test::TXServer server;
        ASSERT_TRUE(server.Started());
        ended = server.Display();
    }
    const TGlProbe probe = ProbeOpenGl(ended.c_str());
    EXPECT_FALSE(probe.ContextMade);
    EXPECT_EQ(probe.Renderer, "");
}

// The path the engine decides, for each value of the variable, on llvmpipe.
// Looking for a hardware renderer needs a graphics device to look at: where
// this machine has none, the automatic and window choices probe nothing.
struct TSwitchCase {
    const char* Value;        // null: not set
    bool DecideVideoRender;   // a show with videos
    TVideoRender Expected;
    bool Probed;              // the probe ran (and found llvmpipe)...
    bool OnlyWithDevice;      // ...where the machine has a render device
};

TEST(EngineVideoRender, TheSwitchIsHonoured)
{
    const TSwitchCase cases[] = {
        {nullptr, true, TVideoRender::WindowX11, true, true},   // X11: mpv's own output; llvmpipe is a software renderer
        {"window", true, TVideoRender::WindowX11, true, true},
        {"software", true, TVideoRender::Software, false, false},
        {"opengl", true, TVideoRender::OpenGL, true, false},     // forced: a context is all it needs
        {"OpenGL", true, TVideoRender::OpenGL, true, false},
        {"direct3d", true, TVideoRender::WindowX11, true, true}, // names no path: as if not set
        {"opengl", false, TVideoRender::Software, false, false}, // no videos: nothing probed
    };
    const bool device = HasRenderDevice();
    for (const TSwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.Value != nullptr ? c.Value : "(not set)") + (c.DecideVideoRender ? ", videos" : ", no videos") +
                     (device ? ", render device" : ", no render device"));
        const TRenderSwitchVariable variable(c.Value);
        TMediaEngine engine;
        engine.StartLoading(c.DecideVideoRender);
        ASSERT_TRUE(WaitForEngine(engine)) << engine.Error();
        EXPECT_EQ(engine.VideoRender(), c.Expected);
        const bool probed = c.Probed && (device || !c.OnlyWithDevice);
        EXPECT_EQ(engine.GlProbe().ContextMade, probed);
        EXPECT_EQ(engine.GlProbe().Renderer.find("llvmpipe") != std::string::npos, probed) << engine.GlProbe().Renderer;
    }
}

// Solid clips through each surface: the surface is of the path's kind and its
// last frame shows the clip's colour.
TEST_F(GlSurface, AClipShowsItsColourOnEachPath)
{
    const test::TRgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<std::string> clips;
    for (const test::TRgb colour : colours) {
        clips.push_back(Folder.File("solid" + std::to_string(clips.size()) + ".mp4"));
        test::TClipShape shape;
        shape.Color = colour;
        shape.Seconds = 2;
        ASSERT_TRUE(test::MakeVideoClip(clips.back(), shape));
    }
    for (const TVideoRender path : {TVideoRender::OpenGL, TVideoRender::Software}) {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const test::TRgb colour = colours[i];
            const std::string& clip = clips[i];
            SCOPED_TRACE(std::string(PathName(path)) + " " + std::to_string(colour.R) + "," + std::to_string(colour.G) + "," +
                         std::to_string(colour.B));
            TClipOnSurface run(Api(), Stage, path);
            if (path == TVideoRender::OpenGL) EXPECT_NE(dynamic_cast<TGlVideoSurface*>(&run.View()), nullptr);
            else EXPECT_NE(dynamic_cast<TSoftwareVideoSurface*>(&run.View()), nullptr);
            ASSERT_TRUE(run.View().IsValid());
            ASSERT_TRUE(run.PlayUntilFirstFrame(clip));
            const QImage frame = run.View().Frame();
            ASSERT_FALSE(frame.isNull());
            const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
            EXPECT_TRUE(Near(centre, colour)) << Describe(centre);
        }
    }
}

// A surface that stays hidden still draws the frames that come due, so the
// clip reaches its first frame and the surface holds it.
TEST_F(GlSurface, AHiddenSurfaceDrawsItsFrames)
{
    const std::string clip = Folder.File("green.mp4");
    test::TClipShape shape;
    shape.Color = {0, 255, 0};
    ASSERT_TRUE(test::MakeVideoClip(clip, shape));
    for (const TVideoRender path : {TVideoRender::OpenGL, TVideoRender::Software}) {
        SCOPED_TRACE(PathName(path));
        TClipOnSurface run(Api(), Stage, path, TShowSurface::Never);
        ASSERT_TRUE(run.PlayUntilFirstFrame(clip));
        EXPECT_FALSE(run.View().Widget().isVisible());
        const QImage frame = run.View().Frame();
        ASSERT_EQ(frame.size(), QSize(320, 240)) << "drawn at the size the surface was given";
        const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
        EXPECT_TRUE(Near(centre, shape.Color)) << Describe(centre);
    }
}

// A clip red above and blue below stands upright in the surface's frame and
// on the screen itself (what the X server shows where the surface is).
TEST_F(GlSurface, FramesStandUprightInTheSurfaceAndOnTheScreen)
{
    const std::string clip = Folder.File("bands.mp4");
    ASSERT_TRUE(MakeTwoBandClip(clip));
    const test::TRgb red{255, 0, 0};
    const test::TRgb blue{0, 0, 255};
    for (const TVideoRender path : {TVideoRender::OpenGL, TVideoRender::Software}) {
        SCOPED_TRACE(PathName(path));
        TClipOnSurface run(Api(), Stage, path);
        ASSERT_TRUE(run.View().IsValid());
        ASSERT_TRUE(run.PlayUntilFirstFrame(clip));
        const QImage frame = run.View().Frame();
        ASSERT_EQ(frame.size(), QSize(320, 240));
        EXPECT_TRUE(Near(frame.pixel(160, 60), red)) << "upper half " << Describe(frame.pixel(160, 60));
        EXPECT_TRUE(Near(frame.pixel(160, 180), blue)) << "lower half " << Describe(frame.pixel(160, 180));

        // The surface is at the stage's top left; the screen shows it once composed.
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint origin = run.View().Widget().mapToGlobal(QPoint(0, 0));
        QImage shown;
        const bool onScreen = QTest::qWaitFor(
            [&] {
                shown = screen->grabWindow(0, origin.x(), origin.y(), 320, 240).toImage();
                return !shown.isNull() && Near(shown.pixel(160, 60), red) && Near(shown.pixel(160, 180), blue);
            },
            PlayWaitMs);
        EXPECT_TRUE(onScreen) << "on screen: upper " << Describe(shown.pixel(160, 60)) << ", lower "
                              << Describe(shown.pixel(160, 180));
    }
}

// mpv gives a handle one renderer at a time: a second OpenGL surface on a
// handle that has one cannot get its own, so the factory falls back to
// software (which cannot either) and switches hardware decoding off again.
// The first surface, once gone, gives the renderer back.
TEST_F(GlSurface, ASurfaceWithoutMpvsRendererGivesWayAndTheRendererComesBack)
{
    std::vector<std::string> hwdecReplies;
    TMpvHandle handle(
        Api(), TMpvPurpose::Video,
        [&hwdecReplies](const mpv_event& event) {
            if (event.event_id != MPV_EVENT_GET_PROPERTY_REPLY || event.error < 0) return;
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (property->format == MPV_FORMAT_STRING) hwdecReplies.emplace_back(*static_cast<char**>(property->data));
        },
        MpvOptionsForRender(TVideoRender::OpenGL));
    ASSERT_TRUE(handle.IsValid());
    const auto readHwdec = [&] {
        const std::size_t before = hwdecReplies.size();
        handle.ReadProperty("hwdec", MPV_FORMAT_STRING, 1);
        return QTest::qWaitFor([&] { return hwdecReplies.size() > before; }, PlayWaitMs) ? hwdecReplies.back() : "";
    };
    EXPECT_EQ(readHwdec(), "auto-safe");

    std::unique_ptr<TVideoSurface> first(CreateVideoSurface(handle, &Stage, TVideoRender::OpenGL));
    ASSERT_NE(dynamic_cast<TGlVideoSurface*>(first.get()), nullptr);
    EXPECT_TRUE(first->IsValid());

    std::unique_ptr<TVideoSurface> second(CreateVideoSurface(handle, &Stage, TVideoRender::OpenGL));
    EXPECT_NE(dynamic_cast<TSoftwareVideoSurface*>(second.get()), nullptr) << "the software surface took its place";
    EXPECT_FALSE(second->IsValid());
    EXPECT_EQ(readHwdec(), "no");
    second.reset();

    first.reset();
    for (const TVideoRender path : {TVideoRender::OpenGL, TVideoRender::Software}) {
        SCOPED_TRACE(PathName(path));
        std::unique_ptr<TVideoSurface> again(CreateVideoSurface(handle, &Stage, path));
        EXPECT_TRUE(again->IsValid()) << "the surface before it freed mpv's renderer";
    }
}

}  // namespace
}  // namespace show
