// showmaker's main window: the show as a document (New, Open, Save, Save As,
// Build, recent files, undo and redo), the visual list as a grid of
// thumbnails, the music list, the settings pages, the transition chooser and
// the preview (a Show menu to play the show as it stands). The file dialogs and
// questions are thin: what they lead to is reachable without them (OpenPath,
// SaveTo, BuildTo), for the tests and for a file named on the command line.
#pragma once

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "maker/MakerDocument.h"
#include "maker/Thumbnails.h"

class QDockWidget;
class QListView;
class QListWidget;
class QMenu;
class QTabWidget;

namespace show {

class TItemListModel;
class TPreviewPane;
class TSettingsPanel;
class TTransitionChooser;

class TMakerWindow : public QMainWindow {
public:
    explicit TMakerWindow(QWidget* parent = nullptr);
    ~TMakerWindow() override;

    TMakerDocument& Document() { return Show; }
    TItemListModel& VisualList() { return *Visual; }
    TItemListModel& MusicList() { return *Music; }
    QListView& VisualView() { return *VisualGrid; }
    TSettingsPanel& Settings() { return *SettingsPages; }
    TTransitionChooser& Transitions() { return *TransitionPage; }
    TThumbnails& ThumbnailCache() { return Thumbs; }
    TPreviewPane& Preview() { return *PreviewArea; }

    // Opens a manifest or a show; false (after saying why) when it cannot.
    bool OpenPath(const QString& path);
    // Saves as the manifest `path`, an opened show's media into `mediaFolder`.
    bool SaveTo(const QString& path, const QString& mediaFolder = {});
    // Builds the show `out` with `player`, showing progress; false when it
    // failed or was cancelled (nothing is left at `out` then). The show is
    // checked first: with faults, the checks panel lists them and nothing is
    // built.
    bool BuildTo(const QString& player, const QString& out);

    // The checks panel: one entry per fault; activating one shows its item or
    // setting.
    QListWidget& Checks() { return *CheckList; }
    void ShowProblemAt(int entry);

    // Set to cancel the build that runs (the progress dialog's Cancel does).
    void CancelBuild() { BuildCancelled = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenus();
    void MakeShowMenu();  // playing the show as it stands
    // Adds files to the list on show (the music list, or else the visual one).
    void AddToTheListShown(const std::vector<std::string>& paths);
    void UpdateTitle();
    bool SaveWithDialogs(bool askForName);
    bool MaySetAside();  // asks about unsaved changes; false to stay
    void Complain(const QString& text);
    void RememberRecent(const QString& path);
    void FillRecentMenu();

    TMakerDocument Show;
    TThumbnails Thumbs;
    TItemListModel* Visual = nullptr;
    TItemListModel* Music = nullptr;
    QListView* VisualGrid = nullptr;
    QListView* MusicView = nullptr;
    TSettingsPanel* SettingsPages = nullptr;
    TTransitionChooser* TransitionPage = nullptr;
    TPreviewPane* PreviewArea = nullptr;
    QMenu* RecentMenu = nullptr;
    QTabWidget* Tabs = nullptr;
    QDockWidget* ChecksDock = nullptr;
    QListWidget* CheckList = nullptr;
    std::vector<TShowDocument::TProblem> Problems;
    std::atomic<bool> BuildCancelled{false};
};

}  // namespace show
