// The window's Transitions page: picking the show's picture transitions by
// watching them. The grid plays each style on the sample pictures (the show's
// first two pictures, or two drawn ones); a click on a cell appends its style
// to the show's TransitionStyles. Beside it, the chosen list (reordered by
// dragging or with Up and Down, an entry removed, the list cleared) and the
// order they are used in (TransitionOrder). Every change is one edit of the
// document, and the page shows what the manifest holds after each one, undo
// and redo included; a list back at its default (empty) leaves the manifest.
#pragma once

#include <QWidget>
#include <functional>

#include "authoring/PackageJson.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace show {

class TMakerDocument;
class TTransitionGrid;
class TTransitionSamples;

class TTransitionChooser : public QWidget {
public:
    explicit TTransitionChooser(TMakerDocument& document, QWidget* parent = nullptr);

    TTransitionGrid& Grid() { return *Cells; }
    TTransitionSamples& Samples() { return *Pictures; }
    QListWidget& ChosenList() { return *Chosen; }
    QComboBox& OrderChoice() { return *Order; }

    // The style of the grid's cell at `point` (the grid's coordinates), or -1.
    int StyleAt(QPoint point) const;
    // A style's cell in the grid's coordinates.
    QRect CellRect(int style) const;
    // Scrolls the grid to a style's cell.
    void Reveal(int style);

    // The edits, each one step of the document's history. Append refuses (and
    // returns false) a style outside 0..255, or when the list is full.
    bool Append(int style);
    void MoveChosen(int from, int to);  // the entry at `from` ends up at `to`
    void RemoveChosen(int row);
    void ClearChosen();
    void SetOrder(int order);

private:
    const TJson& StylesInManifest() const;
    void EditStyles(const QString& label, const std::function<void(TJson& styles)>& change);
    void SelectEntry(int row);  // without moving the grid
    void Refresh();
    void FollowSelection();

    TMakerDocument& Document;
    TTransitionSamples* Pictures = nullptr;
    TTransitionGrid* Cells = nullptr;
    QScrollArea* GridArea = nullptr;
    QListWidget* Chosen = nullptr;
    QLabel* Count = nullptr;
    QPushButton* Up = nullptr;
    QPushButton* Down = nullptr;
    QPushButton* Remove = nullptr;
    QPushButton* Clear = nullptr;
    QComboBox* Order = nullptr;
    TJson Shown;              // the styles the list shows
    bool Refreshing = false;  // the controls are being set from the manifest, not by a person
};

}  // namespace show
