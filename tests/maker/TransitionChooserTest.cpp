// The transition chooser on an X server of the tests' own: the cell under the
// pointer plays its transition while the others stay still, clicks append
// styles to the show's list, moving, removing and clearing entries (with the
// buttons, by dragging, or directly) and the order choice each write the
// manifest as one step that undoes, and the transitions play on the show's
// first two pictures once it has two (files, or ranges of an opened show).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "maker/ItemListModel.h"
#include "maker/MakerDocument.h"
#include "maker/MakerWindow.h"
#include "maker/SettingsPanel.h"
#include "maker/TransitionChooser.h"
#include "maker/TransitionGrid.h"
#include "maker/TransitionSamples.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

// An upper limit for the waits below, in milliseconds. QTest::qWaitFor returns as soon as its
// condition holds, so a passing run does not spend this time; a slow machine merely gets longer
// before the test fails.
constexpr int GenerousMilliseconds = 5000;

// QImage's == treats images of different formats as different, so a grab is brought to RGB32
// before it is compared. What FrameAt returns is compared unconverted, so the grid's frames have
// to be RGB32 as well.
QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }
QColor CentreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// A picture file of one colour.
void WritePicture(const std::string& path, QSize size, Qt::GlobalColor colour)
{
    // A QImage of a given size starts with undefined pixels, so it must be filled before it is
    // saved.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // ASSERT_TRUE returns from this helper alone: after a failed save the test is marked failed,
    // but its body goes on.
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
}

// The two name and value pairs in braces become a JSON object. The path goes in as given; the
// tests pass full paths in their temporary folder.
TJson PictureItem(const std::string& path) { return TJson{{"Kind", 1}, {"File", path}}; }

// GoogleTest makes a new fixture for each test, so a test starts with an empty document, an empty
// undo history and a chooser that has nothing selected.
class TransitionChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        Chooser.resize(960, 640);
        Chooser.show();
        // The grid plays only while it is shown, and the mouse events need laid-out cells, so the
        // tests start from an exposed window. A fatal failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Chooser));
    }

    // What the grid shows of a style's picture now.
    QImage PictureOf(int style) { return Rgb(Chooser.Grid().grab(Chooser.Grid().PictureRect(style)).toImage()); }

    // The manifest's TransitionStyles, or null when the key is left out.
    TJson Styles() const { return Document.Manifest().contains("TransitionStyles") ? Document.Manifest()["TransitionStyles"] : TJson(); }

    // The list's entries as it shows them.
    QStringList Entries()
    {
        // Read from the widget and not from the document, so that comparing it with EntriesFor
        // shows whether the list really followed the manifest.
        QStringList entries;
        for (int row = 0; row < Chooser.ChosenList().count(); ++row) entries << Chooser.ChosenList().item(row)->text();
        return entries;
    }

    QStringList EntriesFor(const TJson& styles)
    {
        // A null value, which is what Styles() gives when the key is left out, yields no entries:
        // a missing key and an empty list look the same. An array of 37 and 5 yields their two
        // labels in that order.
        QStringList entries;
        if (styles.is_array())
            for (const TJson& style : styles) entries << TransitionStyleLabel(style.get<int>());
        return entries;
    }

    void SetStyles(const TJson& styles)
    {
        // Goes through the document and past the chooser, as an edit made elsewhere would, and
        // adds one step to the history. The tests that count steps include this one.
        Document.Edit(QStringLiteral("styles"), [&](TJson& manifest) { manifest["TransitionStyles"] = styles; });
    }

    void ClickCell(int style)
    {
        // The cell is brought into view before its rectangle is asked for, so that the click uses
        // the place the cell has after any scrolling. CellRect is in the grid's coordinates, hence
        // the grid as the click's target.
        Chooser.Reveal(style);
        QTest::mouseClick(&Chooser.Grid(), Qt::LeftButton, {}, Chooser.CellRect(style).center());
    }

    bool WaitForShowPictures()
    {
        // Returns at once if the state is FromShow already. After an edit the wait therefore means
        // something just when that edit has first moved the state away from FromShow.
        return QTest::qWaitFor([this] { return Chooser.Samples().State() == TSampleState::FromShow; }, GenerousMilliseconds);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the document
    // and the chooser that use files in it.
    test::TTempFolder Folder;
    // Must stand before Chooser, which is constructed from it and has to be gone before the
    // document is.
    TMakerDocument Document;
    TTransitionChooser Chooser{Document};
};

TEST_F(TransitionChooser, TheCellUnderThePointerPlaysWhileTheOthersStayStill)
{
    TTransitionGrid& grid = Chooser.Grid();
    EXPECT_FALSE(grid.IsAnimating()) << "nothing hovered or selected, nothing plays";
    for (const int style : {0, 1, 37, 127}) {
        SCOPED_TRACE(style);
        Chooser.Reveal(style);
        // FrameAt counts progress from 0 to 100, so 50 is the middle. The grab has to match that
        // frame pixel for pixel.
        EXPECT_EQ(PictureOf(style), grid.FrameAt(style, 50)) << "a cell at rest shows its transition half done";
    }

    // Two neighbouring styles, so that a repaint spilling over from the playing cell would show in
    // the one at rest.
    constexpr int hovered = 37, resting = 38;
    Chooser.Reveal(hovered);
    QTest::mouseMove(&grid, grid.CellRect(hovered).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.HoveredStyle() == hovered; }, GenerousMilliseconds));
    EXPECT_TRUE(grid.IsAnimating());
    const QImage first = PictureOf(hovered), restingFirst = PictureOf(resting);
    // Gives the animation time to move on, and the resting cell time to change if it wrongly
    // played. The polling after it covers a frame that happens to look like the first.
    QTest::qWait(200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PictureOf(hovered) != first; }, GenerousMilliseconds))
        << "the hovered cell plays its transition";
    EXPECT_EQ(PictureOf(resting), restingFirst) << "a cell not hovered stays as it was";

    // The pointer moves on: the cell it left is at rest again, the new one plays.
    QTest::mouseMove(&grid, grid.CellRect(resting).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.HoveredStyle() == resting; }, GenerousMilliseconds));
    // A cell that is left goes straight back to its half-done still; it does not freeze at the
    // frame it had reached.
    EXPECT_EQ(PictureOf(hovered), grid.FrameAt(hovered, 50));
    const QImage restingNow = PictureOf(resting);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PictureOf(resting) != restingNow; }, GenerousMilliseconds));
}

TEST_F(TransitionChooser, TheSelectedCellPlaysAndNothingPlaysWhileHidden)
{
    TTransitionGrid& grid = Chooser.Grid();
    // The click does two things: it selects the cell and appends style 5 to the show's list.
    ClickCell(5);
    EXPECT_EQ(grid.SelectedStyle(), 5);
    EXPECT_TRUE(grid.IsAnimating());
    const QImage first = PictureOf(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PictureOf(5) != first; }, GenerousMilliseconds));

    Chooser.hide();
    EXPECT_FALSE(grid.IsAnimating()) << "hidden, the grid's timer stops";
    // QWidget::grab renders a hidden widget too, so the picture can still be compared. It would
    // differ after the pause if frames went on being made.
    const QImage hidden = PictureOf(5);
    QTest::qWait(300);
    EXPECT_EQ(PictureOf(5), hidden) << "no frame is rendered while hidden";
    Chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Chooser));
    EXPECT_TRUE(grid.IsAnimating()) << "shown again, the selected cell plays on";
}

TEST_F(TransitionChooser, EachCellIsFoundWhereItIsDrawn)
{
    const TTransitionGrid& grid = Chooser.Grid();
    for (int style = 0; style < TTransitionGrid::StyleCount; ++style) {
        const QRect cell = Chooser.CellRect(style);
        ASSERT_FALSE(cell.isEmpty()) << style;
        EXPECT_EQ(Chooser.StyleAt(cell.center()), style);
        // QRect::bottomRight is the last pixel inside the rectangle, so both corners belong to the
        // cell. For a cell from x 0 with a width of 100 it lies at 99, and one step further, at
        // 100, is already the gap. Cells must therefore stay at least a pixel apart.
        EXPECT_EQ(Chooser.StyleAt(cell.topLeft()), style);
        EXPECT_EQ(Chooser.StyleAt(cell.bottomRight()), style);
        EXPECT_TRUE(cell.contains(grid.PictureRect(style))) << style;
        EXPECT_EQ(Chooser.StyleAt(cell.bottomRight() + QPoint(1, 1)), -1) << "between cells " << style;
    }
    // Styles run from 0 to StyleCount - 1; the first number past the end gets an empty rectangle.
    EXPECT_TRUE(Chooser.CellRect(TTransitionGrid::StyleCount).isEmpty());
    EXPECT_EQ(TransitionStyleLabel(0), QStringLiteral("0 No transition"));
    // A label is the number, a space and the name, which is stored as UTF-8 and converted here.
    EXPECT_EQ(TransitionStyleLabel(37), QStringLiteral("37 ") + QString::fromUtf8(TransitionName(37)));
}

TEST_F(TransitionChooser, ClicksAppendStylesAsStepsThatUndo)
{
    ClickCell(37);
    EXPECT_EQ(Styles(), TJson::parse("[37]"));
    ClickCell(5);
    EXPECT_EQ(Styles(), TJson::parse("[37, 5]"));
    EXPECT_EQ(Entries(), EntriesFor(TJson::parse("[37, 5]")));
    EXPECT_EQ(Chooser.ChosenList().currentRow(), 1) << "the new entry is selected";
    EXPECT_EQ(Chooser.Grid().SelectedStyle(), 5);
    // Selection runs both ways: a click in the grid moves the list's current row, and a row chosen
    // in the list moves the grid's selection. Neither choice of an existing entry may change the
    // manifest.
    Chooser.ChosenList().setCurrentRow(0);
    EXPECT_EQ(Chooser.Grid().SelectedStyle(), 37) << "an entry picked in the list plays in the grid";
    // Two pixels past the last pixel of the cell in both directions is in the gap, where StyleAt
    // finds no style.
    QTest::mouseClick(&Chooser.Grid(), Qt::LeftButton, {}, Chooser.CellRect(5).bottomRight() + QPoint(2, 2));
    EXPECT_EQ(Styles(), TJson::parse("[37, 5]")) << "a click between cells adds nothing";

    QUndoStack& history = Document.History();
    // The two clicks made two steps, so the first undo takes away 5 alone and the second takes
    // away 37.
    history.undo();
    EXPECT_EQ(Styles(), TJson::parse("[37]"));
    EXPECT_EQ(Entries(), EntriesFor(TJson::parse("[37]"))) << "the list follows an undo";
    history.undo();
    // The key itself must be gone, not left with an empty array, so that the manifest equals one
    // whose styles were not touched.
    EXPECT_TRUE(Styles().is_null()) << "an empty list leaves the manifest";
    EXPECT_TRUE(Entries().isEmpty());
    history.redo();
    history.redo();
    EXPECT_EQ(Entries(), EntriesFor(TJson::parse("[37, 5]")));

    // A full list takes no more, as the settings page refuses it.
    SetStyles(TJson(std::vector<int>(MaxTransitionStyles, 3)));
    // The limit holds on both ways in: Append reports the refusal by returning false, and the
    // click that follows leaves the size as it was.
    EXPECT_FALSE(Chooser.Append(1));
    ClickCell(1);
    EXPECT_EQ(Styles().size(), MaxTransitionStyles);
    EXPECT_EQ(Chooser.ChosenList().count(), static_cast<int>(MaxTransitionStyles));
    EXPECT_FALSE(Chooser.Append(256)) << "a style past a stored byte";
    EXPECT_FALSE(Chooser.Append(-1));
}

// An edit of the chosen list [1, 2, 3, 4], by the buttons, a drag or directly.
struct TListEdit {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which edit it belongs to.
    const char* Name;
    std::function<void(TTransitionChooser&)> Edit;
    const char* After;  // the manifest's TransitionStyles afterwards; null for none
};

void PressWithSelected(TTransitionChooser& chooser, int row, const char* button)
{
    // The row comes first because the buttons follow the current entry: on the first row, for one,
    // moveUp is disabled.
    chooser.ChosenList().setCurrentRow(row);
    auto* pressed = chooser.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(pressed, nullptr) << button;
    // QPushButton::click does nothing on a disabled button. Without this check a wrongly disabled
    // button would show up merely as an unchanged list.
    ASSERT_TRUE(pressed->isEnabled()) << button;
    pressed->click();
}

// The list's own drag of `row` dropped on the lower half of entry `onto`.
void DragEntry(TTransitionChooser& chooser, int row, int onto)
{
    QListWidget& list = chooser.ChosenList();
    // The model hands over a new QMimeData that the caller owns. It has to live until the drop is
    // delivered, since the three events just point to it.
    std::unique_ptr<QMimeData> entry(list.model()->mimeData({list.model()->index(row, 0)}));
    // visualRect gives viewport coordinates, which is why the events below are sent to the
    // viewport and not to the list itself.
    const QRect target = list.visualRect(list.model()->index(onto, 0));
    // One pixel above the bottom edge, in the lower half, which means below that entry. Dragging
    // row 3 of 1, 2, 3, 4 onto row 0 thus puts 4 after 1 and gives 1, 4, 2, 3.
    const QPoint at(target.center().x(), target.bottom() - 1);
    QWidget* viewport = list.viewport();
    const Qt::DropActions offered = Qt::MoveAction;  // what the list's own drag offers
    // Enter, move and drop come in the order of a real drag, because the view prepares itself for
    // the drop in the first two. sendEvent returns after the event is handled, so events on the
    // stack are enough.
    QDragEnterEvent enter(at, offered, entry.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, offered, entry.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), offered, entry.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // A Qt item view whose drag ends as MoveAction deletes the dragged rows itself. The move is
    // already written to the manifest and shown in the list by then, so that deletion would lose
    // an entry.
    EXPECT_NE(drop.dropAction(), Qt::MoveAction) << "the view must not remove the moved entry afterwards";
}

TEST_F(TransitionChooser, MovingRemovingAndClearingWriteTheManifestAndUndo)
{
    // Buttons, drags and direct calls share one table because they must leave the same traces.
    // MoveChosen's second number is the place the entry ends up at: from 0 to 3 turns 1, 2, 3, 4
    // into 2, 3, 4, 1.
    const TListEdit edits[] = {
        {"Up on the third", [](TTransitionChooser& c) { PressWithSelected(c, 2, "moveUp"); }, "[1, 3, 2, 4]"},
        {"Down on the first", [](TTransitionChooser& c) { PressWithSelected(c, 0, "moveDown"); }, "[2, 1, 3, 4]"},
        {"Remove the second", [](TTransitionChooser& c) { PressWithSelected(c, 1, "remove"); }, "[1, 3, 4]"},
        {"Clear", [](TTransitionChooser& c) { PressWithSelected(c, 0, "clear"); }, nullptr},
        {"the first dragged below the third", [](TTransitionChooser& c) { DragEntry(c, 0, 2); }, "[2, 3, 1, 4]"},
        {"the last dragged onto the first", [](TTransitionChooser& c) { DragEntry(c, 3, 0); }, "[1, 4, 2, 3]"},
        {"the first moved to the end", [](TTransitionChooser& c) { c.MoveChosen(0, 3); }, "[2, 3, 4, 1]"},
        {"the last removed", [](TTransitionChooser& c) { c.RemoveChosen(3); }, "[1, 2, 3]"},
        {"cleared", [](TTransitionChooser& c) { c.ClearChosen(); }, nullptr},
    };
    const TJson start = TJson::parse("[1, 2, 3, 4]");
    for (const TListEdit& edit : edits) {
        SCOPED_TRACE(edit.Name);
        // A replaced document starts with an empty history, so the step count below does not carry
        // over from the edit before.
        Document.Replace(TShowDocument());
        SetStyles(start);
        ASSERT_EQ(Entries(), EntriesFor(start));
        edit.Edit(Chooser);
        const TJson after = edit.After != nullptr ? TJson::parse(edit.After) : TJson();
        EXPECT_EQ(Styles(), after);
        EXPECT_EQ(Entries(), EntriesFor(after)) << "the list shows the manifest";
        // One step is SetStyles, the other is the edit. A move written as a removal and an
        // insertion would count 3, and a single undo would then stop halfway.
        EXPECT_EQ(Document.History().count(), 2) << "one step";
        Document.History().undo();
        EXPECT_EQ(Styles(), start);
        EXPECT_EQ(Entries(), EntriesFor(start));
        Document.History().redo();
        EXPECT_EQ(Styles(), after);
    }

    // The moved entry stays selected, so Up can be pressed again; the ends refuse.
    Document.Replace(TShowDocument());
    SetStyles(start);
    PressWithSelected(Chooser, 3, "moveUp");
    // The first press turns 1, 2, 3, 4 into 1, 2, 4, 3 and must leave row 2 current. The second
    // press reads that row and gives 1, 4, 2, 3; had the selection stayed on row 3, it would move
    // the 3 instead.
    PressWithSelected(Chooser, Chooser.ChosenList().currentRow(), "moveUp");
    EXPECT_EQ(Styles(), TJson::parse("[1, 4, 2, 3]"));
    Chooser.ChosenList().setCurrentRow(0);
    EXPECT_FALSE(Chooser.findChild<QPushButton*>(QStringLiteral("moveUp"))->isEnabled());
    // Four entries have places 0 to 3, so -1 and 4 lie just outside. Such a move is ignored and
    // leaves no step behind.
    Chooser.MoveChosen(0, -1);
    Chooser.MoveChosen(3, 4);
    EXPECT_EQ(Styles(), TJson::parse("[1, 4, 2, 3]"));
    // SetStyles and the two presses of Up. Choosing a row and the two refused moves add nothing.
    EXPECT_EQ(Document.History().count(), 3);
}

TEST_F(TransitionChooser, TheOrderChoiceWritesTransitionOrder)
{
    QComboBox& order = Chooser.OrderChoice();
    ASSERT_EQ(order.count(), 2);
    EXPECT_EQ(order.itemText(0), QStringLiteral("In list order"));
    EXPECT_EQ(order.itemText(1), QStringLiteral("At random"));
    // QComboBox emits activated when a person chooses, not when code sets the index. The test
    // therefore sets the index and then emits the signal by hand, as a real choice would.
    order.setCurrentIndex(1);
    emit order.activated(1);
    EXPECT_EQ(Document.Manifest()["TransitionOrder"], 1);
    order.setCurrentIndex(0);
    emit order.activated(0);
    EXPECT_FALSE(Document.Manifest().contains("TransitionOrder")) << "back at its default, the key leaves the manifest";
    // Takes back the return to list order, so the manifest holds 1 again; the next undo takes back
    // the first choice and with it the key.
    Document.History().undo();
    EXPECT_EQ(order.currentIndex(), 1) << "an undo shows in the choice";
    Document.History().undo();
    EXPECT_EQ(order.currentIndex(), 0);
    Document.Edit(QStringLiteral("order"), [](TJson& manifest) { manifest["TransitionOrder"] = 1; });
    EXPECT_EQ(order.currentIndex(), 1) << "an edit made elsewhere shows too";
}

TEST_F(TransitionChooser, TheTransitionsPlayOnTheShowsFirstTwoPictures)
{
    WritePicture(Folder.File("red.png"), {320, 120}, Qt::red);
    WritePicture(Folder.File("blue.png"), {160, 120}, Qt::blue);
    TTransitionSamples& samples = Chooser.Samples();
    // Copies of the drawn pictures, kept to the end of the test: a QImage copy keeps its pixels
    // when the samples are replaced later.
    const QImage drawnFrom = samples.From(), drawnTo = samples.To();
    EXPECT_EQ(samples.State(), TSampleState::MadeUp);
    EXPECT_EQ(drawnFrom.size(), TransitionCellSize);
    EXPECT_NE(drawnFrom, drawnTo) << "two different drawn pictures";

    // One picture is not two: the drawn ones stay.
    Document.Edit(QStringLiteral("one"),
                  [&](TJson& manifest) { manifest["MediaList"] = TJson::array({PictureItem(Folder.File("red.png"))}); });
    // Checked without waiting: with fewer than two pictures there is nothing to read, so the state
    // has to be settled when the edit returns.
    EXPECT_EQ(samples.State(), TSampleState::MadeUp);

    // A clip before the pictures is passed over.
    Document.Edit(QStringLiteral("three"), [&](TJson& manifest) {
        manifest["MediaList"] = TJson::array({TJson{{"Kind", 3}, {"File", Folder.File("clip.mpg")}},
                                              PictureItem(Folder.File("red.png")), PictureItem(Folder.File("blue.png"))});
    });
    ASSERT_TRUE(WaitForShowPictures());
    EXPECT_EQ(samples.From().size(), TransitionCellSize);
    EXPECT_EQ(CentreOf(samples.From()), QColor(Qt::red));
    // A picture of 320 by 120 is wider in shape than the cell, so fitting it whole leaves bands
    // above and below. Two pixels from the top lies in the upper band, while the centre is red.
    EXPECT_EQ(samples.From().pixelColor(48, 2), QColor(Qt::black)) << "fitted into the cell on black";
    EXPECT_EQ(CentreOf(samples.To()), QColor(Qt::blue));
    const TTransitionGrid& grid = Chooser.Grid();
    EXPECT_EQ(CentreOf(grid.FrameAt(1, 0)), QColor(Qt::red)) << "a transition starts from the first picture";
    EXPECT_EQ(CentreOf(grid.FrameAt(1, 100)), QColor(Qt::blue)) << "and ends on the second";
    Chooser.Reveal(0);
    // Style 0 has no halfway mixture: its still, also taken at 50, is already the second picture.
    EXPECT_EQ(CentreOf(PictureOf(0)), QColor(Qt::blue)) << "no transition: the second picture at once";
    Chooser.Reveal(1);
    const QImage wiping = PictureOf(1);
    EXPECT_EQ(wiping, grid.FrameAt(1, 50)) << "the stills are made anew";
    // One point lies left and one right of the middle. A pixel cannot be both colours, so the two
    // checks together say that one side is red and the other blue, without fixing which way the
    // wipe runs.
    EXPECT_TRUE(wiping.pixelColor(20, 36) == QColor(Qt::red) || wiping.pixelColor(76, 36) == QColor(Qt::red));
    EXPECT_TRUE(wiping.pixelColor(20, 36) == QColor(Qt::blue) || wiping.pixelColor(76, 36) == QColor(Qt::blue));

    // A picture that cannot be read stands as the drawn one.
    test::WriteBytes(Folder.File("broken.png"), "this is no PNG");
    Document.Edit(QStringLiteral("broken"), [&](TJson& manifest) {
        manifest["MediaList"] = TJson::array({PictureItem(Folder.File("red.png")), PictureItem(Folder.File("broken.png"))});
    });
    // One unreadable picture does not bring back the made-up state: the first sample still comes
    // from the show and the second alone is replaced by its drawn counterpart.
    ASSERT_TRUE(WaitForShowPictures());
    EXPECT_EQ(CentreOf(samples.From()), QColor(Qt::red));
    EXPECT_EQ(samples.To(), drawnTo);

    // Undone: the red and the blue picture again, then one picture alone and the drawn ones.
    Document.History().undo();
    // The undo restores the list with the clip, red and blue, and the pictures are read again, so
    // this needs the same wait as the edit did.
    ASSERT_TRUE(WaitForShowPictures());
    EXPECT_EQ(CentreOf(samples.To()), QColor(Qt::blue));
    Document.History().undo();
    EXPECT_EQ(samples.State(), TSampleState::MadeUp);
    EXPECT_EQ(samples.From(), drawnFrom);
    EXPECT_EQ(samples.To(), drawnTo);
    Chooser.Reveal(0);
    // Style 0 shows the second sample unmixed, so the whole grabbed cell can be compared with the
    // drawn picture kept from the start.
    EXPECT_EQ(PictureOf(0), drawnTo);
}

TEST_F(TransitionChooser, AnOpenedShowsPicturesAreReadFromTheShowItself)
{
    WritePicture(Folder.File("red.png"), {160, 120}, Qt::red);
    WritePicture(Folder.File("blue.png"), {160, 120}, Qt::blue);
    Document.Edit(QStringLiteral("pictures"), [&](TJson& manifest) {
        manifest["MediaList"] = TJson::array({PictureItem(Folder.File("red.png")), PictureItem(Folder.File("blue.png"))});
    });
    Document.Document().Build(test::WriteStandInPlayer(Folder.File("player")), Folder.File("show"));
    // The pictures are embedded by now. With their files gone, reading them after the show is
    // opened can succeed only from the show itself, so the removal has to come after Build.
    std::filesystem::remove(Folder.File("red.png"));
    std::filesystem::remove(Folder.File("blue.png"));

    Document.Replace(TShowDocument::Open(Folder.File("show")));
    ASSERT_EQ(Document.Document().EmbeddedMedia().size(), 2u) << "the pictures stand as ranges of the show";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CentreOf(Chooser.Samples().To()) == QColor(Qt::blue); }, GenerousMilliseconds));
    EXPECT_EQ(Chooser.Samples().State(), TSampleState::FromShow);
    EXPECT_EQ(CentreOf(Chooser.Samples().From()), QColor(Qt::red));
}

// The chooser as the window's Transitions tab.
class TransitionsTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the user settings of these tests inside the temporary folder. setPath applies to
        // QSettings objects created after the call.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(Folder.File("settings")));
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    test::TTempFolder Folder;
    // Declared after Folder and so destroyed before it: the window is gone when the folder is
    // removed.
    TMakerWindow Window;
};

TEST_F(TransitionsTab, FollowsSettingsAfterTheSettingsTabAndSharesTheirKey)
{
    auto* tabs = qobject_cast<QTabWidget*>(Window.centralWidget());
    ASSERT_NE(tabs, nullptr);
    const int transitions = tabs->indexOf(&Window.Transitions());
    // indexOf gives -1 for a widget that is no page of the tabs. At least 1 is asked for because
    // the page before it is looked up next.
    ASSERT_GE(transitions, 1);
    EXPECT_EQ(tabs->tabText(transitions), QStringLiteral("Transitions"));
    EXPECT_EQ(tabs->widget(transitions - 1), &Window.Settings());

    // Both edit TransitionStyles: each shows what the other wrote.
    tabs->setCurrentIndex(transitions);
    TTransitionChooser& chooser = Window.Transitions();
    ASSERT_TRUE(chooser.Append(37));
    ASSERT_TRUE(chooser.Append(5));
    auto* text = qobject_cast<QLineEdit*>(Window.Settings().ControlOf("TransitionStyles"));
    ASSERT_NE(text, nullptr);
    // The settings field shows the same array as numbers with a space between them, in the list's
    // order.
    EXPECT_EQ(text->text(), QStringLiteral("37 5"));
    text->setText(QStringLiteral("1 2 3"));
    // setText does not emit editingFinished, so the signal is sent by hand to make the settings
    // page write its text to the manifest.
    emit text->editingFinished();
    EXPECT_EQ(chooser.ChosenList().count(), 3);
    EXPECT_EQ(chooser.ChosenList().item(2)->text(), TransitionStyleLabel(3));

    // The selected cell plays only while its tab is shown.
    chooser.Grid().SetSelectedStyle(9);
    EXPECT_TRUE(chooser.Grid().IsAnimating());
    // Changing tabs hides the page left behind, and that alone must stop the grid: style 9 stays
    // selected and plays again on return.
    tabs->setCurrentWidget(&Window.Settings());
    EXPECT_FALSE(chooser.Grid().IsAnimating());
    tabs->setCurrentIndex(transitions);
    EXPECT_TRUE(chooser.Grid().IsAnimating());
}

TEST_F(TransitionsTab, PicturesAddedToTheVisualListBecomeTheSamples)
{
    WritePicture(Folder.File("a-red.png"), {200, 150}, Qt::red);
    WritePicture(Folder.File("b-blue.png"), {200, 150}, Qt::blue);
    // The names sort in the order in which they are given, so red comes first whether or not the
    // list sorts what it is handed.
    Window.VisualList().AddFiles({Folder.File("a-red.png"), Folder.File("b-blue.png")});
    TTransitionSamples& samples = Window.Transitions().Samples();
    ASSERT_TRUE(QTest::qWaitFor([&] { return samples.State() == TSampleState::FromShow; }, GenerousMilliseconds));
    EXPECT_EQ(CentreOf(samples.From()), QColor(Qt::red));
    EXPECT_EQ(CentreOf(samples.To()), QColor(Qt::blue));
    // Takes row 1 to the front, so the list reads blue, red. The wait looks at the colour, since
    // the state FromShow fits the old order just as well.
    Window.VisualList().MoveRows({1}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CentreOf(samples.From()) == QColor(Qt::blue); }, GenerousMilliseconds))
        << "reordered, the first picture is the blue one";
    // Checked without a wait of its own: once the first sample is blue the second must be red
    // already, so the two have to change together.
    EXPECT_EQ(CentreOf(samples.To()), QColor(Qt::red));
}

}  // namespace
}  // namespace show
