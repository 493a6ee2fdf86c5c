#include "maker/Thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "imaging/PictureLoader.h"

namespace show {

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
    watcher->setFuture(QtConcurrent::run([file = path.toStdString()] {
        const QImage picture = LoadPicture(file);
        return picture.isNull() ? QImage() : picture.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }));
    return {};
}

void TThumbnails::WaitForAll()
{
    while (Running > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace show
