// The player window offscreen: the playlist step with its presenters, the
// caption's placement, the timers FormShow arms, what closing puts back, and
// the media engines' handles of the show context.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <optional>

#include "package/ScreenSaverFile.h"
#include "picshow/PicShow.h"
#include "player/FormMain.h"
#include "player/PicturePresenter.h"
#include "player/PlaylistSequencer.h"
#include "tests/support/ScreenContext.h"

namespace show {
namespace {

// Each test builds a package in memory, then a screen context, then the form that holds on to
// both, so that the form is destroyed first. ShowAndStart brings the show to its running state;
// from there the playlist test calls the step timer's handler itself instead of waiting for it,
// and reads the results from the form's label, picture view and timer. OnFirstFrame is the hook
// for looking at the state before the first step, so it has to be set before ShowAndStart. The
// engine status test at the end needs no window.
void AddItem(TScreenSaverFile& package, std::uint8_t kind, const std::string& caption)
{
    TItemRecord& item = package.MediaList.Add();
    item.Kind = kind;
    item.Caption = caption;
    item.Position = 0;
}

TEST(FormMain, PlaylistStepSetsTheCaptionAndSkipsUnknownKinds)
{
    TSingleFile package;
    AddItem(package, 1, "first");
    AddItem(package, 0, "second");
    // The caption holds é as the single byte E9, while the table below expects the UTF-8 text
    // "café", so the label's text has to be decoded from a one-byte character set.
    AddItem(package, 5, "caf\xE9");
    test::TScreenContext context;
    TFormMain form(package, context);
    TPlaylistSequencer& playlist = form.Sequencer();
    // Stays empty when the timer is not armed in the hook, and an empty optional does not equal 1,
    // so a missing first step fails the check too.
    std::optional<int> firstStepDelay;  // as the show starts, once the first frame is up
    form.OnFirstFrame = [&] {
        EXPECT_EQ(playlist.MediaIndex(), -1);
        if (playlist.TimerPlayer().isActive()) firstStepDelay = playlist.TimerPlayer().interval();
        playlist.TimerPlayerTimer();  // the first step, run here so that the test steps the rest by hand
    };
    ASSERT_TRUE(test::ShowAndStart(form));
    EXPECT_EQ(firstStepDelay, 1) << "the first step is armed at 1 ms";

    // The picture has no data (no container): it fails and the next step follows 100 ms
    // after; unknown kinds follow at once.
    const struct {
        std::int32_t Index;
        const char* Caption;
        std::uint8_t Kind;
        int Interval;
    } steps[] = {{0, "first", 1, 100}, {1, "second", 0, 1}, {2, "café", 5, 1}, {0, "first", 1, 100}};
    // Three items and four rows: after index 2 the playlist goes back to index 0, and the picture
    // fails and re-arms just as it did the first time.
    for (const auto& step : steps) {
        // The first row's step already ran in OnFirstFrame; another one here would move to index 1
        // before row 0 is checked.
        if (&step != steps) playlist.TimerPlayerTimer();  // the step stops the timer first
        EXPECT_EQ(playlist.MediaIndex(), step.Index);
        EXPECT_EQ(form.LabelCaption()->text().toStdString(), step.Caption);
        EXPECT_EQ(playlist.ShownKind(), step.Kind);
        EXPECT_EQ(form.Pictures().PicShow().isVisible(), step.Kind == MediaPicture)
            << "the picture view is brought up for pictures and retired for other kinds";
        // a picture is prepared on a worker; its failure re-arms the step when that is done
        EXPECT_TRUE(QTest::qWaitFor([&] { return playlist.TimerPlayer().isActive(); }, 5000)) << "the step is re-armed";
        // qWaitFor tests its condition before it processes events, so a step already re-armed at 1
        // ms is read here before it can fire and move the playlist on.
        EXPECT_EQ(playlist.TimerPlayer().interval(), step.Interval);
    }
    form.close();
}

TEST(FormMain, CaptionPlacements)
{
    // 0 hides the caption; 1 to 3 dock it at the top and 4 to 6 at the bottom, each group in the
    // order left, centre, right.
    const struct {
        std::uint8_t Location;
        bool Visible;
        bool Bottom;
        Qt::Alignment Horizontal;
    } cases[] = {
        {0, false, false, Qt::AlignLeft},   {1, true, false, Qt::AlignLeft},  {2, true, false, Qt::AlignHCenter},
        {3, true, false, Qt::AlignRight},   {4, true, true, Qt::AlignLeft},   {5, true, true, Qt::AlignHCenter},
        {6, true, true, Qt::AlignRight},
    };
    for (const auto& c : cases) {
        TSingleFile package;
        package.CaptionLocation = c.Location;
        package.CaptionFont.Size = 24;
        test::TScreenContext context;
        TFormMain form(package, context);
        ASSERT_TRUE(test::ShowAndStart(form));
        SCOPED_TRACE(int(c.Location));
        EXPECT_EQ(form.LabelCaption()->isVisible(), c.Visible);
        if (c.Visible) {
            const QRect geometry = form.LabelCaption()->geometry();
            EXPECT_EQ(geometry.left(), 0);
            // A docked label spans the whole screen width, so its alignment, not its position,
            // puts the text left, centre or right.
            EXPECT_EQ(geometry.width(), 1024);
            EXPECT_EQ(geometry.height(), form.LabelCaption()->fontMetrics().height());
            // QRect::bottom() is top + height - 1, so a label that touches the lower edge of a
            // 768-pixel screen reports 767.
            EXPECT_EQ(c.Bottom ? geometry.bottom() : geometry.top(), c.Bottom ? 767 : 0);
            EXPECT_EQ(form.LabelCaption()->alignment() & Qt::AlignHorizontal_Mask, c.Horizontal);
        }
        form.close();
    }

    // A location outside 0 to 6 leaves the caption visible but undocked, at a fixed place.
    TSingleFile undocked;
    undocked.CaptionLocation = 9;
    undocked.MediaList.Add().Caption = "a longer caption";
    test::TScreenContext context;
    TFormMain form(undocked, context);
    ASSERT_TRUE(test::ShowAndStart(form));
    // Steps by hand so that the item's caption is on the label before its width is measured.
    form.Sequencer().TimerPlayerTimer();
    EXPECT_TRUE(form.LabelCaption()->isVisible());
    EXPECT_EQ(form.LabelCaption()->pos(), QPoint(232, 8));
    EXPECT_GE(form.LabelCaption()->width(), form.LabelCaption()->fontMetrics().horizontalAdvance("a longer caption"))
        << "an undocked label sizes itself to its text";
    form.close();
}

TEST(FormMain, ShowArmsOnlyTheTimersOfListsWithItemsAndCloseRestores)
{
    // A known start position, different from the parked one, so that both the saved value and the
    // final restore can be told apart from it.
    QCursor::setPos(123, 45);
    // Only the music list gets an item: music alone must not arm the playlist step.
    TSingleFile package;
    package.MusicList.Add();
    test::TScreenContext context;
    {
        TFormMain form(package, context);
        // Checked before the form is shown: the constructor already saves the cursor and moves it
        // to the last pixel of the 1024x768 screen.
        EXPECT_EQ(QCursor::pos(), QPoint(1023, 767)) << "the cursor is parked";
        EXPECT_EQ(form.SavedCursorPos(), (TPoint{123, 45}));
        // Starts true so that the check below also fails if the hook never runs.
        bool stepArmed = true;
        form.OnFirstFrame = [&] { stepArmed = form.Sequencer().TimerPlayer().isActive(); };
        ASSERT_TRUE(test::ShowAndStart(form));
        EXPECT_EQ(form.geometry(), QRect(0, 0, 1024, 768));
        EXPECT_FALSE(stepArmed) << "an empty media list never steps";
        ASSERT_NE(form.BackgroundBitmap(), nullptr);
        EXPECT_EQ(form.BackgroundBitmap()->size(), QSize(1024, 768));
        form.close();
        EXPECT_EQ(form.State(), TFormState::Closed);
        EXPECT_EQ(form.BackgroundBitmap(), nullptr);
    }
    // Read after the form is destroyed, so the test holds whether closing or destruction puts the
    // cursor back.
    EXPECT_EQ(QCursor::pos(), QPoint(123, 45));
}

TEST(FormMain, KeysCloseTheWindowThroughTheApplicationFilter)
{
    TSingleFile package;
    package.DisableKeyPress = 1;
    test::TScreenContext context;
    TFormMain form(package, context);
    ASSERT_TRUE(test::ShowAndStart(form));
    // Sent to the window handle, not to a widget, so the key takes the application's normal event
    // path. With DisableKeyPress set, an ordinary key leaves the show running, but Escape still
    // closes it.
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    EXPECT_EQ(form.State(), TFormState::Running);
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(form.State(), TFormState::Closed);
}

TEST(ShowContext, EngineStatusesAnnounceOnlyRealChanges)
{
    TEngineStatus engine(TEngineState::Loading);
    std::vector<TEngineState> heard;
    // A connection to a plain lambda is direct, so heard is up to date as soon as SetState
    // returns.
    QObject::connect(&engine, &TEngineStatus::StateChanged, [&](TEngineState state) { heard.push_back(state); });
    // Setting the state it was constructed with is silent, as is the second Ready; four calls give
    // two announcements.
    engine.SetState(TEngineState::Loading);
    engine.SetState(TEngineState::Ready);
    engine.SetState(TEngineState::Ready);
    engine.SetState(TEngineState::Failed);
    EXPECT_EQ(heard, (std::vector<TEngineState>{TEngineState::Ready, TEngineState::Failed}));
    EXPECT_EQ(engine.State(), TEngineState::Failed);
}

}  // namespace
}  // namespace show
