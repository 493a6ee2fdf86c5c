/*
 * Shows one list of the manifest, visual or music, as a Qt list model. It keeps no copy of the
 * items: each query reads the document's manifest, and each change goes through Document.Edit,
 * after which views are told by the document's Changed signal and not by row signals from the
 * methods here. Thumbnails arrive later through Ready and refresh only the rows they belong to.
 * Drops come in either as row numbers, which move items, or as file URLs, which add them.
 */
#include "maker/ItemListModel.h"

#include <QApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <set>

#include "maker/MakerDocument.h"
#include "maker/Thumbnails.h"

namespace show {

namespace {
// Tells a drag of list rows from a drag of files; DropRows tests for it before any URLs are looked
// at.
constexpr const char* RowsMimeType = "application/x-showmaker-rows";

struct TKindLook {
    int Kind;
    const char* Name;
    QStyle::StandardPixmap Icon;
};
constexpr TKindLook KindLooks[] = {
    {1, "picture", QStyle::SP_FileIcon},
    {2, "Flash movie", QStyle::SP_MediaPlay},
    {3, "video", QStyle::SP_MediaPlay},
    {4, "RealMedia clip", QStyle::SP_MediaPlay},
};

// Null for a kind outside the table, which includes the 0 that data() uses for music, so callers
// need a fallback name and icon.
const TKindLook* LookOf(int kind)
{
    for (const TKindLook& look : KindLooks)
        if (look.Kind == kind) return &look;
    return nullptr;
}

// An item without a "Store" string counts as embedded. SetStore relies on this and erases the key
// for that choice.
QString StoreName(const TJson& item)
{
    return item.contains("Store") && item["Store"].is_string() ? QString::fromStdString(item["Store"].get<std::string>())
                                                               : QStringLiteral("embedded");
}

// Testing the type first matters because get<std::string>() throws on a value of another type; a
// malformed field reads as empty.
std::string Text(const TJson& item, const char* key)
{
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
}
}  // namespace

TItemListModel::TItemListModel(TMakerDocument& document, TThumbnails& thumbnails, TListKind list, QObject* parent)
    : QAbstractListModel(parent), Document(document), Thumbs(thumbnails), List(list)
{
    // Any change of the document may change any row: the list is read again.
    connect(&Document, &TMakerDocument::Changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&Thumbs, &TThumbnails::Ready, this, [this](const QString& key) {
        // The same file may stand in several rows, so the search goes on after the first match.
        const TJson& items = Items();
        for (int row = 0; row < static_cast<int>(items.size()); ++row)
            if (TThumbnails::KeyOf(MediaOf(items[static_cast<std::size_t>(row)])) == key)
                emit dataChanged(index(row), index(row), {Qt::DecorationRole, Qt::DisplayRole, Qt::ToolTipRole});
    });
}

const TJson& TItemListModel::Items() const
{
    // Static because the function returns a reference: a manifest without the list needs an empty
    // array that outlives the call.
    static const TJson none = TJson::array();
    const TJson& manifest = Document.Manifest();
    return manifest.contains(ListKey()) && manifest[ListKey()].is_array() ? manifest[ListKey()] : none;
}

QString TItemListModel::FilePathOf(const TJson& item) const
{
    const std::string file = Text(item, "File");
    if (file.empty()) return {};
    // Joining with an absolute path discards the folder. With the show in "/shows", "a.jpg" gives
    // "/shows/a.jpg", while "/pics/b.jpg" stays as it is.
    const std::filesystem::path path = std::filesystem::path(Document.Document().Folder()) / file;
    return QString::fromStdString(path.lexically_normal().string());
}

int TItemListModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of each row too; a flat list has none.
    return parent.isValid() ? 0 : static_cast<int>(Items().size());
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TJson& item = Items()[static_cast<std::size_t>(index.row())];
    const QString caption = QString::fromStdString(Text(item, "Caption"));
    const QString fileName = QFileInfo(QString::fromStdString(Text(item, "File"))).fileName();
    // Music items have no Kind and end up with 0, as does a Kind that is not a whole number.
    const int kind = item.contains("Kind") && item["Kind"].is_number_integer() ? item["Kind"].get<int>() : 0;
    const TThumbnail thumbnail = ThumbnailOf(item, kind);
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = caption.isEmpty() ? fileName : caption;
        const QString store = StoreName(item);
        // Passing both values in one arg() call fills them in a single pass, so a "%2" inside a
        // caption is left as text.
        QString text = store == QStringLiteral("embedded") ? name : QStringLiteral("%1 (%2)").arg(name, store);
        // Under a thumbnail in the grid; beside the name in the music list.
        const QString apart = List == TListKind::Visual ? QStringLiteral("\n") : QStringLiteral(" \u2014 ");
        // A problem takes precedence over a length, and a negative length means that none is
        // known.
        if (!thumbnail.Problem.isEmpty()) text += apart + tr("cannot be played");
        else if (thumbnail.LengthSeconds >= 0) text += apart + LengthText(thumbnail.LengthSeconds);
        return text;
    }
    // The editor gets the bare caption, empty if there is none, so the file name shown in its
    // place is not saved as a caption by accident.
    case Qt::EditRole: return caption;
    case Qt::ToolTipRole: {
        const TKindLook* look = LookOf(kind);
        QString tip = QStringLiteral("%1\n%2, %3")
                          .arg(FilePathOf(item), look != nullptr ? look->Name : (List == TListKind::Music ? "song" : "item"),
                               StoreName(item));
        if (!thumbnail.Problem.isEmpty()) tip += tr("\nCannot be played: %1").arg(thumbnail.Problem);
        return tip;
    }
    case Qt::DecorationRole: {
        // The thumbnail comes first, then a warning for a file with a problem, and otherwise the
        // plain icon of the kind, which is the speaker for music.
        if (!thumbnail.Picture.isNull()) return thumbnail.Picture;
        if (!thumbnail.Problem.isEmpty()) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        const TKindLook* look = LookOf(kind);
        return QApplication::style()->standardIcon(look != nullptr ? look->Icon : QStyle::SP_MediaVolume);
    }
    default: return {};
    }
}

TMediaSource TItemListModel::MediaOf(const TJson& item) const
{
    const std::string file = Text(item, "File");
    if (file.empty()) return {};
    const TEmbeddedOrigins& embedded = Document.Document().EmbeddedMedia();
    // Embedded media are looked up by the exact File text before any path is built, so a name
    // found there is read from its range inside the show and not from the folder.
    if (const auto origin = embedded.find(file); origin != embedded.end())
        return {TMediaPlace::Embedded, origin->second.Show, static_cast<std::int32_t>(origin->second.Position),
                static_cast<std::int32_t>(origin->second.Size), file};
    return {TMediaPlace::File, FilePathOf(item).toStdString(), 0, 0, file};
}

TThumbnail TItemListModel::ThumbnailOf(const TJson& item, int kind) const
{
    const TMediaSource media = MediaOf(item);
    // The music list asks for a song whatever the item says; for the visual list the kind and the
    // stored name decide, and may give no source at all, in which case the thumbnail is empty.
    const std::optional<TThumbnailSource> source =
        List == TListKind::Music ? TThumbnailSource::Song : ThumbnailSourceOf(kind, media.StoredName);
    return source && media.Place != TMediaPlace::Nowhere ? Thumbs.Of(media, *source) : TThumbnail();
}

bool TItemListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    const std::string caption = value.toString().toStdString();
    // The limit is on UTF-8 bytes, not letters: 200 letters of two bytes each make 400 and are
    // refused.
    if (caption.size() > 255) return false;  // a package string holds 255 bytes
    const auto row = static_cast<std::size_t>(index.row());
    Document.Edit(tr("Caption"), [&](TJson& manifest) {
        // Clearing the caption removes the key, and data() shows the file name again.
        if (caption.empty()) manifest[ListKey()][row].erase("Caption");
        else manifest[ListKey()][row]["Caption"] = caption;
    });
    return true;
}

Qt::ItemFlags TItemListModel::flags(const QModelIndex& index) const
{
    // Drops are allowed for the invalid index as well, which stands for the empty space around the
    // items; without it nothing could be dropped into an empty list.
    const Qt::ItemFlags base = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? base | Qt::ItemIsDragEnabled | Qt::ItemIsEditable : base;
}

QStringList TItemListModel::mimeTypes() const { return {QStringLiteral("text/uri-list"), RowsMimeType}; }

QMimeData* TItemListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray rows;
    QDataStream stream(&rows, QIODevice::WriteOnly);
    std::vector<int> sorted;
    for (const QModelIndex& index : indexes) sorted.push_back(index.row());
    // Views hand over the indexes in no particular order; the rows travel in list order.
    std::sort(sorted.begin(), sorted.end());
    for (const int row : sorted) stream << row;
    auto* data = new QMimeData;
    data->setData(RowsMimeType, rows);
    return data;
}

bool TItemListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data != nullptr && (data->hasUrls() || data->hasFormat(RowsMimeType));
}

bool TItemListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    if (data == nullptr) return false;
    // A drop onto an item arrives as row -1 with that item as parent and is treated as a drop just
    // before it. With no parent, -1 stays and means the end of the list.
    if (row < 0 && parent.isValid()) row = parent.row();
    if (DropRows(data, row)) return false;  // the rows were moved here; the view must not remove them again
    std::vector<std::string> paths;
    // URLs that are not local files are skipped and do not appear among the refused.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    const std::vector<TRefusedFile> refused = AddFiles(paths, row);
    if (!refused.empty()) emit FilesRefused(refused);
    return true;
}

bool TItemListModel::CarriesRows(const QMimeData* data) { return data != nullptr && data->hasFormat(RowsMimeType); }

bool TItemListModel::DropRows(const QMimeData* data, int row)
{
    // False tells dropMimeData that the data hold no rows and may be files instead.
    if (!CarriesRows(data)) return false;
    QDataStream stream(data->data(RowsMimeType));
    std::vector<int> rows;
    while (!stream.atEnd()) {
        int moved = 0;
        stream >> moved;
        rows.push_back(moved);
    }
    MoveRows(rows, row);
    return true;
}

std::vector<TRefusedFile> TItemListModel::AddFiles(const std::vector<std::string>& paths, int row)
{
    TAddedFiles added = ItemsForFiles(paths, List);
    // When nothing was accepted the document is not edited at all.
    if (!added.Items.empty()) {
        Document.Edit(tr("Add files"), [&](TJson& manifest) {
            TJson& items = manifest[ListKey()];
            // A manifest may lack the list; it is made an array before its size and iterators are
            // used.
            if (!items.is_array()) items = TJson::array();
            // A negative row, or one past the end, appends.
            const auto at = row < 0 || row > static_cast<int>(items.size()) ? items.size() : static_cast<std::size_t>(row);
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), added.Items.begin(), added.Items.end());
        });
    }
    // A member of a local is not moved on return by itself, so the move is spelled out.
    return std::move(added.Refused);
}

void TItemListModel::RemoveRows(std::vector<int> rows)
{
    // Collected in a set so that duplicates do no harm. The list is rebuilt rather than erased in
    // place, because each erasure would shift the numbers of the rows still to go: removing 1 and
    // 3 from A B C D leaves A C.
    const std::set<int> gone(rows.begin(), rows.end());
    Document.Edit(tr("Remove"), [&](TJson& manifest) {
        TJson kept = TJson::array();
        const TJson& items = manifest[ListKey()];
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (gone.count(i) == 0) kept.push_back(items[static_cast<std::size_t>(i)]);
        manifest[ListKey()] = std::move(kept);
    });
}

// Takes the rows out and puts them back together before `row`, in their present list order
// whatever the order of `rows`. The target is a position in the old list, so it must be converted
// to one among the items that stay.
void TItemListModel::MoveRows(std::vector<int> rows, int row)
{
    const std::set<int> moving(rows.begin(), rows.end());
    Document.Edit(tr("Move"), [&](TJson& manifest) {
        const TJson& items = manifest[ListKey()];
        const int count = static_cast<int>(items.size());
        const int before = row < 0 || row > count ? count : row;
        TJson moved = TJson::array(), rest = TJson::array();
        int insertAt = 0;
        for (int i = 0; i < count; ++i) {
            if (moving.count(i) > 0) moved.push_back(items[static_cast<std::size_t>(i)]);
            else rest.push_back(items[static_cast<std::size_t>(i)]);
            // Counts the staying items ahead of the target. Moving 1 and 3 of A B C D E to 4
            // leaves A C E with insertAt 2, for A and C, and the result is A C B D E.
            if (i < before && moving.count(i) == 0) ++insertAt;
        }
        rest.insert(rest.begin() + insertAt, moved.begin(), moved.end());
        manifest[ListKey()] = std::move(rest);
    });
}

void TItemListModel::SetStore(const std::vector<int>& rows, const std::string& store)
{
    Document.Edit(tr("Store"), [&](TJson& manifest) {
        TJson& items = manifest[ListKey()];
        for (const int row : rows) {
            // Rows that are out of range are passed over, and the others are still changed.
            if (row < 0 || row >= static_cast<int>(items.size())) continue;
            TJson& item = items[static_cast<std::size_t>(row)];
            if (store == "embedded") item.erase("Store");
            else item["Store"] = store;
            // A file beside the show is named by its name alone.
            if (store == "relative" && item.contains("File") && item["File"].is_string())
                item["File"] = std::filesystem::path(item["File"].get<std::string>()).filename().string();
        }
    });
}

}  // namespace show
