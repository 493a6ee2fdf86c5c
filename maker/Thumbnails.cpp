/*
 * Makes thumbnails and playing times on worker threads and keeps each result under the item's key.
 * TThumbnails::Of answers from the finished results, or starts one job that calls Make, which
 * picks a routine by the source. The result comes back through a future watcher on the object's
 * own thread; the results, the pending keys and the running count are touched only there and need
 * no lock. The workers share just the engine access object, which guards its single load with a
 * mutex.
 */
#include "maker/Thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <fstream>
#include <mutex>

#include "imaging/PictureLoader.h"
#include "media/MediaEngine.h"
#include "media/MidiPlayback.h"
#include "media/MovieFrame.h"
#include "media/RamPlaylist.h"
#include "media/SongKind.h"
#include "platform/FileSystem.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"

namespace show {

// The media engine for the workers: loaded by the first one that needs it,
// then shared; a failed load is remembered with its reason.
class TMovieEngineAccess {
public:
    // The lock is held through the load, so a worker arriving meanwhile waits for it instead of
    // loading again. The table is not written after that first try, so the pointer can be used
    // without the lock for as long as this object lives.
    const TMpvApi* Get(std::string& error)
    {
        const std::lock_guard lock(Guard);
        if (!Tried) {
            Tried = true;
            Loaded = LoadMpvApi(MediaEngineLibrary, Functions, LoadError);
        }
        error = LoadError;
        return Loaded ? &Functions : nullptr;
    }

private:
    std::mutex Guard;
    bool Tried = false;
    bool Loaded = false;
    TMpvApi Functions;
    std::string LoadError;
};

namespace {
// How many entries of a RealMedia list are tried for a frame.
constexpr int RamEntriesTried = 4;
// Of a longer list only the first 65536 bytes are read, so entries past them are not seen.
constexpr std::int32_t RamListLimit = 64 * 1024;

// A Flash movie's first frame drawn by the project's SWF engine at the stage's
// shape within the thumbnail's size, and its length from its frame count.
TThumbnail FlashThumbnail(const TMediaSource& media)
{
    TThumbnail made;
    const bool embedded = media.Place == TMediaPlace::Embedded;
    const swf::MovieBytes bytes =
        swf::ReadMovieBytes(media.Path, embedded ? static_cast<std::uint64_t>(media.Offset) : 0, embedded ? media.Length : -1);
    if (!bytes.error.empty()) return made;
    swf::ParseOptions options;
    options.decodeImage = swf::DecodeToolkitImage;
    swf::ParseResult parsed = swf::ParseMovie(bytes.bytes, options);
    if (!parsed.movie) return made;
    const auto movie = std::make_shared<const swf::Movie>(std::move(*parsed.movie));
    const double rate = movie->header.frameRate;
    // 240 frames at 12 a second give 20 seconds. A single frame, or a rate of zero, leaves the
    // length at -1, unknown.
    if (rate > 0 && movie->header.frameCount > 1) made.LengthSeconds = movie->header.frameCount / rate;
    const swf::Player player(movie);
    swf::Renderer renderer(movie);
    // SWF measures the stage in twips, 20 to a pixel: 11000 by 8000 becomes 550 by 400, then 160
    // by 116 inside the thumbnail. A side under 20 twips comes out as 0, and the movie keeps its
    // length but gets no picture.
    const QSize stage(movie->header.stage.Width() / 20, movie->header.stage.Height() / 20);
    if (stage.isEmpty()) return made;
    made.Picture = swf::RenderStage(player, renderer, stage.scaled(ThumbnailSize, Qt::KeepAspectRatio));
    return made;
}

// Make has already checked a file it passes on, but the entries of a RealMedia list reach this
// method directly, so it checks the path for itself.
TThumbnail MovieThumbnail(TMovieEngineAccess& access, const TMediaSource& media)
{
    TThumbnail made;
    // A FIFO or a device would hold the engine (and this worker) for good.
    if (media.Place == TMediaPlace::File && !IsRegularFile(media.Path)) {
        made.Problem = QStringLiteral("not a regular file");
        return made;
    }
    std::string error;
    const TMpvApi* engine = access.Get(error);
    if (engine == nullptr) {
        made.Problem = QStringLiteral("no media engine: %1").arg(QString::fromStdString(error));
        return made;
    }
    const TMovieFrame frame = ReadMovieFrame(*engine, media, MovieThumbnailSeconds, ThumbnailSize);
    made.Picture = frame.Picture;
    made.LengthSeconds = frame.LengthSeconds;
    // A length that was read is kept even when no picture came with it.
    if (frame.Picture.isNull()) made.Problem = QString::fromStdString(frame.Error);
    return made;
}

// A song's length: a MIDI song's from its own timing, any other from the
// media engine (with no picture to take).
TThumbnail SongLength(TMovieEngineAccess& access, const TMediaSource& media)
{
    TThumbnail made;
    switch (SongKindOf(media)) {
    // This branch never asks for the engine, so a MIDI song gets its length even where the engine
    // cannot be loaded.
    case TSongKind::Midi: {
        std::string bytes;
        const TMidiCheck check = ReadMidiSong(media, bytes);
        if (check.Valid) made.LengthSeconds = check.Seconds;
        else made.Problem = QString::fromStdString(check.Error);
        return made;
    }
    case TSongKind::NotSound: made.Problem = QStringLiteral("a caption file, not sound: the show passes over it"); return made;
    case TSongKind::Media: break;
    }
    std::string error;
    const TMpvApi* engine = access.Get(error);
    if (engine == nullptr) {
        made.Problem = QStringLiteral("no media engine: %1").arg(QString::fromStdString(error));
        return made;
    }
    const TMovieFrame opened = ReadMediaLength(*engine, media);
    made.LengthSeconds = opened.LengthSeconds;
    // Opening decides, not the length: a song that opens without a known length is no problem and
    // keeps what was read.
    if (!opened.Opened) made.Problem = QString::fromStdString(opened.Error);
    return made;
}

// The first bytes of a RealMedia list (a list is a few lines of text).
std::string RamListText(const TMediaSource& media)
{
    std::ifstream file(media.Path, std::ios::binary);
    if (!file) return {};
    const bool embedded = media.Place == TMediaPlace::Embedded;
    if (embedded) file.seekg(media.Offset);
    // An embedded list is cut at its own length, so that the bytes stored after it in the show are
    // not taken for entries.
    std::string text(static_cast<std::size_t>(embedded ? std::min(media.Length, RamListLimit) : RamListLimit), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer leaves zeros at the end; they are cut off here. A failed read
    // leaves an empty text, which the caller reports.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// The frame of the first local entry of a RealMedia list that plays (names
// in the list are read from the folder of the list, or of the show that
// holds it); network entries are not fetched for a thumbnail.
TThumbnail RamListThumbnail(TMovieEngineAccess& access, const TMediaSource& media)
{
    TThumbnail made;
    const std::string text = RamListText(media);
    if (text.empty()) {
        made.Problem = QStringLiteral("the list cannot be read");
        return made;
    }
    const std::vector<TRamEntry> entries =
        ParseRamPlaylist(text, QFileInfo(QString::fromStdString(media.Path)).absolutePath().toStdString());
    int tried = 0;
    for (const TRamEntry& entry : entries) {
        if (entry.Kind != TRamEntryKind::LocalFile) continue;
        // Skipped entries do not count. The counter grows after the comparison, so four local
        // files are tried and a fifth ends the loop.
        if (tried++ == RamEntriesTried) break;
        // Each try replaces the one before, so when no entry gives a picture the result carries
        // the length and the problem of the last one tried.
        made = MovieThumbnail(access, TMediaSource{TMediaPlace::File, entry.Location, 0, 0, entry.Location});
        if (!made.Picture.isNull()) return made;
    }
    if (tried == 0) made.Problem = QStringLiteral("the list names no clip on this computer");
    return made;
}

// Runs on a worker thread and works only with its arguments, never with the TThumbnails object.
// The check of the path comes first for every source, while an embedded medium goes straight to
// its routine.
TThumbnail Make(TThumbnailSource source, const TMediaSource& media, TMovieEngineAccess& engine)
{
    if (media.Place == TMediaPlace::File && !IsRegularFile(media.Path)) {
        TThumbnail none;
        none.Problem = FileFound(media.Path) ? QStringLiteral("not a regular file") : QStringLiteral("the file is missing");
        return none;
    }
    switch (source) {
    case TThumbnailSource::Picture: {
        const QImage picture = LoadPicture(media);
        TThumbnail made;
        // Small pictures are enlarged too: 100 by 50 becomes 160 by 80. A picture that cannot be
        // loaded gives an empty thumbnail without a problem text.
        if (!picture.isNull()) made.Picture = picture.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return made;
    }
    case TThumbnailSource::FlashMovie: return FlashThumbnail(media);
    case TThumbnailSource::Movie: return MovieThumbnail(engine, media);
    case TThumbnailSource::RealMediaList: return RamListThumbnail(engine, media);
    case TThumbnailSource::Song: return SongLength(engine, media);
    }
    return {};
}
}  // namespace

// The file name matters only for kind 4. No kind leads to Song, so a caller that wants a song's
// length names that source itself.
std::optional<TThumbnailSource> ThumbnailSourceOf(int kind, const std::string& fileName)
{
    switch (kind) {
    case 1: return TThumbnailSource::Picture;
    case 2: return TThumbnailSource::FlashMovie;
    case 3: return TThumbnailSource::Movie;
    case 4:
        return IsRamFileName(fileName) ? TThumbnailSource::RealMediaList : TThumbnailSource::Movie;
    default: return std::nullopt;
    }
}

QString LengthText(double seconds)
{
    // Rounding comes before the split, so 59.6 seconds show as 1:00 and not 0:60. An unknown
    // length, below zero, shows as 0:00; 3725 seconds show as 1:02:05.
    const long long whole = std::llround(std::max(0.0, seconds));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    if (hours > 0) return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, rest);
    return QString::asprintf("%lld:%02lld", minutes, rest);
}

TThumbnails::TThumbnails(QObject* parent) : QObject(parent), Engine(std::make_shared<TMovieEngineAccess>()) {}

// The wait comes before the members go, because the handlers of running jobs still write to them.
TThumbnails::~TThumbnails() { WaitForAll(); }

// A range of 512 bytes at 4096 gets the path followed by "@4096+512", so media inside one show
// stay apart. The source is not part of the key: the first one asked for decides the answer.
QString TThumbnails::KeyOf(const TMediaSource& media)
{
    const QString path = QString::fromStdString(media.Path);
    return media.Place == TMediaPlace::Embedded ? QStringLiteral("%1@%2+%3").arg(path).arg(media.Offset).arg(media.Length)
                                                : path;
}

TThumbnail TThumbnails::Of(const TMediaSource& media, TThumbnailSource source)
{
    const QString path = KeyOf(media);
    const auto made = Made.constFind(path);
    if (made != Made.constEnd()) return *made;
    // A list may ask again at each repaint; while the job runs it gets an empty thumbnail and no
    // second job starts. A failed result is kept like a good one and is not tried again.
    if (Asked.contains(path)) return {};
    Asked.insert(path);
    ++Running;
    auto* watcher = new QFutureWatcher<TThumbnail>(this);
    // Connected before the future is set, so that even a job that ends at once is noticed.
    connect(watcher, &QFutureWatcher<TThumbnail>::finished, this, [this, watcher, path] {
        // Stored before Ready is emitted, so a slot that calls Of with this item gets the finished
        // thumbnail.
        Made.insert(path, watcher->result());
        Asked.remove(path);
        --Running;
        watcher->deleteLater();
        emit Ready(path);
    });
    // The job holds copies and its own share of the engine access, and does not capture this
    // object.
    watcher->setFuture(QtConcurrent::run([source, media, engine = Engine] { return Make(source, media, *engine); }));
    return {};
}

// The count falls only in the finished handlers, which need the event loop; simply blocking here
// would wait forever. Call it on the object's own thread, and expect other events to be handled
// meanwhile: a handler that asks for more thumbnails prolongs the wait.
void TThumbnails::WaitForAll()
{
    while (Running > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace show
