#include "maker/Thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "imaging/PictureLoader.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"

namespace show {

namespace {
// A Flash movie's first frame drawn by the project's SWF engine at the stage's
// shape within the thumbnail's size; a null image when the movie cannot be read.
QImage FlashFirstFrame(const std::string& path)
{
    const swf::MovieBytes bytes = swf::ReadMovieBytes(path);
    if (!bytes.error.empty()) return {};
    swf::ParseOptions options;
    options.decodeImage = swf::DecodeToolkitImage;
    swf::ParseResult parsed = swf::ParseMovie(bytes.bytes, options);
    if (!parsed.movie) return {};
    const auto movie = std::make_shared<const swf::Movie>(std::move(*parsed.movie));
    const swf::Player player(movie);
    swf::Renderer renderer(movie);
    const QSize stage(movie->header.stage.Width() / 20, movie->header.stage.Height() / 20);
    if (stage.isEmpty()) return {};
    return swf::RenderStage(player, renderer, stage.scaled(ThumbnailSize, Qt::KeepAspectRatio));
}
}  // namespace

TThumbnails::~TThumbnails() { WaitForAll(); }

QImage TThumbnails::Of(const QString& path)
{
    const auto made = Made.constFind(path);
    if (made != Made.constEnd()) return *made;
    if (Asked.contains(path)) return {};
    Asked.insert(path);
    ++Running;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path] {
        Made.insert(path, watcher->result());
        Asked.remove(path);
        --Running;
        watcher->deleteLater();
        emit Ready(path);
    });
    watcher->setFuture(QtConcurrent::run([file = path.toStdString(), flash = path.endsWith(".swf", Qt::CaseInsensitive)] {
        const QImage picture = flash ? FlashFirstFrame(file) : LoadPicture(file);
        return picture.isNull() ? QImage() : picture.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }));
    return {};
}

void TThumbnails::WaitForAll()
{
    while (Running > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace show
