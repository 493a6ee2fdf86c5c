/*
 * Joins the show being edited to its two lists, its pages, the menus and the file dialogs. Menu
 * actions change the lists or the document, and the document's Changed signal brings the title up
 * to date. New, Open, a recent file and closing first go through MaySetAside, since each could
 * lose unsaved changes. The dialogs gather paths for OpenPath, SaveTo and BuildTo, which turn
 * exceptions into a message and a false result. A build runs on a worker thread with a copy of the
 * document, while a local event loop keeps the window alive and two atomic counters feed the
 * progress bar.
 */
#include "maker/MakerWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "authoring/BuildTarget.h"
#include "authoring/ToolError.h"
#include "maker/FileKinds.h"
#include "maker/ItemListModel.h"
#include "maker/PreviewPane.h"
#include "maker/SettingsPanel.h"
#include "maker/TransitionChooser.h"

namespace show {

namespace {
constexpr int RecentCount = 8;
constexpr const char* RecentKey = "recentFiles";

// A drag of rows within a list's view ends here, whatever the view's mode:
// the icon mode of a list view would otherwise move the icons on its canvas
// and leave the list's order as it was.
class TRowDropFilter : public QObject {
public:
    // The view is also the parent, so the filter is deleted together with the view it points to.
    TRowDropFilter(QListView* view, TItemListModel* model) : QObject(view), View(view), Model(model) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Enter and move have to be accepted as well as the drop itself, because Qt delivers no
        // drop to a widget that refused the drag.
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
            return false;
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so the cast holds for
        // all three event types.
        auto* drop = static_cast<QDropEvent*>(event);
        // Files from a file manager carry no rows; they go on to the view, which offers them to
        // the model's own drop methods.
        if (!TItemListModel::CarriesRows(drop->mimeData())) return false;
        // Copy, not move: the rows are moved here, so the view must not remove them after the drag.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop) {
            // The filter sits on the viewport, so the position is already in the coordinates
            // indexAt expects. A drop on row 3 passes 3; a drop on empty space finds no valid
            // index and passes -1, the end of the list.
            const QModelIndex target = View->indexAt(drop->position().toPoint());
            Model->DropRows(drop->mimeData(), target.isValid() ? target.row() : -1);
        }
        // True keeps the event from the view, which would otherwise handle the same drop a second
        // time.
        return true;
    }

private:
    QListView* View;
    TItemListModel* Model;
};

// The view is made without a parent, so the caller has to put it where it gets one, as the
// constructor does by adding it to Tabs.
QListView* MakeListView(TItemListModel* model, bool grid)
{
    auto* view = new QListView;
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setDropIndicatorShown(true);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    if (grid) {
        view->setViewMode(QListView::IconMode);
        view->setIconSize(ThumbnailSize);
        // The extra space is for the caption and the gaps: a thumbnail of 160 by 120 would get a
        // cell of 184 by 160.
        view->setGridSize(ThumbnailSize + QSize(24, 40));
        view->setMovement(QListView::Snap);
        view->setResizeMode(QListView::Adjust);
        view->setWordWrap(true);
    }
    // An item view receives its drag and drop events at the viewport, so a filter on the view
    // itself would miss them.
    view->viewport()->installEventFilter(new TRowDropFilter(view, model));
    return view;
}

// The rows come in the selection's order, which need not be ascending. The model has a single
// column, so a row appears once, and with nothing selected the result is empty.
std::vector<int> SelectedRows(QListView* view)
{
    std::vector<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    return rows;
}

QString Refusals(const std::vector<TRefusedFile>& refused)
{
    QStringList lines;
    for (const TRefusedFile& file : refused)
        lines << QStringLiteral("%1: %2").arg(QString::fromStdString(file.Path), QString::fromStdString(file.Reason));
    return lines.join('\n');
}
}  // namespace

// The order matters: the models come before the views that show them, and MakeMenus comes after
// all the pages, because MakeShowMenu reads the state of PreviewArea at once and may switch Tabs.
// The pages are made without a parent and get one from addTab.
TMakerWindow::TMakerWindow(QWidget* parent) : QMainWindow(parent)
{
    Visual = new TItemListModel(Show, Thumbs, TListKind::Visual, this);
    Music = new TItemListModel(Show, Thumbs, TListKind::Music, this);
    VisualGrid = MakeListView(Visual, true);
    MusicView = MakeListView(Music, false);
    SettingsPages = new TSettingsPanel(Show);
    Tabs = new QTabWidget;
    Tabs->addTab(VisualGrid, tr("Pictures and movies"));
    Tabs->addTab(MusicView, tr("Music"));
    Tabs->addTab(SettingsPages, tr("Settings"));
    TransitionPage = new TTransitionChooser(Show);
    Tabs->addTab(TransitionPage, tr("Transitions"));
    PreviewArea = new TPreviewPane(Show);
    Tabs->addTab(PreviewArea, tr("Preview"));
    setCentralWidget(Tabs);
    CheckList = new QListWidget;
    ChecksDock = new QDockWidget(tr("Checks before building"), this);
    ChecksDock->setObjectName(QStringLiteral("checks"));
    ChecksDock->setWidget(CheckList);
    addDockWidget(Qt::BottomDockWidgetArea, ChecksDock);
    ChecksDock->hide();
    connect(CheckList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { ShowProblemAt(CheckList->row(item)); });
    // A drop has no caller here that could take back its refusals, so they come by signal; for
    // files added from the menu, AddToTheListShown reports them.
    for (TItemListModel* model : {Visual, Music})
        connect(model, &TItemListModel::FilesRefused, this,
                [this](const std::vector<TRefusedFile>& refused) { Complain(tr("Not added:\n") + Refusals(refused)); });
    connect(&Show, &TMakerDocument::Changed, this, [this] { UpdateTitle(); });
    MakeMenus();
    UpdateTitle();
    resize(960, 640);
}

// Runs while Show and Thumbs still exist. Both are members, destroyed after this body but before
// the base class deletes the child models that refer to them.
TMakerWindow::~TMakerWindow() { Thumbs.WaitForAll(); }

void TMakerWindow::MakeMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] {
        if (MaySetAside()) Show.Replace(TShowDocument());
    });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
        if (!MaySetAside()) return;
        const QString path = QFileDialog::getOpenFileName(this, tr("Open a show or a manifest"));
        if (!path.isEmpty()) OpenPath(path);
    });
    RecentMenu = file->addMenu(tr("Open &Recent"));
    FillRecentMenu();
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { SaveWithDialogs(false); });
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveWithDialogs(true); });
    file->addSeparator();
    file->addAction(tr("&Build the Show..."), QKeySequence(Qt::CTRL | Qt::Key_B), this, [this] {
        const QString out = QFileDialog::getSaveFileName(this, tr("Build the show as"));
        if (!out.isEmpty()) BuildTo(QString::fromStdString(PlayerBesideThisProgram()), out);
    });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    MakeShowMenu();

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // The undo stack makes these two actions and keeps their text and enabled state in step with
    // the history, so nothing here has to update them.
    QAction* undo = Show.History().createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = Show.History().createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(tr("&Add Files..."), QKeySequence(Qt::CTRL | Qt::Key_I), this, [this] {
        // The music list is meant only while its tab is in front. On any other tab, Settings and
        // Preview included, isVisible is false and the visual list is used; the actions below
        // choose in the same way.
        const bool music = MusicView->isVisible();
        QStringList filters;
        for (const std::string& filter : FileDialogFilters(music ? TListKind::Music : TListKind::Visual))
            filters << QString::fromStdString(filter);
        const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add files"), {}, filters.join(";;"));
        std::vector<std::string> paths;
        for (const QString& path : files) paths.push_back(path.toStdString());
        AddToTheListShown(paths);
    });
    edit->addAction(tr("&Paste Files"), QKeySequence::Paste, this, [this] {
        const QMimeData* clipboard = QApplication::clipboard()->mimeData();
        if (clipboard == nullptr || !clipboard->hasUrls()) return;
        std::vector<std::string> paths;
        // Web addresses on the clipboard are passed over, as only a local file has a path to add.
        for (const QUrl& url : clipboard->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        AddToTheListShown(paths);
    });
    QMenu* store = edit->addMenu(tr("&Store the Files"));
    // The first string of a pair is a mode SetStore takes, the second its menu text. The lambda
    // keeps the mode as a string of its own, since it runs long after the loop has ended.
    for (const auto& [mode, label] : {std::pair{"embedded", "In the show (embedded)"}, {"path", "By their full path"},
                                      {"relative", "Beside the show (relative)"}, {"path-kept", "By the name as written"}})
        store->addAction(tr(label), this, [this, mode = std::string(mode)] {
            const bool music = MusicView->isVisible();
            (music ? Music : Visual)->SetStore(SelectedRows(music ? MusicView : VisualGrid), mode);
        });
    QAction* remove = edit->addAction(tr("Re&move"), this, [this] {
        const bool music = MusicView->isVisible();
        (music ? Music : Visual)->RemoveRows(SelectedRows(music ? MusicView : VisualGrid));
    });
    remove->setShortcut(QKeySequence::Delete);
}

void TMakerWindow::MakeShowMenu()
{
    QMenu* play = menuBar()->addMenu(tr("&Show"));
    if (TPreviewPane::PaneOffered())
        play->addAction(tr("&Play in the Window"), QKeySequence(Qt::Key_F5), this, [this] { PreviewArea->Play(false); });
    play->addAction(tr("Play &Full Screen"), QKeySequence(Qt::SHIFT | Qt::Key_F5), this, [this] { PreviewArea->Play(true); });
    QAction* stop = play->addAction(tr("&Stop"), this, [this] { PreviewArea->Stop(); });
    // Esc ends a preview from anywhere in the window, and is left alone otherwise.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { PreviewArea->Stop(); });
    // Stop and Esc are enabled while a preview is built or played. In the Stopping state they are
    // off, as the player has already been asked to end.
    const auto follow = [this, stop, escape](TPreviewState state) {
        if (state == TPreviewState::InPane) Tabs->setCurrentWidget(PreviewArea);  // where it plays
        const bool running = state == TPreviewState::Building || state == TPreviewState::InPane ||
                             state == TPreviewState::FullScreen;
        stop->setEnabled(running);
        escape->setEnabled(running);
    };
    connect(PreviewArea, &TPreviewPane::StateChanged, this, follow);
    // The pane set its first state in its own constructor, before this connection existed, so that
    // state is applied once by hand.
    follow(PreviewArea->State());
}

void TMakerWindow::AddToTheListShown(const std::vector<std::string>& paths)
{
    const std::vector<TRefusedFile> refused = (MusicView->isVisible() ? Music : Visual)->AddFiles(paths);
    if (!refused.empty()) Complain(tr("Not added:\n") + Refusals(refused));
}

void TMakerWindow::UpdateTitle()
{
    const std::string& path = Show.Document().Path();
    const QString name = path.empty() ? tr("New show") : QFileInfo(QString::fromStdString(path)).fileName();
    // The [*] is Qt's placeholder for the mark of unsaved changes, which setWindowModified turns
    // on and off; without it in the title no mark would appear.
    setWindowTitle(name + QStringLiteral("[*] - showmaker"));
    setWindowModified(Show.IsModified());
}

void TMakerWindow::Complain(const QString& text)
{
    // The box is opened without waiting for an answer, so it has to live on the heap and delete
    // itself when closed. Callers go on, for example to return false, while it is still on screen.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("showmaker"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Does not ask about unsaved changes itself; a caller that could lose some goes through
// MaySetAside first.
bool TMakerWindow::OpenPath(const QString& path)
{
    try {
        // Open runs before Replace is entered, so when it throws, the show being edited and its
        // history stay as they were.
        Show.Replace(TShowDocument::Open(path.toStdString()));
    } catch (const std::exception& e) {
        Complain(QString::fromStdString(e.what()));
        return false;
    }
    // Kept as an absolute path, so the entry still leads to the file when the program is next
    // started from another folder.
    RememberRecent(QFileInfo(path).absoluteFilePath());
    return true;
}

bool TMakerWindow::SaveTo(const QString& path, const QString& mediaFolder)
{
    try {
        Show.SaveAs(path.toStdString(), mediaFolder.toStdString());
    } catch (const std::exception& e) {
        Complain(QString::fromStdString(e.what()));
        return false;
    }
    RememberRecent(QFileInfo(path).absoluteFilePath());
    return true;
}

// False means the show was not saved, whether a dialog was dismissed or the writing failed.
// MaySetAside relies on this to keep the show open.
bool TMakerWindow::SaveWithDialogs(bool askForName)
{
    const TShowDocument& document = Show.Document();
    QString path = QString::fromStdString(document.Path());
    // Only a show that came from a manifest can be written back without asking; for any other
    // origin a plain Save acts like Save As.
    if (askForName || document.Origin() != TDocumentOrigin::Manifest) {
        path = QFileDialog::getSaveFileName(this, tr("Save the show's manifest"), {}, tr("Manifests (*.json)"));
        if (path.isEmpty()) return false;
    }
    QString mediaFolder;
    // Saving turns embedded media into files of their own, which need a folder; the manifest's
    // folder is offered first.
    if (!document.EmbeddedMedia().empty()) {
        mediaFolder = QFileDialog::getExistingDirectory(this, tr("A folder for the show's embedded media"),
                                                        QFileInfo(path).absolutePath());
        if (mediaFolder.isEmpty()) return false;
    }
    return SaveTo(path, mediaFolder);
}

void TMakerWindow::ShowProblemAt(int entry)
{
    // BuildTo fills Problems and CheckList together and in the same order, so a row of the panel
    // is also the index here.
    if (entry < 0 || entry >= static_cast<int>(Problems.size())) return;
    const TShowDocument::TProblem& problem = Problems[static_cast<std::size_t>(entry)];
    // A fault with a row belongs to an item of a list, one with only a key to a setting. One with
    // neither is just a line in the panel, and activating it does nothing.
    if (problem.Row >= 0) {
        QListView* view = problem.List == Music->ListKey() ? MusicView : VisualGrid;
        Tabs->setCurrentWidget(view);
        view->setCurrentIndex(view->model()->index(problem.Row, 0));
        view->setFocus();
    } else if (!problem.Key.empty()) {
        Tabs->setCurrentWidget(SettingsPages);
        SettingsPages->Reveal(problem.Key);
    }
}

bool TMakerWindow::BuildTo(const QString& player, const QString& out)
{
    const TShowDocument document = Show.Document();  // the build works on this copy
    Problems = document.Problems();
    CheckList->clear();
    for (const TShowDocument::TProblem& problem : Problems) CheckList->addItem(QString::fromStdString(problem.Message));
    // Each build replaces the faults of the one before, so the panel hides again once none are
    // left.
    ChecksDock->setVisible(!Problems.empty());
    if (!Problems.empty()) return false;
    // Cleared before the worker starts, as a cancel left over from an earlier build would stop
    // this one at its first progress report.
    BuildCancelled = false;
    // The worker writes these counters and the timer on the window's thread reads them. The
    // worker's function holds its own shared pointers, so the counters live at least as long as it
    // does.
    auto copied = std::make_shared<std::atomic<std::uint64_t>>(0);
    auto total = std::make_shared<std::atomic<std::uint64_t>>(0);
    QProgressDialog progress(tr("Building the show..."), tr("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    connect(&progress, &QProgressDialog::canceled, this, [this] { CancelBuild(); });
    // How the build on the worker ended.
    enum class TBuildEnd { Built, Cancelled, Failed };
    // Exceptions are caught on the worker and come back as a value, so that only the window's
    // thread shows a message.
    struct TBuildOutcome {
        TBuildEnd End = TBuildEnd::Built;
        QString Problem;
    };
    QFutureWatcher<TBuildOutcome> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that even a very quick build cannot finish unnoticed.
    connect(&watcher, &QFutureWatcher<TBuildOutcome>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([this, document, player, out, copied, total]() -> TBuildOutcome {
        try {
            document.Build(player.toStdString(), out.toStdString(), [&](std::uint64_t done, std::uint64_t all) {
                copied->store(done);
                total->store(all);
                // False asks Build to stop, so a cancel takes effect at the next progress report
                // and not at once.
                return !BuildCancelled.load();
            });
        } catch (const TBuildCancelled&) {
            // Kept apart from a failure because a cancel brings no message; BuildTo just returns
            // false.
            return {TBuildEnd::Cancelled, {}};
        } catch (const std::exception& e) {
            return {TBuildEnd::Failed, QString::fromStdString(e.what())};
        }
        return {};
    }));
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        const std::uint64_t all = total->load();
        // The bar runs from 0 to 1000, so 3 of 12 done sets it to 250. Until the first report the
        // total is 0, and the check avoids dividing by it.
        if (all > 0) progress.setValue(static_cast<int>(copied->load() * 1000 / all));
    });
    tick.start(100);
    // Waits for the worker while events still run, so that the window repaints, the timer ticks
    // and Cancel can be pressed.
    if (!watcher.isFinished()) loop.exec();
    tick.stop();
    progress.reset();
    const TBuildOutcome outcome = watcher.result();
    if (outcome.End == TBuildEnd::Failed) Complain(tr("The show was not built: ") + outcome.Problem);
    return outcome.End == TBuildEnd::Built;
}

bool TMakerWindow::MaySetAside()
{
    if (!Show.IsModified()) return true;
    const auto answer = QMessageBox::question(this, tr("showmaker"), tr("The show has changes that are not saved. Save them?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // Choosing Save counts as a yes only when the save succeeded: dismissing its file dialog gives
    // false, and the caller leaves the show alone.
    return answer == QMessageBox::Discard || SaveWithDialogs(false);
}

void TMakerWindow::closeEvent(QCloseEvent* event)
{
    if (MaySetAside()) event->accept();
    else event->ignore();
}

void TMakerWindow::RememberRecent(const QString& path)
{
    QSettings settings;
    QStringList recent = settings.value(RecentKey).toStringList();
    // Taking the path out first keeps it from being listed twice: with A, B, C stored, opening C
    // gives C, A, B. A ninth file pushes out the one used longest ago.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentCount) recent.removeLast();
    settings.setValue(RecentKey, recent);
    FillRecentMenu();
}

void TMakerWindow::FillRecentMenu()
{
    // The menu is rebuilt from the settings rather than changed entry by entry, so it matches what
    // is stored; with nothing stored it ends up empty and disabled.
    RecentMenu->clear();
    for (const QString& path : QSettings().value(RecentKey).toStringList())
        RecentMenu->addAction(path, this, [this, path] {
            if (MaySetAside()) OpenPath(path);
        });
    RecentMenu->setEnabled(!RecentMenu->isEmpty());
}

}  // namespace show
