// Videos presented by mpv's own output in a native window of the stage, on a
// real X server (an Xvfb of the test's own) with the real media engine: the
// engine decides that path on X11, and a video's window stays unmapped from
// its open until its first frame is there, then shows mpv's window inside it
// at the clip's place.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "media/WindowVideoSurface.h"
#include "package/ScreenSaverFile.h"
#include "player/MoviePresenter.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/ScreenContext.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

constexpr int EngineWaitMs = 30000;
constexpr int PlayWaitMs = 20000;

// What the X server says of a window: "IsViewable", "IsUnMapped" or "IsUnviewable".
std::string MapState(std::uint64_t window)
{
    const test::TRunResult info = test::RunToEnd({"xwininfo", "-id", std::to_string(window)});
    const std::string key = "Map State: ";
    const auto at = info.Out.find(key);
    if (at == std::string::npos) return "unknown";
    const auto end = info.Out.find('\n', at);
    return info.Out.substr(at + key.size(), end - at - key.size());
}

// How many windows the X server has below `window`.
int ChildWindows(std::uint64_t window)
{
    const test::TRunResult tree = test::RunToEnd({"xwininfo", "-children", "-id", std::to_string(window)});
    const auto at = tree.Out.find(" child");
    if (at == std::string::npos) return 0;
    const auto start = tree.Out.rfind('\n', at);
    return std::atoi(tree.Out.c_str() + start + 1);
}

// The video presenter, with what its window was like at each of the clip's events.
class TWatchedVideoPresenter : public TMoviePresenter {
public:
    TWatchedVideoPresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context)
        : TMoviePresenter(TMovieKind::Video, stage, package, context)
    {
    }

    std::vector<std::string> Seen;  // "opened: IsUnMapped", "playing: IsUnMapped", ...

protected:
    void Opened(TVideoSize size) override
    {
        TMoviePresenter::Opened(size);
        Seen.push_back("opened: " + State());
    }
    void Playing() override
    {
        Seen.push_back("playing: " + State());
        TMoviePresenter::Playing();
    }

private:
    std::string State()
    {
        auto* window = dynamic_cast<TWindowVideoSurface*>(Surface());
        if (window == nullptr) return "not a native window";
        return std::string(window->isVisible() ? "shown, " : "hidden, ") + MapState(window->NativeWindow());
    }
};

TEST(VideoWindow, AVideosWindowStaysUnmappedUntilItsFirstFrame)
{
    test::TTempFolder folder;
    const std::string clip = folder.File("clip.mp4");
    test::TClipShape shape;
    shape.Seconds = 2;
    shape.Color = {0, 200, 0};
    ASSERT_TRUE(test::MakeVideoClip(clip, shape));

    test::TScreenContext context;
    context.MediaEngine.StartLoading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return context.MediaEngine.State() != TEngineState::Loading; }, EngineWaitMs));
    ASSERT_EQ(context.MediaEngine.State(), TEngineState::Ready) << context.MediaEngine.Error();
    EXPECT_EQ(context.MediaEngine.VideoRender(), TVideoRender::WindowX11) << "X11 on a software renderer";

    QWidget stage;
    stage.setGeometry(context.Stage.Window);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    TSingleFile package;
    TWatchedVideoPresenter videos(stage, package, context);
    std::optional<std::int32_t> ended;
    videos.SetItemEnded([&](std::int32_t delay) { ended = delay; });
    TItemRecord item;
    item.Kind = MediaVideo;
    item.FileName = clip;
    item.Position = LocationFullPath;
    videos.Play(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return videos.Seen.size() >= 2; }, PlayWaitMs));
    EXPECT_EQ(videos.Seen, (std::vector<std::string>{"opened: hidden, IsUnMapped", "playing: hidden, IsUnMapped"}))
        << "nothing of the video is on screen before its first frame";
    auto* window = dynamic_cast<TWindowVideoSurface*>(videos.Surface());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MapState(window->NativeWindow()) == "IsViewable"; }, 5000))
        << "shown with its first frame";
    EXPECT_EQ(window->geometry().size(), QSize(320, 240)) << "at the clip's size";
    EXPECT_GE(ChildWindows(window->NativeWindow()), 1) << "mpv's own window inside it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, PlayWaitMs)) << "the clip ends its item";
    EXPECT_FALSE(window->isVisible()) << "hidden at its end";
    videos.Close();
}

}  // namespace
}  // namespace show
