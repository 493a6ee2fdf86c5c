// One of the show's two lists (MediaList or MusicList) as the window shows it:
// a row per item with its caption (edited in place), a thumbnail or the kind's
// icon, and how it is stored. Rows move by dragging; files dropped from a file
// manager (text/uri-list) are added where they land. Every change is an edit
// of the document, so it can be undone.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

#include "maker/FileKinds.h"
#include "maker/ItemAdding.h"
#include "maker/Thumbnails.h"

namespace show {

class TMakerDocument;

class TItemListModel : public QAbstractListModel {
    Q_OBJECT

public:
    TItemListModel(TMakerDocument& document, TThumbnails& thumbnails, TListKind list, QObject* parent = nullptr);

    const char* ListKey() const { return List == TListKind::Visual ? "MediaList" : "MusicList"; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

    // Adds the files (and the media in the folders) before `row` (-1: at the
    // end) as one edit; returns what was refused and why.
    std::vector<TRefusedFile> AddFiles(const std::vector<std::string>& paths, int row = -1);
    // Removes the rows as one edit.
    void RemoveRows(std::vector<int> rows);
    // Moves the rows, in their order, before `row` as one edit.
    void MoveRows(std::vector<int> rows, int row);
    // How the rows' files are stored: "embedded" (in the show), "path" (by
    // their full path), "relative" (beside the show), "path-kept" (the name as
    // written, not checked); one edit. A file beside the show is named by its
    // name alone.
    void SetStore(const std::vector<int>& rows, const std::string& store);

    // A drop of this list's own rows (a drag within its view) onto `row`
    // (-1: the end): moves them there as one edit; false when `data` holds
    // no rows of a list.
    bool DropRows(const QMimeData* data, int row);
    // Whether `data` carries rows of a list (a drag within a list's view).
    static bool CarriesRows(const QMimeData* data);

signals:
    // Files a drop brought that could not become items.
    void FilesRefused(const std::vector<TRefusedFile>& refused);

private:
    const TJson& Items() const;
    QString FilePathOf(const TJson& item) const;
    // Where the item's medium is: its file, or its range of an opened show.
    TMediaSource MediaOf(const TJson& item) const;
    // The item's thumbnail (a song's has only its length), asked for when
    // not made yet.
    TThumbnail ThumbnailOf(const TJson& item, int kind) const;

    TMakerDocument& Document;
    TThumbnails& Thumbs;
    TListKind List;
};

}  // namespace show
