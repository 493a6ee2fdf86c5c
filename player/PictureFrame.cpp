/*
 * Prepares a picture item in two stages and computes its remaining display time.
 * PictureAtDisplaySize resolves, decodes and resamples the picture, turning failures into a null
 * image; ComposeFrame then paints the result onto a screen-sized frame. The functions share no
 * state, so the first stage can run on a worker while the frame is composed elsewhere.
 */
#include "player/PictureFrame.h"

#include <QPainter>
#include <algorithm>
#include <climits>

#include "imaging/JpegDecoder.h"
#include "imaging/PictureLoader.h"
#include "imaging/Resample.h"

namespace show {

namespace {
// A view without a copy: the string must outlive the span and stay unchanged.
std::span<const std::uint8_t> BytesOf(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The target size is passed to the JPEG decoder alone; other formats come back at their natural
// size and are scaled by the caller.
QImage LoadAtScale(const TMediaSource& source, const TTargetSize& targetFor)
{
    std::string bytes;
    switch (source.Place) {
    case TMediaPlace::Nowhere: return {};
    case TMediaPlace::Embedded: {
        if (!ReadMedia(source, bytes)) return {};
        const QImage jpeg = DecodeJpeg(BytesOf(bytes), targetFor);
        // Embedded pictures are JPEG; one of another format is still shown when the toolkit knows it.
        return jpeg.isNull() ? QImage::fromData(BytesOf(bytes).data(), static_cast<int>(bytes.size())) : jpeg;
    }
    case TMediaPlace::File:
        if (!IsJpegExtension(LowerExtension(source.Path))) return LoadPicture(source.Path);
        if (!ReadMedia(source, bytes)) return {};
        return DecodeJpeg(BytesOf(bytes), targetFor);
    }
    return {};
}
}  // namespace

QImage PictureAtDisplaySize(const TItemRecord& item, const TPictureSources& sources)
{
    // With EnlargeFit, 4000 x 3000 on a 1920 x 1080 screen becomes 1440 x 1080; small pictures are
    // scaled up likewise.
    const auto targetFor = [&](QSize natural) {
        if (!sources.EnlargeFit) return natural;
        const TRect fit = FitRect(natural.width(), natural.height(), sources.Screen.Width, sources.Screen.Height);
        return QSize(fit.Width(), fit.Height());
    };
    QImage loaded;
    try {
        loaded = LoadAtScale(ResolveMedia(item, sources.Folders), targetFor);
    } catch (const std::exception&) {
        return {};
    }
    if (loaded.isNull()) return {};
    // The target is worked out again from the loaded size, which the decoder may already have
    // reduced. Fitting 1440 x 1080 to the same screen gives 1440 x 1080 again.
    return ResamplePicture(loaded, targetFor(loaded.size()));
}

QImage ComposeFrame(const QImage* background, const QImage& picture, TScreenSize screen, TPictureLayout layout)
{
    // A deep copy, so painting leaves the shared background untouched for later pictures.
    QImage frame = background ? background->copy() : QImage(screen.Width, screen.Height, QImage::Format_RGB32);
    if (!background) frame.fill(Qt::black);
    QPainter painter(&frame);
    if (layout.Tile) {
        painter.fillRect(frame.rect(), QBrush(picture));  // the pattern's origin is the top-left corner
        return frame;
    }
    TPoint corner;
    // At random, an oversized picture starts at 0 and loses its right or bottom part. Centred, a
    // width of 1925 on 1920 gives -5 >> 1 = -3, cutting 3 columns on the left and 2 on the right.
    if (layout.RandomPosition) corner = RandomPosition(picture.width(), picture.height(), screen);
    else corner = {(screen.Width - picture.width()) >> 1, (screen.Height - picture.height()) >> 1};  // rounds down
    painter.drawImage(corner.X, corner.Y, picture);
    return frame;
}

std::int32_t DisplayInterval(std::int32_t imageIntervalSeconds, std::uint32_t elapsedMs)
{
    const std::int64_t full = std::int64_t{std::max(imageIntervalSeconds, 0)} * 1000;
    // An interval of 5 s with 1200 ms spent leaves 3800 ms. The 100 ms applies once nothing is
    // left; a remainder of 50 ms is returned as it is.
    if (elapsedMs >= full) return FailedPictureDelayMs;
    return static_cast<std::int32_t>(std::min<std::int64_t>(full - elapsedMs, INT32_MAX));
}

}  // namespace show
