// The video surfaces where the toolkit cannot compose OpenGL widgets (the
// offscreen platform these tests run on), with the real media engine: asked
// for OpenGL, the factory gives the software surface and switches hardware
// decoding off again, and the engine decides software even when the variable
// forces OpenGL. Each path's options reach the handle.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/GlProbe.h"
#include "media/SoftwareVideoSurface.h"
#include "media/MediaEngine.h"
#include "media/MpvTeardown.h"
#include "media/VideoSurface.h"

namespace show {
namespace {

constexpr int WaitMs = 30000;

// The wait ends as soon as loading is over, so a failed load is reported at once instead of after
// the full time. The second check tells success from failure.
bool WaitForEngine(TMediaEngine& engine)
{
    return QTest::qWaitFor([&engine] { return engine.State() != TEngineState::Loading; }, WaitMs) &&
           engine.State() == TEngineState::Ready;
}

// A handle of the path's options whose string properties can be read back.
class THandleWithReplies {
public:
    THandleWithReplies(const TMpvApi& api, TVideoRender path)
        : Handle(
              api, TMpvPurpose::Video,
              [this](const mpv_event& event) {
                  // A failed reply is dropped here, so Read finds nothing new and ends with "(no
                  // answer)" after its wait.
                  if (event.event_id != MPV_EVENT_GET_PROPERTY_REPLY || event.error < 0) return;
                  const auto* property = static_cast<const mpv_event_property*>(event.data);
                  // For this format the data points to a char pointer. The text belongs to the
                  // event, so it is copied into a std::string while the event is still valid.
                  if (property->format == MPV_FORMAT_STRING) Replies.emplace_back(*static_cast<char**>(property->data));
              },
              MpvOptionsForRender(path))
    {
    }

    std::string Read(const char* property)
    {
        // Counted before the request, so an answer to an earlier Read cannot be taken for this
        // one.
        const std::size_t before = Replies.size();
        Handle.ReadProperty(property, MPV_FORMAT_STRING, 1);
        return QTest::qWaitFor([&] { return Replies.size() > before; }, WaitMs) ? Replies.back() : "(no answer)";
    }

    // Must stay declared before Handle: members are built in this order and destroyed in reverse,
    // so the list exists for as long as the handle's callback can write to it.
    std::vector<std::string> Replies;
    TMpvHandle Handle;
};

class VideoSurfaceOffscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::setlocale(LC_NUMERIC, "C");  // the engine needs C number formatting
        Engine = std::make_unique<TMediaEngine>();
        Engine->StartLoading();
        ASSERT_TRUE(WaitForEngine(*Engine)) << Engine->Error();
    }
    static void TearDownTestSuite() { Engine.reset(); }
    // A failed ASSERT here keeps the test body from running, where Api() is dereferenced.
    void SetUp() override { ASSERT_NE(Engine->Api(), nullptr); }
    // Runs once the test's own handles and surfaces are destroyed, and gives their teardowns ten
    // seconds to finish before the next test starts or the engine goes.
    void TearDown() override { EXPECT_TRUE(WaitForTeardowns(std::chrono::seconds(10))); }

    inline static std::unique_ptr<TMediaEngine> Engine;
};

struct THwdecCase {
    TVideoRender Path;
    const char* Hwdec;
};

TEST_F(VideoSurfaceOffscreen, EachPathsOptionsReachTheHandle)
{
    const THwdecCase cases[] = {{TVideoRender::OpenGL, "auto-safe"}, {TVideoRender::Software, "no"}};
    for (const THwdecCase& c : cases) {
        THandleWithReplies handle(*Engine->Api(), c.Path);
        ASSERT_TRUE(handle.Handle.IsValid());
        EXPECT_EQ(handle.Read("hwdec"), c.Hwdec);
    }
}

TEST_F(VideoSurfaceOffscreen, OpenGlGivesWayToSoftwareWhereTheToolkitCannotComposeIt)
{
    // A precondition of the test: where the platform did take OpenGL surfaces, the first pass
    // could not expect the software one.
    ASSERT_FALSE(PlatformTakesGlSurfaces());
    QWidget stage;
    for (const TVideoRender path : {TVideoRender::OpenGL, TVideoRender::Software}) {
        THandleWithReplies handle(*Engine->Api(), path);
        ASSERT_TRUE(handle.Handle.IsValid());
        // Declared after the handle it is made on, so it is destroyed first. It also goes before
        // its parent `stage`, and a deleted QWidget leaves its parent's list, so nothing is
        // deleted twice.
        std::unique_ptr<TVideoSurface> surface(CreateVideoSurface(handle.Handle, &stage, path));
        EXPECT_NE(dynamic_cast<TSoftwareVideoSurface*>(surface.get()), nullptr);
        EXPECT_TRUE(surface->IsValid());
        EXPECT_EQ(&surface->Widget(), dynamic_cast<QWidget*>(surface.get()));
        EXPECT_EQ(surface->Widget().parentWidget(), &stage);
        // In the OpenGL pass the handle began with "auto-safe", as the test above shows, so "no"
        // proves that making the surface changed it.
        EXPECT_EQ(handle.Read("hwdec"), "no") << "frames for the software surface are decoded in memory";
    }
}

TEST_F(VideoSurfaceOffscreen, TheEngineDecidesSoftwareEvenWhenOpenGlIsForced)
{
    const char* old = std::getenv(RenderSwitchVariable);
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps a
    // variable that was not set apart from an empty one.
    const std::optional<std::string> restore = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    ::setenv(RenderSwitchVariable, "opengl", 1);
    // An engine of its own, so that the variable is already in place when it loads.
    TMediaEngine engine;
    engine.StartLoading(true);
    const bool ready = WaitForEngine(engine);
    // Restored ahead of the ASSERT, since a failure there returns at once and would leave the
    // forced value to later tests.
    if (restore) ::setenv(RenderSwitchVariable, restore->c_str(), 1);
    else ::unsetenv(RenderSwitchVariable);
    ASSERT_TRUE(ready) << engine.Error();
    EXPECT_EQ(engine.VideoRender(), TVideoRender::Software);
    EXPECT_FALSE(engine.GlProbe().ContextMade) << "nothing is probed for a platform that cannot show it";
}

}  // namespace
}  // namespace show
