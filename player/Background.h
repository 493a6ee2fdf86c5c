// The show's painted background: a solid colour, a two-colour gradient in one
// of four directions drawn as at most 256 bands, or a picture stretched, fitted
// or tiled. TBackground paints on an image it is given; its setters repaint on
// every change. PaintBackground makes the screen-sized background of a show.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

namespace show {

class TScreenSaverFile;

enum TBackgroundStyle : std::uint8_t { BackgroundSolid = 0, BackgroundGradient = 1, BackgroundPicture = 2 };
enum TGradientDirection : std::uint8_t { GradientLeftToRight = 0, GradientRightToLeft = 1, GradientTopToBottom = 2, GradientBottomToTop = 3 };
enum TBackgroundImageMode : std::uint8_t { ImageStretched = 0, ImageFitted = 1, ImageTiled = 2 };

class TBackground {
public:
    // Paints on `canvas` (not owned), `width` x `height` pixels. Does not paint yet.
    TBackground(QImage* canvas, std::int32_t width, std::int32_t height);
    virtual ~TBackground() = default;

    void SetStyle(std::uint8_t value);
    void SetStartColor(std::int32_t value);
    void SetEndColor(std::int32_t value);
    void SetColor(std::int32_t value);
    void SetDirection(std::uint8_t value);
    void SetImageFile(const std::string& value);
    void SetImageMode(std::uint8_t value);

    // Paints the whole canvas from the current values.
    void Paint();

protected:
    using TBandFiller = void (TBackground::*)(std::int32_t from, std::int32_t to);

    virtual void Refresh() { Paint(); }
    virtual void FillBandDown(std::int32_t from, std::int32_t to);
    virtual void FillBandRight(std::int32_t from, std::int32_t to);
    virtual void FillBandUp(std::int32_t from, std::int32_t to);
    virtual void FillBandLeft(std::int32_t from, std::int32_t to);
    virtual void DrawGradient(std::int32_t size, TBandFiller filler);

private:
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
    std::string ImageFile;
    std::uint8_t ImageMode = ImageStretched;
    QColor BrushColor;
};

// Where a package's background picture is: the folders the run uses.
struct TBackgroundSources {
    std::string ContainerPath;  // the file with the embedded data
    std::string TempFolder;     // where an embedded picture is copied for painting; empty: nowhere
    std::string ExeFolder;      // what names relative to the show's folder are taken from
};

// The screen-sized background of `package`. An embedded picture is copied to
// the temporary folder under its plain name and deleted after painting. A
// picture that is missing, cannot be copied out or cannot be decoded paints black.
QImage PaintBackground(const TScreenSaverFile& package, std::int32_t width, std::int32_t height,
                       const TBackgroundSources& sources);

}  // namespace show
