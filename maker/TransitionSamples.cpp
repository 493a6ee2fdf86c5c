#include "maker/TransitionSamples.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>
#include <filesystem>
#include <utility>

#include "imaging/PictureLoader.h"
#include "maker/MakerDocument.h"

namespace show {

namespace {
constexpr int PictureKind = 1;  // a visual item's kind for a picture

QImage BlankCell()
{
    QImage cell(TransitionCellSize, QImage::Format_RGB32);
    cell.fill(Qt::black);
    return cell;
}

// A warm picture: an orange-to-red sky with a pale sun.
QImage WarmPicture()
{
    QImage picture = BlankCell();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(picture.rect());
    QLinearGradient sky(all.topLeft(), all.bottomRight());
    sky.setColorAt(0, QColor(255, 190, 80));
    sky.setColorAt(1, QColor(170, 30, 40));
    painter.fillRect(all, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 244, 170));
    const double radius = all.height() * 0.26;
    painter.drawEllipse(QPointF(all.width() * 0.34, all.height() * 0.42), radius, radius);
    return picture;
}

// A cool picture: a light-blue-to-navy sky over a white-topped mountain.
QImage CoolPicture()
{
    QImage picture = BlankCell();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(picture.rect());
    QLinearGradient sky(all.topRight(), all.bottomLeft());
    sky.setColorAt(0, QColor(120, 200, 240));
    sky.setColorAt(1, QColor(20, 35, 110));
    painter.fillRect(all, sky);
    QPainterPath mountain;
    mountain.moveTo(all.width() * 0.30, all.height());
    mountain.lineTo(all.width() * 0.66, all.height() * 0.22);
    mountain.lineTo(all.width() * 1.02, all.height());
    mountain.closeSubpath();
    painter.fillPath(mountain, QColor(235, 245, 255));
    return picture;
}

// The picture fitted into a cell, centred on black as the player shows it; a
// null image stays null.
QImage FitIntoCell(const QImage& picture)
{
    if (picture.isNull()) return {};
    const QImage scaled = picture.scaled(TransitionCellSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage cell = BlankCell();
    QPainter painter(&cell);
    painter.drawImage((cell.width() - scaled.width()) / 2, (cell.height() - scaled.height()) / 2, scaled);
    return cell;
}

std::string Text(const TJson& item, const char* key)
{
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
}
}  // namespace

TTransitionSamples::TTransitionSamples(TMakerDocument& document, QObject* parent) : QObject(parent), Document(document)
{
    Pictures = {WarmPicture(), CoolPicture(), {}};
    connect(&Reader, &QFutureWatcher<TPicturePair>::finished, this, [this] {
        TPicturePair read = Reader.result();
        if (read.Sources == Wanted) Take(std::move(read), TSampleState::FromShow);  // else an earlier reading
    });
    connect(&Document, &TMakerDocument::Changed, this, [this] { Follow(); });
    Follow();
}

TTransitionSamples::~TTransitionSamples() { Reader.waitForFinished(); }

std::vector<TMediaSource> TTransitionSamples::FirstTwoPictures() const
{
    std::vector<TMediaSource> pictures;
    const TJson& manifest = Document.Manifest();
    if (!manifest.contains("MediaList") || !manifest["MediaList"].is_array()) return pictures;
    const TShowDocument& show = Document.Document();
    for (const TJson& item : manifest["MediaList"]) {
        if (pictures.size() == 2) break;
        const std::string file = Text(item, "File");
        const bool picture = item.contains("Kind") && item["Kind"].is_number_integer() && item["Kind"].get<int>() == PictureKind;
        if (!picture || file.empty()) continue;
        TMediaSource source;
        source.StoredName = file;
        const auto embedded = show.EmbeddedMedia().find(file);
        if (embedded != show.EmbeddedMedia().end()) {
            // A picture of an opened show: its bytes are a range of that show, read in place.
            source.Place = TMediaPlace::Embedded;
            source.Path = embedded->second.Show;
            source.Offset = static_cast<std::int32_t>(embedded->second.Position);
            source.Length = static_cast<std::int32_t>(embedded->second.Size);
        } else {
            // A file, named relative to the show's folder or absolute (as the lists resolve it).
            source.Place = TMediaPlace::File;
            source.Path = (std::filesystem::path(show.Folder()) / file).lexically_normal().string();
        }
        pictures.push_back(std::move(source));
    }
    if (pictures.size() < 2) pictures.clear();
    return pictures;
}

void TTransitionSamples::Follow()
{
    std::vector<TMediaSource> first = FirstTwoPictures();
    if (first == Wanted) return;
    Wanted = std::move(first);
    if (Wanted.empty()) {
        // A reading still under way is of no use now: its pictures are not the wanted ones when it ends.
        Take({WarmPicture(), CoolPicture(), {}}, TSampleState::MadeUp);
        return;
    }
    Now = TSampleState::Reading;
    Reader.setFuture(QtConcurrent::run([sources = Wanted] {
        return TPicturePair{FitIntoCell(LoadPicture(sources[0])), FitIntoCell(LoadPicture(sources[1])), sources};
    }));
}

void TTransitionSamples::Take(TPicturePair pictures, TSampleState state)
{
    // A picture that cannot be read stands as the drawn one in its place.
    if (pictures.From.isNull()) pictures.From = WarmPicture();
    if (pictures.To.isNull()) pictures.To = CoolPicture();
    Pictures = std::move(pictures);
    Now = state;
    emit Changed();
}

}  // namespace show
