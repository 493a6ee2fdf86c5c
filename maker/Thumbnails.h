// Thumbnails of pictures and Flash movies, made on worker threads (pictures
// with the player's own picture loader, a movie's first frame with the
// project's SWF engine) and kept by file path; a thumbnail not made yet is
// asked for and announced when ready, so a list fills in while the person
// goes on working.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

namespace show {

constexpr QSize ThumbnailSize{160, 120};

class TThumbnails : public QObject {
    Q_OBJECT

public:
    explicit TThumbnails(QObject* parent = nullptr) : QObject(parent) {}
    ~TThumbnails() override;

    // The thumbnail of the picture or Flash movie (.swf) at `path`; a null
    // image until it is made (then Ready is emitted) or when it cannot be read.
    QImage Of(const QString& path);
    // Whether Of(path) has an answer, made or failed.
    bool IsDone(const QString& path) const { return Made.contains(path); }
    // Waits for the thumbnails asked for (tests, and before the program ends).
    void WaitForAll();

signals:
    void Ready(const QString& path);

private:
    QHash<QString, QImage> Made;
    QSet<QString> Asked;
    int Running = 0;
};

}  // namespace show
