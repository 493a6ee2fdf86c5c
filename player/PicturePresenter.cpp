// Pictures: each is loaded (from its file by extension, or from its embedded
// JPEG bytes) and sized on a worker thread, so input is handled while a large
// photo decodes; then composed on a copy of the background into a whole-screen
// frame and handed to the transition view. The next step follows the end of the
// transition after the display interval less the preparation time.
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>

#include "app/Globals.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureLoader.h"
#include "imaging/Resample.h"
#include "package/ScreenSaverFile.h"
#include "picshow/PicShow.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "player/FormMain.h"

namespace show {

namespace {
constexpr std::int32_t FailedPictureDelayMs = 100;

bool HasJpegExtension(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    QString extension = QString::fromStdString(path.substr(dot + 1)).toLower();
    return extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif";
}

std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// The path of an item stored by path; empty for codes that name no file.
std::string ItemPath(const TItemRecord& item, const std::string& exeFolder)
{
    switch (item.Position) {
    case LocationFullPath:
    case LocationPathKept: return NativePath(item.FileName);
    case LocationExeRelative: return ExeRelativePath(exeFolder, item.FileName);
    default: return {};
    }
}
}  // namespace

QImage PictureAtDisplaySize(const TItemRecord& item, const TPictureSources& sources)
{
    const auto targetFor = [&](QSize natural) {
        if (!sources.EnlargeFit) return natural;
        const TRect fit = FitRect(natural.width(), natural.height(), sources.Screen.Width, sources.Screen.Height);
        return QSize(fit.Width(), fit.Height());
    };
    QImage loaded;
    try {
        if (item.IsEmbedded()) {
            TMemoryStream memory;
            TScreenSaverFile::LoadToMemory(sources.ContainerPath, memory, item.Position, item.Size);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(memory.Data.data());
            loaded = DecodeJpeg({bytes, memory.Data.size()}, targetFor);
            // Embedded pictures are JPEG; one of another format is still shown when Qt knows it.
            if (loaded.isNull()) loaded = QImage::fromData(bytes, static_cast<int>(memory.Data.size()));
        } else {
            const std::string path = ItemPath(item, sources.ExeFolder);
            if (path.empty()) return {};
            if (HasJpegExtension(path)) {
                QFile file(QString::fromStdString(path));
                if (!file.open(QIODevice::ReadOnly)) return {};
                loaded = DecodeJpeg(BytesOf(file.readAll()), targetFor);
            } else {
                loaded = LoadPicture(path);
            }
        }
    } catch (const std::exception&) {
        return {};  // the container could not be read
    }
    if (loaded.isNull()) return {};
    return ResamplePicture(loaded, targetFor(loaded.size()));
}

TPictureSources TFormMain::PictureSources() const
{
    return {ContainerPath, ExeFolder, ScreenSize(), Package.ImageEnlargeFit != 0};
}

std::int32_t TFormMain::PreparePicture(const TItemRecord& item)
{
    const std::uint32_t started = TickCount();
    return FinishPicture(PictureAtDisplaySize(item, PictureSources()), started);
}

std::int32_t TFormMain::FinishPicture(const QImage& target, std::uint32_t started)
{
    if (target.isNull()) {
        PicShow->Stop();
        PicShow->Clear();
        return -1;
    }
    const TScreenSize screen = ScreenSize();
    QImage frame = BackgroundBitmap ? BackgroundBitmap->copy() : QImage(screen.Width, screen.Height, QImage::Format_RGB32);
    if (!BackgroundBitmap) frame.fill(Qt::black);
    QPainter painter(&frame);
    if (Package.ImageTile != 0) {
        painter.fillRect(frame.rect(), QBrush(target));  // the pattern's origin is the top-left corner
    } else {
        TPoint corner;
        if (Package.ImageRandomPosition != 0) corner = RandomPosition(target.width(), target.height(), screen);
        else corner = {(screen.Width - target.width()) >> 1, (screen.Height - target.height()) >> 1};  // rounds down
        painter.drawImage(corner.X, corner.Y, target);
    }
    painter.end();
    PicShow->Picture = frame;

    const std::uint32_t elapsed = TickCount() - started;
    const std::int64_t full = std::int64_t{std::max(Package.ImageInterval, 0)} * 1000;
    return elapsed < full ? static_cast<std::int32_t>(std::min<std::int64_t>(full - elapsed, INT32_MAX)) : FailedPictureDelayMs;
}

void TFormMain::PlayPicture(const TItemRecord& item)
{
    const std::uint32_t started = TickCount();
    const unsigned job = ++PictureJob;
    auto watcher = std::make_unique<QFutureWatcher<QImage>>();
    connect(watcher.get(), &QFutureWatcherBase::finished, this, [this, job, started] {
        if (job != PictureJob || State == TFormState::Closed) return;  // a later step or the close outdated it
        ShowPreparedPicture(FinishPicture(PictureWatcher->result(), started));
    });
    watcher->setFuture(QtConcurrent::run(PictureAtDisplaySize, item, PictureSources()));
    PictureWatcher = std::move(watcher);
}

void TFormMain::ShowPreparedPicture(std::int32_t interval)
{
    PicShow->Start();
    TimerPlayer.setInterval(interval == -1 ? FailedPictureDelayMs : interval);
    if (PicShow->Picture.isNull()) TimerPlayer.start();  // nothing to transition to: no completion will come
}

void TFormMain::NextTransitionStyle()
{
    TTransitionStyles styles{};
    const int count = Package.GetTransitions(styles);
    if (Package.TransitionOrder == 0 && count > 0) {
        if (TransitionIndex >= count) TransitionIndex = 0;
        PicShow->Style = styles[static_cast<std::size_t>(TransitionIndex)] & 0xFF;
        ++TransitionIndex;
    } else if (Package.TransitionOrder == 1 && count > 0) {
        PicShow->Style = styles[static_cast<std::size_t>(Random(count))] & 0xFF;
    } else {
        PicShow->Style = 0;
    }
}

}  // namespace show
