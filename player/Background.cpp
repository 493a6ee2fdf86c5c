/*
 * Repaints the whole background whenever a setter changes a value: the setter stores it, Paint
 * opens a painter on the canvas, and PaintWith branches on the style. A gradient is cut into bands
 * counted from its starting edge, and the direction only chooses which filler places them. The
 * painter and the brush colour are members shared by these steps and mean something only while a
 * paint runs. Without a canvas the setters just store, and painting goes through PaintWith.
 */
#include "player/Background.h"

#include <QPainter>

#include "imaging/PictureLoader.h"
#include "package/ScreenSaverFile.h"
#include "platform/StoreIfChanged.h"
#include "player/Geometry.h"
#include "toolkit/PackageColor.h"

namespace show {

namespace {
constexpr std::int32_t MaxGradientBands = 255;
}

TBackground::TBackground(QImage* canvas, std::int32_t width, std::int32_t height)
    : Canvas(canvas), Width(width), Height(height)
{
}

template <typename T> void TBackground::SetAndRefresh(T& field, const T& value)
{
    if (StoreIfChanged(field, value)) Refresh();
}

void TBackground::SetStyle(std::uint8_t value) { SetAndRefresh(Style, value); }
void TBackground::SetStartColor(std::int32_t value) { SetAndRefresh(StartColor, value); }
void TBackground::SetEndColor(std::int32_t value) { SetAndRefresh(EndColor, value); }
void TBackground::SetColor(std::int32_t value) { SetAndRefresh(Color, value); }
void TBackground::SetDirection(std::uint8_t value) { SetAndRefresh(Direction, value); }
void TBackground::SetImageFile(const TMediaSource& value) { SetAndRefresh(ImageFile, value); }
void TBackground::SetImageMode(std::uint8_t value) { SetAndRefresh(ImageMode, value); }

// Right and bottom are exclusive, so neighbouring bands can share a boundary value without
// overlapping.
void TBackground::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           const QColor& color)
{
    if (right <= left || bottom <= top) return;
    Painter->fillRect(QRect(left, top, right - left, bottom - top), color);
}

// An empty band (from == to) fills the one-pixel band just before `from`, or its mirror.
void TBackground::FillBandDown(std::int32_t from, std::int32_t to)
{
    if (from == to) --from;
    FillRect(0, from, Width, to, BrushColor);
}

void TBackground::FillBandRight(std::int32_t from, std::int32_t to)
{
    if (from == to) --from;
    FillRect(from, 0, to, Height, BrushColor);
}

// Measures the band from the bottom edge: with Height 1080, the band 0 to 4 covers rows 1076 to
// 1079.
void TBackground::FillBandUp(std::int32_t from, std::int32_t to)
{
    if (from == to) --from;
    FillRect(0, Height - to, Width, Height - from, BrushColor);
}

void TBackground::FillBandLeft(std::int32_t from, std::int32_t to)
{
    if (from == to) --from;
    FillRect(Width - to, 0, Width - from, Height, BrushColor);
}

void TBackground::DrawGradient(std::int32_t size, TBandFiller filler)
{
    if (size <= 0) return;
    // Never more bands than pixels, so every step after the first advances by at least one pixel.
    const std::int32_t bands = size < MaxGradientBands ? size : MaxGradientBands;
    // Colours are packed with red in the lowest byte: 0x0000FF is pure red.
    const std::int32_t r1 = StartColor & 0xFF, g1 = (StartColor >> 8) & 0xFF, b1 = (StartColor >> 16) & 0xFF;
    const std::int32_t r2 = EndColor & 0xFF, g2 = (EndColor >> 8) & 0xFF, b2 = (EndColor >> 16) & 0xFF;
    std::int32_t previous = 0;
    // Step 0 is an empty band, which the filler puts just outside the canvas; steps 1 to bands
    // cover it. The last one ends exactly at size, in the end colour.
    for (std::int32_t k = 0; k <= bands; ++k) {
        BrushColor = QColor(r1 + (r2 - r1) * k / bands, g1 + (g2 - g1) * k / bands, b1 + (b2 - b1) * k / bands);
        // Multiplying before dividing spreads the rounding: for size 1920 and 255 bands the edges
        // fall at 7, 15, 22 and so on up to 1920. The product is 64-bit so that a large size
        // cannot overflow it.
        const auto position = static_cast<std::int32_t>(std::int64_t{size} * k / bands);
        (this->*filler)(previous, position);
        previous = position;
    }
}

void TBackground::Paint()
{
    if (Canvas == nullptr) return;
    QPainter painter(Canvas);
    PaintWith(painter);
}

void TBackground::PaintWith(QPainter& painter)
{
    // The fillers and PaintPicture reach the painter through this member. It belongs to the
    // caller, so it is cleared before returning.
    Painter = &painter;
    switch (Style) {
    case BackgroundSolid: FillRect(0, 0, Width, Height, PackageColor(Color)); break;
    case BackgroundGradient:
        switch (Direction) {
        case GradientLeftToRight: DrawGradient(Width, &TBackground::FillBandRight); break;
        case GradientRightToLeft: DrawGradient(Width, &TBackground::FillBandLeft); break;
        case GradientTopToBottom: DrawGradient(Height, &TBackground::FillBandDown); break;
        case GradientBottomToTop: DrawGradient(Height, &TBackground::FillBandUp); break;
        default: break;
        }
        break;
    case BackgroundPicture: PaintPicture(); break;
    default: break;
    }
    Painter = nullptr;
}

void TBackground::PaintPicture()
{
    const QImage picture = LoadPicture(ImageFile);
    if (picture.isNull()) {
        // A missing or unreadable picture leaves a black screen rather than ending the show.
        FillRect(0, 0, Width, Height, Qt::black);
        return;
    }
    QPainter& painter = *Painter;
    // The painter may be the caller's, so the render hint set here must not outlast the picture.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (ImageMode) {
    case ImageStretched: painter.drawImage(QRect(0, 0, Width, Height), picture); break;
    case ImageFitted: {
        // The fitted picture may leave strips of the canvas uncovered; these stay black.
        painter.fillRect(QRect(0, 0, Width, Height), Qt::black);
        const TRect fit = FitRect(picture.width(), picture.height(), Width, Height);
        painter.drawImage(QRect(fit.Left, fit.Top, fit.Width(), fit.Height()), picture);
        break;
    }
    case ImageTiled: painter.fillRect(QRect(0, 0, Width, Height), QBrush(picture)); break;
    default: break;
    }
    painter.restore();
}

void SetUpBackground(TBackground& background, const TScreenSaverFile& package, const TMediaFolders& folders)
{
    background.SetStyle(package.BackgroundStyle);
    background.SetStartColor(package.GradientStartColor);
    background.SetEndColor(package.GradientEndColor);
    background.SetColor(package.BackgroundSolidColor);
    background.SetDirection(package.GradientDirection);
    // Without a picture name the background keeps the picture and mode it had.
    if (!package.BackgroundImage.empty()) {
        background.SetImageFile(ResolveMedia(package.BackgroundImage, package.BackgroundImagePosition,
                                             package.BackgroundImageSize, folders));
        background.SetImageMode(package.BackgroundImageMode);
    }
}

QImage PaintBackground(const TScreenSaverFile& package, std::int32_t width, std::int32_t height,
                       const TMediaFolders& folders)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and an unknown style, direction or picture mode paints
    // nothing; white is what then remains.
    bitmap.fill(Qt::white);
    TBackground background(&bitmap, width, height);
    SetUpBackground(background, package, folders);
    // Needed even though setters repaint: a package whose values all equal the defaults, a white
    // to black gradient from left to right, triggers none of them.
    background.Paint();
    return bitmap;
}

}  // namespace show
