// The options dialog's controls, painted offscreen and read back with grab():
// the flat push button's faces, borders, caption offset, embossing and groups;
// the LED radio button's geometry, selection on press, hover and groups.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "controls/BrinButton.h"
#include "controls/QuorButton.h"

namespace show {
namespace {

// Drives the two button classes with synthetic mouse events or direct calls, then checks both
// their state and the pixels that grab() renders. The pixel tests rely on fixed sizes, because the
// expected coordinates follow from them. Selection tests put buttons under two parents and in
// several groups, since a button only displaces others that share both. Events are delivered
// synchronously, so a state can be read right after the event that caused it.
QRgb At(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

// Sends the event straight to the widget, so the real pointer plays no part and the handler has
// run on return. sendEvent delivers to a disabled widget too, which the disabled case below relies
// on.
void Enter(QWidget& widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&widget, &enter);
}

// The bounding box of the pixels darker than the face (the caption's ink).
QRect InkBox(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    // A null rectangle united with another gives the other, so the first dark pixel starts the
    // box. Without any ink the result stays null.
    QRect box;
    // The two-pixel margin keeps the black border lines out of the box.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (qGray(image.pixel(x, y)) < 100) box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(BrinButton, FaceComponents)
{
    // The dark values are 85 percent cut to a whole number: 201 gives 170.85, so 170. The light
    // ones follow 115 percent, but 20, 100 and 200 come out one below the exact 23, 115 and 230,
    // so rounding to nearest would break them. 235 would give 270 and stops at 255.
    const struct {
        int In, Light, Dark;
    } cases[] = {{20, 22, 17}, {200, 229, 170}, {100, 114, 85}, {201, 231, 170}, {211, 242, 179}, {235, 255, 199}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LightComponent(c.In), c.Light) << c.In;
        EXPECT_EQ(DarkComponent(c.In), c.Dark) << c.In;
    }
}

TEST(BrinButton, FacesBordersAndThePressedOffset)
{
    // Declared before the button so that it is destroyed after it. A Qt parent deletes the
    // children it still has, which must not happen to one on the stack.
    QWidget parent;
    TBrinButton button(&parent);
    button.resize(81, 25);
    button.SetCaption("OK");
    parent.show();
    // Column 5 lies left of the caption, so the pixel shows the bare face.
    EXPECT_EQ(At(button, 5, 12), Rgb(201, 211, 235)) << "at rest";
    EXPECT_EQ(At(button, 0, 0), Rgb(255, 255, 255)) << "raised: white top-left";
    EXPECT_EQ(At(button, 80, 24), Rgb(0, 0, 0)) << "black bottom-right";
    const QRect raised = InkBox(button);

    Enter(button);
    // The resting face passed through LightComponent: 201, 211 and 235 become 231, 242 and 255.
    // The pressed face below is the same colour through DarkComponent: 170, 179 and 199.
    EXPECT_EQ(At(button, 5, 12), Rgb(231, 242, 255)) << "under the mouse";
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // Press and release are sent separately so that the sunken state can be grabbed in between.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(At(button, 5, 12), Rgb(170, 179, 199)) << "pressed";
    EXPECT_EQ(At(button, 0, 0), Rgb(0, 0, 0)) << "sunken: black top-left";
    EXPECT_EQ(At(button, 80, 24), Rgb(255, 255, 255));
    EXPECT_EQ(InkBox(button), raised.translated(1, 1)) << "the caption moves one pixel down and right";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(clicks, 1);
    // The mouse is still over the button after the release, so the face returns to the hover
    // colour and not to the resting one.
    EXPECT_EQ(At(button, 5, 12), Rgb(231, 242, 255));

    button.setEnabled(false);
    Enter(button);
    EXPECT_EQ(At(button, 5, 12), Rgb(201, 211, 235)) << "disabled: the plain face";
    const QImage disabled = button.grab().toImage();
    int white = 0, grey = 0;
    // The scan leaves out the border, whose own white line would otherwise count as embossing. The
    // glyphs depend on the font, so only a minimum of pixels is asked for.
    for (int y = 2; y < 23; ++y)
        for (int x = 2; x < 79; ++x) {
            const QRgb p = disabled.pixel(x, y) & 0xFFFFFF;
            white += p == Rgb(255, 255, 255);
            grey += p == Rgb(128, 128, 128);
        }
    EXPECT_GT(white, 3) << "embossed: a white copy";
    EXPECT_GT(grey, 3) << "under a grey one";
}

TEST(BrinButton, StylesFollowTheStateTable)
{
    TBrinButton button;
    // Flat keeps its outline whatever the event, while Flat3D goes from outline to raised to
    // sunken. Up gives the light face, not the plain one, because the mouse is still over the
    // button.
    const struct {
        TButtonStyle Style;
        TButtonMouseEvent Event;
        TFaceState Face;
        TBorderState Border;
    } cases[] = {
        {TButtonStyle::Normal, TButtonMouseEvent::Leave, TFaceState::Plain, TBorderState::Raised},
        {TButtonStyle::Flat, TButtonMouseEvent::Down, TFaceState::Dark, TBorderState::Outline},
        {TButtonStyle::Flat3D, TButtonMouseEvent::Leave, TFaceState::Plain, TBorderState::Outline},
        {TButtonStyle::Flat3D, TButtonMouseEvent::Enter, TFaceState::Light, TBorderState::Raised},
        {TButtonStyle::Flat3D, TButtonMouseEvent::Down, TFaceState::Dark, TBorderState::Sunken},
        {TButtonStyle::Flat, TButtonMouseEvent::Up, TFaceState::Light, TBorderState::Outline},
    };
    for (const auto& c : cases) {
        button.SetButtonStyle(c.Style);
        // One button serves all rows without a reset, so face and border must follow from the
        // style and event just given, not from the row before.
        button.UpdateState(c.Event);
        EXPECT_EQ(button.Face(), c.Face);
        EXPECT_EQ(button.Border(), c.Border);
    }
}

TEST(BrinButton, GroupsActLikeRadioButtons)
{
    QWidget parent, other;
    TBrinButton a(&parent), b(&parent), c(&parent), elsewhere(&other);
    a.SetGroup(1);
    b.SetGroup(1);
    c.SetGroup(2);
    elsewhere.SetGroup(1);
    a.SetChecked(true);
    c.SetChecked(true);
    elsewhere.SetChecked(true);
    // Checked last on purpose: the other three are already checked, so this call shows exactly
    // which of them it clears.
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked()) << "same group, same parent";
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(c.Checked()) << "another group";
    EXPECT_TRUE(elsewhere.Checked()) << "another parent";

    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b.Checked()) << "pressing a checked button keeps it checked";
    EXPECT_EQ(clicks, 1);
    // A mouse click clears the rest of the group just as SetChecked does.
    QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a.Checked());
    EXPECT_FALSE(b.Checked());

    TBrinButton ungrouped(&parent);
    QTest::mouseClick(&ungrouped, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(ungrouped.Checked()) << "the mouse never checks a button without a group";
}

TEST(QuorRadioButton, GeometryOfTheSelectors)
{
    QWidget parent;
    // The parent paints itself white, so whatever the button leaves unpainted reads as white in
    // the grab of the parent below.
    parent.setAutoFillBackground(true);
    QPalette white = parent.palette();
    white.setColor(QPalette::Window, Qt::white);
    parent.setPalette(white);
    TQuorRadioButton button(&parent);
    button.resize(120, 33);
    button.SetCaption("General");
    button.SetFocuse(true);
    parent.show();
    EXPECT_EQ(button.BracketEnd(), 113);
    // Corner points are inclusive: the ring is 11 pixels wide and the light 7, two pixels further
    // in on each side. Both centre on (114, 16), and 16 is the middle of the 33 rows.
    EXPECT_EQ(button.LedRing(), QRect(QPoint(109, 11), QPoint(119, 21)));
    EXPECT_EQ(button.LedLight(), QRect(QPoint(111, 13), QPoint(117, 19)));
    // QRect::right() is the last column inside, so adding one gives the first column the caption
    // may not touch.
    EXPECT_EQ(button.CaptionRect().right() + 1, 99);

    // geometry() is in the parent's coordinates, so the grab cuts out just the button and the
    // pixel positions below are the button's own.
    const QImage image = parent.grab(button.geometry()).toImage();
    const QRgb red = Rgb(255, 0, 0);
    EXPECT_EQ(image.pixel(113, 0) & 0xFFFFFF, red) << "the bracket ends at 113";
    EXPECT_NE(image.pixel(114, 0) & 0xFFFFFF, red);
    EXPECT_EQ(image.pixel(0, 32) & 0xFFFFFF, red);
    EXPECT_EQ(image.pixel(114, 16) & 0xFFFFFF, red) << "the light";
    EXPECT_EQ(image.pixel(109, 16) & 0xFFFFFF, Rgb(0, 0, 0)) << "the ring's left edge";
    EXPECT_EQ(image.pixel(108, 16) & 0xFFFFFF, Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(119, 16) & 0xFFFFFF, Rgb(0, 0, 0)) << "the ring touches the right edge";
    for (int y = 1; y < 32; ++y)  // rows 0 and 32 hold the bracket
        EXPECT_EQ(image.pixel(99, y) & 0xFFFFFF, Rgb(255, 255, 255)) << "nothing of the caption right of 99, row " << y;
}

TEST(QuorRadioButton, SelectionOnPressHoverAndGroups)
{
    QWidget parent, other;
    TQuorRadioButton general(&parent), image(&parent), ungroupedHere(&parent), elsewhere(&other);
    for (TQuorRadioButton* b : {&general, &image, &ungroupedHere, &elsewhere}) {
        b->resize(120, 33);
        b->GroupIndex = 1;
        b->SetCaption("Image");
    }
    // The group has to change before the SetFocuse calls. Still in group 1, this button would take
    // the selection away from general.
    ungroupedHere.GroupIndex = 2;
    general.SetFocuse(true);
    ungroupedHere.SetFocuse(true);
    elsewhere.SetFocuse(true);
    parent.show();

    int clicks = 0;
    image.OnClick = [&] { ++clicks; };
    // Only the press is sent, which separates the two effects: selection moves now, OnClick runs
    // at the release.
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(50, 16));
    EXPECT_TRUE(image.Focuse) << "selected on the press";
    EXPECT_FALSE(general.Focuse);
    EXPECT_TRUE(ungroupedHere.Focuse) << "another group";
    EXPECT_TRUE(elsewhere.Focuse) << "another parent";
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(50, 16));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(50, 16));
    EXPECT_TRUE(image.Focuse);
    EXPECT_EQ(clicks, 2) << "pressing the selected one still clicks";

    // The scanned area leaves out the red bracket in rows 0 and 32 and the light from column 111
    // on, so red found here can only belong to the caption.
    const auto hasRedInk = [](QWidget& w) {
        const QImage shot = w.grab().toImage();
        for (int y = 2; y < 31; ++y)
            for (int x = 2; x < 95; ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == Rgb(255, 0, 0)) return true;
        return false;
    };
    EXPECT_FALSE(hasRedInk(general));
    Enter(general);
    EXPECT_TRUE(hasRedInk(general)) << "hovering an unselected one colours its caption";
    Enter(image);
    QWidget* bracketless = &image;
    const QImage shot = bracketless->grab().toImage();
    EXPECT_NE(shot.pixel(50, 16) & 0xFFFFFF, Rgb(255, 0, 0)) << "the selected one keeps the font colour";

    // Selection is not handed on: a group may end up with no selected button.
    image.SetFocuse(false);
    EXPECT_FALSE(image.Focuse);
    EXPECT_FALSE(general.Focuse) << "deselecting by code selects nobody";
}

}  // namespace
}  // namespace show
