// Thumbnails of the visual list's items, made on worker threads and kept by
// where the item is (a file, or a range of an opened show read in place): a
// picture through the player's own picture loader, a Flash movie's first
// frame through the project's SWF engine, a video's or a RealMedia clip's
// frame at one second through the media engine (loaded the first time a movie
// needs it), and for a RealMedia list (.ram) the frame of its first entry that
// plays. Each comes with the item's length where one is known, or with the
// reason a movie cannot be played; a song of the music list has no picture,
// only its length (a MIDI song's from its own timing) or its fault. A thumbnail not made yet is asked for and
// announced when ready, so a list fills in while the person goes on working.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "package/MediaSource.h"

namespace show {

constexpr QSize ThumbnailSize{160, 120};
// Where in a video or clip its thumbnail is taken.
constexpr double MovieThumbnailSeconds = 1.0;

enum class TThumbnailSource { Picture, FlashMovie, Movie, RealMediaList, Song };

// The source of a visual item's thumbnail by its kind (1 picture, 2 Flash,
// 3 video, 4 RealMedia) and file name; nothing for a kind without one.
std::optional<TThumbnailSource> ThumbnailSourceOf(int kind, const std::string& fileName);

struct TThumbnail {
    QImage Picture;              // null when there is none
    double LengthSeconds = -1;   // the item's playing time, below zero when unknown
    QString Problem;             // why a movie or song cannot be played, or empty
};

// "0:07", "1:05", "1:02:03": a length as the grid shows it.
QString LengthText(double seconds);

class TMovieEngineAccess;

class TThumbnails : public QObject {
    Q_OBJECT

public:
    explicit TThumbnails(QObject* parent = nullptr);
    ~TThumbnails() override;

    // What a thumbnail is kept and announced by: a file's path, or the show
    // and the range of an embedded medium.
    static QString KeyOf(const TMediaSource& media);

    // The thumbnail of `media`, made as `source` says; an empty one until it
    // is made (then Ready is emitted with its key).
    TThumbnail Of(const TMediaSource& media, TThumbnailSource source);
    // Whether Of(media) has an answer, made or failed.
    bool IsDone(const TMediaSource& media) const { return Made.contains(KeyOf(media)); }
    // Waits for the thumbnails asked for (tests, and before the program ends).
    void WaitForAll();

signals:
    void Ready(const QString& key);

private:
    QHash<QString, TThumbnail> Made;
    QSet<QString> Asked;
    int Running = 0;
    std::shared_ptr<TMovieEngineAccess> Engine;  // shared with the workers
};

}  // namespace show
