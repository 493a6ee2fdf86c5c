// The show's painted background: a solid colour, a two-colour gradient in one
// of four directions drawn as at most 256 bands, or a picture stretched, fitted
// or tiled. TBackground paints on an image it is given; its setters repaint on
// every change. PaintBackground makes the screen-sized background of a show;
// an embedded picture is read in place from the show file.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "package/MediaSource.h"

class QPainter;

namespace show {

class TScreenSaverFile;

enum TBackgroundStyle : std::uint8_t { BackgroundSolid = 0, BackgroundGradient = 1, BackgroundPicture = 2 };
enum TGradientDirection : std::uint8_t { GradientLeftToRight = 0, GradientRightToLeft = 1, GradientTopToBottom = 2, GradientBottomToTop = 3 };
enum TBackgroundImageMode : std::uint8_t { ImageStretched = 0, ImageFitted = 1, ImageTiled = 2 };

class TBackground {
public:
    // Paints on `canvas` (not owned; null: only through PaintWith), `width` x
    // `height` pixels. Does not paint yet.
    TBackground(QImage* canvas, std::int32_t width, std::int32_t height);

    void SetStyle(std::uint8_t value);
    void SetStartColor(std::int32_t value);
    void SetEndColor(std::int32_t value);
    void SetColor(std::int32_t value);
    void SetDirection(std::uint8_t value);
    // The picture (ImageFile): a file, or a byte range of the show file.
    void SetImageFile(const TMediaSource& value);
    void SetImageMode(std::uint8_t value);

    // Paints the whole canvas from the current values.
    void Paint();
    // Paints the same through a painter that is already open on some device
    // (the window itself, for the first frame).
    void PaintWith(QPainter& painter);

private:
    using TBandFiller = void (TBackground::*)(std::int32_t from, std::int32_t to);

    void Refresh() { Paint(); }
    void FillBandDown(std::int32_t from, std::int32_t to);
    void FillBandRight(std::int32_t from, std::int32_t to);
    void FillBandUp(std::int32_t from, std::int32_t to);
    void FillBandLeft(std::int32_t from, std::int32_t to);
    void DrawGradient(std::int32_t size, TBandFiller filler);
    template <typename T> void SetAndRefresh(T& field, const T& value);
    void PaintPicture();
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const QColor& color);

    QImage* Canvas;
    std::int32_t Width;
    std::int32_t Height;
    std::uint8_t Style = BackgroundGradient;
    std::int32_t StartColor = 0xFFFFFF;
    std::int32_t EndColor = 0;
    std::uint8_t Direction = GradientLeftToRight;
    std::int32_t Color = 0;
    TMediaSource ImageFile;
    std::uint8_t ImageMode = ImageStretched;
    QColor BrushColor;
    QPainter* Painter = nullptr;  // open while a paint runs
};

// Gives `background` the package's background settings (style, colours,
// direction, picture resolved against `folders`, picture mode).
void SetUpBackground(TBackground& background, const TScreenSaverFile& package, const TMediaFolders& folders);

// The screen-sized background of `package`; its picture is resolved against
// `folders`. A picture that is missing, outside the show file or cannot be
// decoded paints black.
QImage PaintBackground(const TScreenSaverFile& package, std::int32_t width, std::int32_t height,
                       const TMediaFolders& folders);

}  // namespace show
