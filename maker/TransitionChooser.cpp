/*
 * Edits the show's list of transition styles and the order they are used in. The document's
 * manifest is the one source: a control calls an edit method, that changes the manifest through
 * Document.Edit, and the document's Changed signal runs Refresh, which sets the controls from the
 * manifest again. Methods that select an entry after an edit rely on that refresh having happened
 * before Edit returns. While Refreshing is set, a change of row only updates the buttons and
 * SetOrder does nothing.
 */
#include "maker/TransitionChooser.h"

#include <QComboBox>
#include <QDataStream>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "authoring/ManifestKeys.h"
#include "maker/MakerDocument.h"
#include "maker/SettingsTable.h"
#include "maker/TransitionGrid.h"
#include "maker/TransitionSamples.h"
#include "package/ScreenSaverFile.h"

namespace show {

namespace {
constexpr const char* StylesKey = "TransitionStyles";
constexpr const char* OrderKey = "TransitionOrder";
constexpr int HighestStyle = 255;  // a list entry's stored byte
constexpr int ListWidth = 270;

// The settings table's row of a key: the chooser names the order as the settings page does.
const TSettingRow& SettingRowOf(std::string_view key)
{
    const std::vector<TSettingRow>& rows = SettingRows();
    // The key has to be in the table, as the row found is used without a test.
    return *std::find_if(rows.begin(), rows.end(), [key](const TSettingRow& row) { return row.Key == key; });
}

// A string view need not end in a zero byte, so its length is passed along.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The row a drag of the list's own entries started from, out of the list's drag data; -1 when it carries none.
int DraggedRow(const QMimeData* data, const QString& format)
{
    if (!data->hasFormat(format)) return -1;
    QByteArray encoded = data->data(format);
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    int row = -1, column = -1;
    QMap<int, QVariant> roles;
    // Qt's item models write row, column and a map of roles for each dragged item. The list allows
    // a single selection, so the first record is enough; reading its roles too lets the status
    // below cover the whole record.
    stream >> row >> column >> roles;
    return stream.status() == QDataStream::Ok ? row : -1;
}

// A drag of an entry within the chosen list ends here: the entry is moved in
// the show's list (one edit) and the list shows the manifest again, instead of
// the view moving its own rows.
class TEntryDropFilter : public QObject {
public:
    TEntryDropFilter(QListWidget* list, TTransitionChooser* chooser) : QObject(list), List(list), Chooser(chooser) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Drag enter and drag move events derive from the drop event, which makes the cast below
        // valid for all three. Anything else, drag leave included, goes on to the view.
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const int from = DraggedRow(drop->mimeData(), List->model()->mimeTypes().value(0));
        // A drag without a usable row, or with one past the end of this list, is left to the view.
        if (from < 0 || from >= List->count()) return false;
        if (event->type() != QEvent::Drop) {
            // The view does not see an event that returns true here, so the drag has to be
            // accepted in its place or no drop would follow.
            drop->acceptProposedAction();
            return true;
        }
        // Taken, but as no action of the drag's: the entry is moved here, and a
        // move would have the view remove it from the list once the drag ends.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        Chooser->MoveChosen(from, TargetRow(drop->position().toPoint(), from));
        return true;
    }

private:
    // Where the entry lands: before the entry under the pointer, or after it
    // in its lower half; below the last entry, at the end.
    int TargetRow(QPoint point, int from) const
    {
        const QModelIndex under = List->indexAt(point);
        // This also covers a drop below the entries. The moved entry leaves its place first, so
        // the last free place is the count less one.
        if (!under.isValid()) return List->count() - 1;
        // The result is a gap between entries, counted while the dragged one is still in the list.
        const int before = point.y() < List->visualRect(under).center().y() ? under.row() : under.row() + 1;
        // Taking the entry out shifts the later ones up by one. Row 1 dropped on the lower half of
        // row 3 gives gap 4 and lands at 3; row 3 dropped on the upper half of row 1 lands at 1.
        // Dropped on itself, an entry gets its own row back and MoveChosen does nothing.
        return before > from ? before - 1 : before;
    }

    QListWidget* List;
    TTransitionChooser* Chooser;
};
}  // namespace

TTransitionChooser::TTransitionChooser(TMakerDocument& document, QWidget* parent) : QWidget(parent), Document(document)
{
    // Made before the grid, which keeps a reference to it.
    Pictures = new TTransitionSamples(Document, this);
    Cells = new TTransitionGrid(*Pictures);
    GridArea = new QScrollArea;
    GridArea->setWidget(Cells);
    // With a resizable widget and no horizontal bar the grid takes the width of the view and fits
    // its columns to it, so only vertical scrolling is left.
    GridArea->setWidgetResizable(true);
    GridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* hint = new QLabel;
    hint->setWordWrap(true);
    const auto showHint = [this, hint] {
        hint->setText(Pictures->State() == TSampleState::MadeUp
                          ? tr("Point at a transition to watch it, here between two drawn pictures (the show's first "
                               "two pictures once it has two). A click adds it to the show's transitions.")
                          : tr("Point at a transition to watch it on the show's first two pictures. A click adds it to "
                               "the show's transitions."));
    };
    showHint();

    Chosen = new QListWidget;
    Chosen->setSelectionMode(QAbstractItemView::SingleSelection);
    Chosen->setDragDropMode(QAbstractItemView::InternalMove);
    Chosen->setDefaultDropAction(Qt::MoveAction);
    // Drag events of a scrolling view arrive at its viewport, and their positions are in its
    // coordinates, as indexAt expects. The filter belongs to the list and goes with it.
    Chosen->viewport()->installEventFilter(new TEntryDropFilter(Chosen, this));
    Chosen->setToolTip(QString::fromStdString(ManifestKeyHelp(StylesKey)));
    Up = new QPushButton(tr("Up"));
    Down = new QPushButton(tr("Down"));
    Remove = new QPushButton(tr("Remove"));
    Clear = new QPushButton(tr("Clear"));
    for (const auto& [button, name] : {std::pair{Up, "moveUp"}, {Down, "moveDown"}, {Remove, "remove"}, {Clear, "clear"}})
        button->setObjectName(QString::fromLatin1(name));
    Count = new QLabel;
    Count->setWordWrap(true);
    const TSettingRow& orderRow = SettingRowOf(OrderKey);
    Order = new QComboBox;
    for (const std::string_view choice : orderRow.Choices) Order->addItem(ToQ(choice));
    Order->setToolTip(QString::fromStdString(ManifestKeyHelp(OrderKey)));

    auto* side = new QWidget;
    side->setFixedWidth(ListWidth);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(tr("The show's transitions, in order:")));
    sideLayout->addWidget(Chosen, 1);
    auto* moves = new QHBoxLayout;
    for (QPushButton* button : {Up, Down, Remove, Clear}) moves->addWidget(button);
    sideLayout->addLayout(moves);
    sideLayout->addWidget(Count);
    auto* orderForm = new QFormLayout;
    orderForm->addRow(ToQ(orderRow.Label), Order);
    sideLayout->addLayout(orderForm);

    auto* gridSide = new QVBoxLayout;
    gridSide->addWidget(hint);
    gridSide->addWidget(GridArea, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(gridSide, 1);
    layout->addWidget(side);

    connect(Cells, &TTransitionGrid::StyleClicked, this, [this](int style) { Append(style); });
    connect(Chosen, &QListWidget::currentRowChanged, this, [this] { FollowSelection(); });
    // At the top row, or with nothing selected, the target is below zero and MoveChosen refuses
    // it; the Down button relies on the same check at the other end.
    connect(Up, &QPushButton::clicked, this, [this] { MoveChosen(Chosen->currentRow(), Chosen->currentRow() - 1); });
    connect(Down, &QPushButton::clicked, this, [this] { MoveChosen(Chosen->currentRow(), Chosen->currentRow() + 1); });
    connect(Remove, &QPushButton::clicked, this, [this] { RemoveChosen(Chosen->currentRow()); });
    connect(Clear, &QPushButton::clicked, this, [this] { ClearChosen(); });
    // This signal comes only from a person's choice, so setting the index in Refresh does not
    // write an order back to the document.
    connect(Order, &QComboBox::activated, this, [this](int index) { SetOrder(index); });
    connect(Pictures, &TTransitionSamples::Changed, this, showHint);
    connect(&Document, &TMakerDocument::Changed, this, [this] { Refresh(); });
    // The first fill; all the controls it sets have to exist by now.
    Refresh();
}

int TTransitionChooser::StyleAt(QPoint point) const { return Cells->StyleAt(point); }

QRect TTransitionChooser::CellRect(int style) const { return Cells->CellRect(style); }

// The margins are half a cell and 8 pixels more, so the whole cell comes into view and not just
// its centre. A style without a cell has an empty rectangle and scrolls nothing.
void TTransitionChooser::Reveal(int style)
{
    const QRect cell = Cells->CellRect(style);
    if (!cell.isEmpty())
        GridArea->ensureVisible(cell.center().x(), cell.center().y(), cell.width() / 2 + 8, cell.height() / 2 + 8);
}

// A missing key, or a value that is not an array, reads as an empty list, so callers need no test.
// The reference may point into the manifest: do not use it after an edit.
const TJson& TTransitionChooser::StylesInManifest() const
{
    static const TJson none = TJson::array();
    const TJson& manifest = Document.Manifest();
    return manifest.contains(StylesKey) && manifest[StylesKey].is_array() ? manifest[StylesKey] : none;
}

// The change works on a copy, which then replaces the stored list or, when it equals the default,
// removes the key. One call is one edit of the document.
void TTransitionChooser::EditStyles(const QString& label, const std::function<void(TJson& styles)>& change)
{
    Document.Edit(label, [&](TJson& manifest) {
        TJson styles = manifest.contains(StylesKey) && manifest[StylesKey].is_array() ? manifest[StylesKey] : TJson::array();
        change(styles);
        const TJson& defaults = DefaultSettings();
        if (defaults.contains(StylesKey) && defaults[StylesKey] == styles) manifest.erase(StylesKey);
        else manifest[StylesKey] = std::move(styles);
    });
}

bool TTransitionChooser::Append(int style)
{
    // The limit is checked against the manifest, not against the rows on screen.
    if (style < 0 || style > HighestStyle || StylesInManifest().size() >= MaxTransitionStyles) return false;
    EditStyles(tr("Add a transition"), [style](TJson& styles) { styles.push_back(style); });
    SelectEntry(Chosen->count() - 1);
    return true;
}

void TTransitionChooser::MoveChosen(int from, int to)
{
    const int count = static_cast<int>(StylesInManifest().size());
    // Out of range or already in place: returning before the edit keeps an empty step out of the
    // history.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    EditStyles(tr("Move a transition"), [from, to](TJson& styles) {
        TJson entry = styles[static_cast<std::size_t>(from)];
        styles.erase(static_cast<std::size_t>(from));
        // The index counts in the list without the entry, so the entry ends up exactly at `to`.
        // Moving 0 to 2 in A B C D leaves B C D, then gives B C A D.
        styles.insert(styles.begin() + to, std::move(entry));
    });
    SelectEntry(to);
}

void TTransitionChooser::RemoveChosen(int row)
{
    if (row < 0 || row >= static_cast<int>(StylesInManifest().size())) return;
    EditStyles(tr("Remove a transition"), [row](TJson& styles) { styles.erase(static_cast<std::size_t>(row)); });
    // The entry that moved up into the row is selected, or the new last one: removing row 2 of
    // three selects row 1. An emptied list gives -1, no selection.
    SelectEntry(std::min(row, Chosen->count() - 1));
}

void TTransitionChooser::ClearChosen()
{
    EditStyles(tr("Clear the transitions"), [](TJson& styles) { styles = TJson::array(); });
}

void TTransitionChooser::SetOrder(int order)
{
    if (Refreshing) return;
    // The index in the box is stored as the value, so the choices in the settings table have to
    // stand in the order of the stored numbers.
    Document.Edit(ToQ(SettingRowOf(OrderKey).Label), [order](TJson& manifest) {
        const TJson& defaults = DefaultSettings();
        if (defaults.contains(OrderKey) && defaults[OrderKey] == order) manifest.erase(OrderKey);
        else manifest[OrderKey] = order;
    });
}

void TTransitionChooser::SelectEntry(int row)
{
    // The earlier value is put back rather than false, so that a call made during a refresh does
    // not end it.
    const bool wasRefreshing = Refreshing;
    Refreshing = true;  // the grid follows, but stays where it is scrolled
    Chosen->setCurrentRow(row);
    Refreshing = wasRefreshing;
    // There is no item when the list is empty or the row is -1.
    if (QListWidgetItem* entry = Chosen->item(row)) Cells->SetSelectedStyle(entry->data(Qt::UserRole).toInt());
    FollowSelection();
}

void TTransitionChooser::Refresh()
{
    const bool wasRefreshing = Refreshing;
    Refreshing = true;
    const TJson& styles = StylesInManifest();
    // The document signals edits of other settings too. Rows are rebuilt only when the styles
    // differ, which otherwise leaves the list and its selection alone.
    if (styles != Shown) {
        // Read before the clearing, which loses the current row; the nearest row that still exists
        // is selected after the fill.
        const int row = Chosen->currentRow();
        Chosen->clear();
        for (const TJson& entry : styles) {
            // An entry that is not a whole number shows as style 0 instead of being left out. Rows
            // and manifest entries have to match one to one, because the edits address entries by
            // row.
            const int style = entry.is_number_integer() ? entry.get<int>() : 0;
            auto* item = new QListWidgetItem(TransitionStyleLabel(style), Chosen);
            item->setData(Qt::UserRole, style);
        }
        Shown = styles;
        Chosen->setCurrentRow(std::min(row, Chosen->count() - 1));
    }
    const TJson& manifest = Document.Manifest();
    // A missing order means the default, the counterpart of SetOrder removing a value equal to it.
    // With four names in the box, a stored 7 selects index 3 and a negative value index 0.
    const TJson& order = manifest.contains(OrderKey) ? manifest[OrderKey] : DefaultSettings()[OrderKey];
    // A stored value past the named ones (the format allows some) shows as the last name, as on the settings page.
    Order->setCurrentIndex(std::clamp(order.is_number_integer() ? order.get<int>() : 0, 0, Order->count() - 1));
    const auto count = static_cast<int>(styles.size());
    if (count == 0) Count->setText(tr("None chosen yet."));
    else if (count < static_cast<int>(MaxTransitionStyles))
        Count->setText(tr("%1 chosen; a show takes up to %2.").arg(count).arg(MaxTransitionStyles));
    else Count->setText(tr("The list is full: a show takes up to %1.").arg(MaxTransitionStyles));
    Refreshing = wasRefreshing;
    // The row changes during the fill reached only the buttons; this call works with the final
    // row.
    FollowSelection();
}

void TTransitionChooser::FollowSelection()
{
    const int row = Chosen->currentRow();
    // The buttons are set before the early return, so they are right during a refresh and with no
    // selection, when the row is -1.
    Up->setEnabled(row > 0);
    Down->setEnabled(row >= 0 && row < Chosen->count() - 1);
    Remove->setEnabled(row >= 0);
    Clear->setEnabled(Chosen->count() > 0);
    if (Refreshing || row < 0) return;
    // A person picked an entry: its cell plays, and the grid shows it.
    const int style = Chosen->item(row)->data(Qt::UserRole).toInt();
    // A style the grid has no cell for clears the grid's selection, and Reveal then does not
    // scroll.
    Cells->SetSelectedStyle(style);
    Reveal(style);
}

}  // namespace show
