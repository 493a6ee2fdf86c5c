/*
 * Draws one cell for each transition style, in as many columns as the width allows, and plays the
 * hovered and the selected one. Painting takes a playing cell's current frame, or else a still
 * that is rendered when first needed and kept until the samples change. Hovering and selecting
 * both end in ChoosePlayingCells, which updates the list of playing cells; one timer steps them
 * all and runs only while there are some and the grid is visible. Drawing and hit testing use the
 * same geometry, so they agree at each width.
 */
#include "maker/TransitionGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>
#include <algorithm>

#include "maker/TransitionSamples.h"

namespace show {

namespace {
constexpr int StepMilliseconds = 40;  // 25 frames a second
constexpr int StillProgress = 50;     // a cell at rest shows its transition half done

// A playing cell's loop: the transition, a while on the picture it ends on,
// a while on the one it starts from, and again.
enum class TLoopPart { Transition, HoldEnd, HoldStart };
struct TLoopSpan {
    TLoopPart Part;
    int Steps;
};
// 50 steps of 40 milliseconds make a loop of two seconds: 1.2 for the transition, 0.48 on its end
// and 0.32 on its start.
constexpr TLoopSpan Loop[] = {{TLoopPart::Transition, 30}, {TLoopPart::HoldEnd, 12}, {TLoopPart::HoldStart, 8}};
// Summed from the table, so a changed span needs no second edit.
constexpr int LoopSteps = [] {
    int steps = 0;
    for (const TLoopSpan& span : Loop) steps += span.Steps;
    return steps;
}();

// Where a step of the loop lies: its part, and how far into it.
struct TLoopPlace {
    TLoopPart Part;
    int Step;
    int Steps;
};
// Step 35 is past the 30 of the transition, so it is step 5 of the 12 in the end hold. The last
// return is for steps beyond the loop, which Advance does not produce.
TLoopPlace PlaceOf(int step)
{
    for (const TLoopSpan& span : Loop) {
        if (step < span.Steps) return {span.Part, step, span.Steps};
        step -= span.Steps;
    }
    return {TLoopPart::HoldStart, 0, 1};
}

// The cells' geometry, in pixels.
constexpr int Margin = 6;      // around the grid
constexpr int Spacing = 4;     // between two cells
constexpr int Padding = 4;     // inside a cell, around its picture
constexpr int LabelLines = 2;  // a style's number and name take up to two lines
constexpr int OpeningColumns = 6;

// `text` broken at spaces into at most `maxLines` lines of `width`, the last elided.
QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines)
{
    QStringList lines;
    QString line;
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString longer = line.isEmpty() ? words[i] : line + ' ' + words[i];
        // The first word of a line is taken whatever its width, so a word wider than the cell
        // still gets a line, and is shortened at the end.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else if (lines.size() == maxLines - 1) {
            line += ' ' + words.mid(i).join(' ');  // the rest goes on the last line
            break;
        } else {
            // The line is full and another is allowed, so the word that did not fit begins the
            // next one.
            lines << line;
            line = words[i];
        }
    }
    if (!line.isEmpty()) lines << line;
    for (QString& each : lines)
        if (metrics.horizontalAdvance(each) > width) each = metrics.elidedText(each, Qt::ElideRight, width);
    return lines;
}
}  // namespace

QString TransitionStyleLabel(int style)
{
    const QString name = style == 0 ? QCoreApplication::translate("TTransitionGrid", "No transition")
                                    : QString::fromUtf8(TransitionName(style));
    return QStringLiteral("%1 %2").arg(style).arg(name);
}

TTransitionGrid::TTransitionGrid(const TTransitionSamples& samples, QWidget* parent) : QWidget(parent), Samples(samples)
{
    // Without tracking, Qt sends mouse moves only while a button is down, and hovering would not
    // play a cell.
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how many columns fit. The flag makes the scroll area ask
    // heightForWidth, so its vertical range follows the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Tick.setInterval(StepMilliseconds);
    connect(&Tick, &QTimer::timeout, this, [this] { Advance(); });
    connect(&Samples, &TTransitionSamples::Changed, this, [this] { SamplesChanged(); });
}

// The distance from one cell to the next, the gap included. A row of cells is therefore one
// Spacing shorter than its count times the pitch, which the sizes below take off.
QSize TTransitionGrid::Pitch() const
{
    const int label = LabelLines * fontMetrics().lineSpacing();
    return {TransitionCellSize.width() + 2 * Padding + Spacing, TransitionCellSize.height() + 2 * Padding + label + Spacing};
}

int TTransitionGrid::ColumnsFor(int gridWidth) const
{
    // The last column needs no gap after it, so one is added before dividing. With a pitch of 100,
    // a width of 508 gives 500 / 100, five columns, and 507 gives four. At least one column keeps
    // the divisions by the count valid.
    return std::max(1, (gridWidth - 2 * Margin + Spacing) / Pitch().width());
}

int TTransitionGrid::heightForWidth(int gridWidth) const
{
    const int columns = ColumnsFor(gridWidth);
    // Rounded up, so a last row that is only partly filled counts: 20 styles in 6 columns would
    // take 25 / 6, four rows.
    const int rows = (StyleCount + columns - 1) / columns;
    return 2 * Margin + rows * Pitch().height() - Spacing;
}

QSize TTransitionGrid::sizeHint() const
{
    const int gridWidth = 2 * Margin + OpeningColumns * Pitch().width() - Spacing;
    return {gridWidth, heightForWidth(gridWidth)};
}

QSize TTransitionGrid::minimumSizeHint() const
{
    // One cell: the scroll area around the grid takes care of the rest.
    return {2 * Margin + Pitch().width() - Spacing, 2 * Margin + Pitch().height() - Spacing};
}

QPoint TTransitionGrid::Origin() const
{
    // The columns stand in the middle of the width.
    const int columnsWidth = Columns() * Pitch().width() - Spacing;
    // In a grid narrower than its columns the middle would lie further left, even below zero; the
    // cells then start at the margin.
    return {std::max(Margin, (width() - columnsWidth) / 2), Margin};
}

QRect TTransitionGrid::CellRect(int style) const
{
    // Callers pass -1 for no cell. The empty rectangle makes their update calls do nothing and
    // fails each test for a point.
    if (style < 0 || style >= StyleCount) return {};
    const QSize pitch = Pitch();
    const int columns = Columns();
    const QPoint origin = Origin();
    // Cells run left to right, then down: in 6 columns, style 8 stands in column 2 of row 1.
    return {origin.x() + style % columns * pitch.width(), origin.y() + style / columns * pitch.height(),
            pitch.width() - Spacing, pitch.height() - Spacing};
}

QRect TTransitionGrid::PictureRect(int style) const
{
    const QRect cell = CellRect(style);
    return cell.isEmpty() ? QRect() : QRect(cell.topLeft() + QPoint(Padding, Padding), TransitionCellSize);
}

int TTransitionGrid::StyleAt(QPoint point) const
{
    const QPoint origin = Origin();
    if (point.x() < origin.x() || point.y() < origin.y()) return -1;
    const QSize pitch = Pitch();
    const int column = (point.x() - origin.x()) / pitch.width();
    // To the right of the last column the sum below would name a cell of the next row: with 6
    // columns, column 6 of row 0 would be style 6.
    if (column >= Columns()) return -1;
    const int style = (point.y() - origin.y()) / pitch.height() * Columns() + column;
    return style < StyleCount && CellRect(style).contains(point) ? style : -1;  // not in the gaps between cells
}

QImage TTransitionGrid::FrameAt(int style, int progress) const
{
    QImage frame(Samples.From().size(), QImage::Format_RGB32);
    RenderTransition(style, Samples.From(), Samples.To(), progress, frame);
    return frame;
}

// The style is used as an index and has to be a valid one; the paint loop stays within the range.
// Rendering here rather than up front spreads the work over the cells as they come into view.
const QImage& TTransitionGrid::StillOf(int style)
{
    QImage& still = Stills[static_cast<std::size_t>(style)];
    if (still.isNull()) still = FrameAt(style, StillProgress);
    return still;
}

void TTransitionGrid::SetSelectedStyle(int style)
{
    if (style < 0 || style >= StyleCount) style = -1;
    if (style == Selected) return;
    // The old cell loses its highlight and the new one gets it, so both are repainted, each by the
    // value of Selected at that moment.
    update(CellRect(Selected));
    Selected = style;
    update(CellRect(Selected));
    ChoosePlayingCells();
}

void TTransitionGrid::SetHovered(int style)
{
    if (style == Hovered) return;
    update(CellRect(Hovered));
    Hovered = style;
    update(CellRect(Hovered));
    ChoosePlayingCells();
}

const TTransitionGrid::TPlayingCell* TTransitionGrid::PlayingCellOf(int style) const
{
    for (const TPlayingCell& cell : Playing)
        if (cell.Style == style) return &cell;
    return nullptr;
}

void TTransitionGrid::ChoosePlayingCells()
{
    std::vector<int> wanted;
    // When the pointer is on the selected cell both name one style, which must be listed once or
    // it would be stepped twice for each tick.
    for (const int style : {Hovered, Selected})
        if (style >= 0 && std::find(wanted.begin(), wanted.end(), style) == wanted.end()) wanted.push_back(style);
    // A cell that is still wanted stays in the list with its step, so moving the pointer on or off
    // the selected cell does not restart it.
    std::erase_if(Playing, [&](const TPlayingCell& cell) {
        const bool stays = std::find(wanted.begin(), wanted.end(), cell.Style) != wanted.end();
        if (!stays) update(CellRect(cell.Style));  // back to its still
        return !stays;
    });
    for (const int style : wanted) {
        if (PlayingCellOf(style) != nullptr) continue;
        // A cell starts with its transition, so that it moves at once.
        Playing.push_back({style, 0, FrameAt(style, 0)});
        update(PictureRect(style));
    }
    FollowVisibility();
}

void TTransitionGrid::FollowVisibility()
{
    const bool play = !Playing.empty() && isVisible();
    // Starting an active timer begins its interval anew, so a pointer crossing cells quickly could
    // hold the animation back; hence the check.
    if (play && !Tick.isActive()) Tick.start();
    if (!play) Tick.stop();
}

void TTransitionGrid::Advance()
{
    for (TPlayingCell& cell : Playing) {
        cell.Step = (cell.Step + 1) % LoopSteps;
        const TLoopPlace place = PlaceOf(cell.Step);
        // The picture of a hold is set at its first step only, which spares a copy and a repaint
        // at the others.
        if (place.Part != TLoopPart::Transition && place.Step > 0) continue;  // a hold: the frame stays
        switch (place.Part) {
        case TLoopPart::Transition:
            // Dividing by one less than the steps lets the transition reach its end: of 30 steps,
            // step 0 gives 0, step 15 gives 51 and step 29 gives 100.
            RenderTransition(cell.Style, Samples.From(), Samples.To(), place.Step * 100 / (place.Steps - 1), cell.Frame);
            break;
        case TLoopPart::HoldEnd: cell.Frame = Samples.To(); break;
        case TLoopPart::HoldStart: cell.Frame = Samples.From(); break;
        }
        // The label and the background do not change, so only the picture is repainted.
        update(PictureRect(cell.Style));
    }
}

void TTransitionGrid::SamplesChanged()
{
    // The stills show the old pictures. Emptied, they are rendered again when painted, while the
    // playing cells start over with the new ones at once.
    Stills.fill(QImage());
    for (TPlayingCell& cell : Playing) {
        cell.Step = 0;
        cell.Frame = FrameAt(cell.Style, 0);
    }
    update();
}

void TTransitionGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    for (int style = 0; style < StyleCount; ++style) {
        const QRect cell = CellRect(style);
        // Skipping cells outside the painted area keeps a timer tick cheap and leaves the stills
        // of cells not yet scrolled into view unmade.
        if (!event->rect().intersects(cell)) continue;
        if (style == Selected) painter.fillRect(cell, palette().color(QPalette::Highlight));
        else if (style == Hovered) painter.fillRect(cell, palette().color(QPalette::Midlight));
        const QRect picture = PictureRect(style);
        const TPlayingCell* playing = PlayingCellOf(style);
        painter.drawImage(picture.topLeft(), playing != nullptr ? playing->Frame : StillOf(style));
        painter.setPen(palette().color(style == Selected ? QPalette::HighlightedText : QPalette::Text));
        // One pixel is left free on each side, and every line is centred in the rest.
        const int labelWidth = cell.width() - 2;
        int baseline = picture.bottom() + Padding + metrics.ascent();
        for (const QString& line : WrappedLines(TransitionStyleLabel(style), metrics, labelWidth, LabelLines)) {
            painter.drawText(cell.left() + 1 + (labelWidth - metrics.horizontalAdvance(line)) / 2, baseline, line);
            baseline += metrics.lineSpacing();
        }
    }
}

bool TTransitionGrid::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int style = StyleAt(help->pos());
    if (style < 0) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // With the cell's rectangle given, Qt hides the tip once the pointer leaves that cell.
        QToolTip::showText(help->globalPos(), tr("%1\nA click adds it to the show's transitions.").arg(TransitionStyleLabel(style)),
                           this, CellRect(style));
    }
    return true;
}

void TTransitionGrid::mouseMoveEvent(QMouseEvent* event) { SetHovered(StyleAt(event->position().toPoint())); }

void TTransitionGrid::leaveEvent(QEvent*) { SetHovered(-1); }

void TTransitionGrid::mousePressEvent(QMouseEvent* event)
{
    // Only remembered here; the release decides whether it was a click.
    if (event->button() == Qt::LeftButton) Pressed = StyleAt(event->position().toPoint());
}

void TTransitionGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int style = StyleAt(event->position().toPoint());
    // A click has to begin and end on one cell, so dragging away before the release cancels it.
    // Press and release in a gap both give -1, which the first test rules out.
    const bool clicked = style >= 0 && style == Pressed;
    Pressed = -1;
    if (!clicked) return;
    // Selected before the signal, so a slot that selects another style has the last word.
    SetSelectedStyle(style);
    emit StyleClicked(style);
}

// Showing and hiding only start and stop the timer. The playing cells keep their steps and go on
// from there when the page is shown again.
void TTransitionGrid::showEvent(QShowEvent*) { FollowVisibility(); }

void TTransitionGrid::hideEvent(QHideEvent*) { FollowVisibility(); }

}  // namespace show
