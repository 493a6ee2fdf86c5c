// TFormOption: the dialog that shows a show's settings on five pages (General,
// Image, Video, Flash, Music) behind an "Option" tab, the author information
// on an "About" tab and a banner across the top. Pages the show's content does
// not need are left out of the page selector. OK stores the settings through
// the package's setters and writes the package back; Cancel changes nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "package/CaptionFont.h"
#include "package/MediaSource.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace show {

class TBrinButton;
class TQuorRadioButton;
class TScreenSaverFile;

class TFormOption : public QDialog {
public:
    // Writes the package back to where it came from; throws on failure.
    using TPackageWriter = std::function<void(TScreenSaverFile&)>;

    // FormCreate. `package` stays the caller's; the banner is resolved against `folders`.
    TFormOption(TScreenSaverFile& package, TPackageWriter writer, TMediaFolders folders, QWidget* parent = nullptr);

    void LoadFromPackage(const TScreenSaverFile& package);
    void StoreToPackage(TScreenSaverFile& package);

    // The controls, named as the dialog's design names them.
    TBrinButton* BrinButton1 = nullptr;  // OK
    TBrinButton* BrinButton2 = nullptr;  // Cancel
    TBrinButton* BrinButton4 = nullptr;  // Caption Font...
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    TQuorRadioButton* QuorRadioButtons[5] = {};
    QCheckBox *chDisableMouse = nullptr, *chDisableKeyPress = nullptr, *chImageEnlargeFit = nullptr,
              *chImageTile = nullptr, *chImageRandomPosition = nullptr, *chMovieRandomPosition = nullptr,
              *chMovieMute = nullptr, *chFlashRandomPosition = nullptr, *chFlashAllowMouse = nullptr,
              *chAutoFlip = nullptr, *chMusicRandomOne = nullptr, *chMusicMute = nullptr;
    QComboBox *cbMediaPlayOrder = nullptr, *cbCaptionLocation = nullptr, *cbMovieDisplaySize = nullptr,
              *cbFlashDisplaySize = nullptr, *cbMusicPlayOrder = nullptr;
    QSpinBox *spinImageInterval = nullptr, *spinMusicInterval = nullptr;
    QLabel *LabelAuthorName = nullptr, *LabelCopyright = nullptr, *LabelWebSite = nullptr, *LabelEMail = nullptr;
    QPlainTextEdit* MemoNote = nullptr;
    TCaptionFont FontDlgFont;  // the font the font dialog holds

    void Button1Click();  // OK
    void Button2Click();  // Cancel
    void QuorRadioButton1Click(int tag);
    void sbtnCaptionFontClick();
    void LabelWebSiteClick();
    void LabelEMailClick();

private:
    struct TBinding {
        std::function<void(const TScreenSaverFile&)> Load;
        std::function<void(TScreenSaverFile&)> Store;
    };

    void BuildControls();
    void BuildBindings();
    void LoadBanner(const TScreenSaverFile& package);
    void StackSelectors();

    TScreenSaverFile& Package;
    TPackageWriter Writer;
    TMediaFolders Folders;
    std::vector<TBinding> Bindings;  // the settings, in the order they are stored
};

}  // namespace show
