// The options dialog: its controls at their places, the settings table that
// loads and stores them, the page selectors, the banner, the links, OK and Cancel.
#include "options/FormOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include "controls/BrinButton.h"
#include "controls/QuorButton.h"
#include "imaging/PictureLoader.h"
#include "package/MediaSource.h"
#include "package/PackageText.h"
#include "package/ScreenSaverFile.h"
#include "platform/OpenWebAddress.h"
#include "toolkit/PackageColor.h"
#include "toolkit/PackageFont.h"

namespace show {

namespace {
// Indexed by a page's tag and used twice, as selector captions and as the pages' object names.
// QuorRadioButton1Click finds a page by this text, so the names must differ from each other.
constexpr const char* PageNames[] = {"General", "Image", "Video", "Flash", "Music"};
constexpr int SelectorStep = 40;
constexpr int BannerHeight = 73;
// In this list and the next two an item's position is the number stored in the package: "Random"
// is 1, "Bottom Right" is 6. Reordering or inserting items would change what existing packages
// mean.
const QStringList PlayOrders = {"Repeat", "Random"};
const QStringList CaptionLocations = {"None", "Top Left", "Top Middle", "Top Right", "Bottom Left", "Bottom Middle", "Bottom Right"};
const QStringList DisplaySizes = {"Original", "Double Original", "Half Original", "1/4 Screen", "1/2 Screen", "3/4 Screen", "Full Screen"};

// QString::fromStdString reads UTF-8, so package bytes pass through DecodePackageText first.
QString Text(const std::string& bytes) { return QString::fromStdString(DecodePackageText(bytes)); }

// A label that reports clicks (the banner and the two links).
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May stay empty; a click then does nothing.
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The position is in the label's own coordinates, so a press that is dragged off the label
        // and released outside it is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
    }
};

// Sized in pixels, like the fixed coordinates of the controls, so the text does not outgrow them
// on a screen with another DPI.
QFont DialogFont(int pixels, bool bold = false)
{
    QFont font("MS Sans Serif");  // a machine without it gets the closest font fontconfig knows
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// No layout manages these labels, so each is sized to its text here and must be sized again
// whenever the text changes.
QLabel* Label(QWidget* parent, int left, int top, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QCheckBox* Check(QWidget* parent, int left, int top, const QString& caption)
{
    auto* box = new QCheckBox(parent);
    box->setGeometry(left, top, 13, 13);
    Label(parent, left + 24, top, caption);  // the text is a label of its own; clicking it does nothing
    return box;
}

QComboBox* Combo(QWidget* parent, int left, int top, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setGeometry(left, top, 145, 21);
    combo->addItems(items);
    return combo;
}

QSpinBox* Spin(QWidget* parent, int left, int top)
{
    auto* spin = new QSpinBox(parent);
    spin->setGeometry(left, top, 121, 22);
    // The range limits loaded values as well as typed ones; 15 stands only until LoadFromPackage
    // sets the package's value.
    spin->setRange(1, 255);
    spin->setValue(15);
    return spin;
}

// A horizontal line along the bottom of the given box.
void Bevel(QWidget* parent, int left, int top, int width, int height)
{
    // Only the last two pixels of the box are drawn: top 64 and height 17 put the line at 79.
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left, top + height - 2, width, 2);
}

TBrinButton* FlatButton(QWidget* parent, int left, int top, int width, const QString& caption)
{
    auto* button = new TBrinButton(parent);
    button->setGeometry(left, top, width, 25);
    button->SetCaption(caption);
    button->SetColor(DefaultButtonColor);
    return button;
}
}  // namespace

// `package` is kept by reference and must outlive the dialog; OK stores into it and hands it to
// `writer`. The controls must exist before the bindings, which copy their pointers, and the
// bindings before LoadFromPackage, which runs them.
TFormOption::TFormOption(TScreenSaverFile& package, TPackageWriter writer, TMediaFolders folders, QWidget* parent)
    : QDialog(parent), Package(package), Writer(std::move(writer)), Folders(std::move(folders))
{
    BuildControls();
    BuildBindings();

    PageControl1->setCurrentIndex(0);
    setWindowTitle(QString("%1 Properties").arg(Text(package.Title)));
    // Only the tab is hidden, which leaves About showing. Its controls still exist, so their
    // settings are loaded and stored as usual.
    if (package.ShowOptionTab == 0) PageControl1->setTabVisible(0, false);
    if (package.ShowLogo == 0) {
        Panel1->hide();
        // Without the banner the height falls from 340 to 267, and the tabs move up into its
        // place.
        setFixedSize(width(), height() - BannerHeight);
        PageControl1->move(0, 0);
    }
    LoadFromPackage(package);
    StackSelectors();
    // Centres the client area, without the window frame. On a free 1920 by 1080 screen at the
    // origin the centres are (959, 539) and (280, 169), so the full-height dialog goes to (679,
    // 370).
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

// Builds everything at fixed pixel positions, with placeholder texts that LoadFromPackage
// replaces. Controls that are needed later are kept in members; Qt's parent ownership deletes them
// all with the dialog.
void TFormOption::BuildControls()
{
    setFixedSize(561, 340);
    setFont(DialogFont(11));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    BrinButton1 = FlatButton(this, 472, 8, 81, "OK");
    BrinButton2 = FlatButton(this, 472, 40, 81, "Cancel");
    BrinButton1->OnClick = [this] { Button1Click(); };
    BrinButton2->OnClick = [this] { Button2Click(); };

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, 457, BannerHeight);
    auto* banner = new TClickLabel(Panel1);
    banner->setGeometry(9, 1, 440, 64);
    // A picture of any size is stretched to the label's 440 by 64, without keeping its
    // proportions.
    banner->setScaledContents(true);
    banner->setCursor(Qt::PointingHandCursor);
    // Opens the same address as the web site link. That label is made further down, but it is read
    // only at the click.
    banner->OnClick = [this] { LabelWebSiteClick(); };
    Image1 = banner;

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, 70, 457, 272);
    // Both pages are made without a parent; addTab hands them to PageControl1.
    auto* optionTab = new QWidget;
    auto* aboutTab = new QWidget;
    PageControl1->addTab(optionTab, "Option");
    PageControl1->addTab(aboutTab, "About");

    auto* shape = new QFrame(optionTab);
    shape->setGeometry(0, 0, 137, 244);
    shape->setAutoFillBackground(true);
    QPalette shapePalette = shape->palette();
    shapePalette.setColor(QPalette::Window, PackageColor(DefaultButtonColor));
    shape->setPalette(shapePalette);
    auto* bevel2 = new QFrame(optionTab);
    bevel2->setFrameShape(QFrame::VLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    bevel2->setGeometry(1 + 123 - 2, 0, 2, 244);

    // One selector per page, 40 pixels apart from 16 down: 16, 56, 96, 136 and 176. StackSelectors
    // later closes the gaps left by pages that are not offered.
    for (int tag = 0; tag < 5; ++tag) {
        auto* selector = new TQuorRadioButton(optionTab);
        selector->setGeometry(8, 16 + SelectorStep * tag, 120, 33);
        selector->SetCaption(PageNames[tag]);
        selector->GroupIndex = 1;
        selector->SetLedSize(11);
        selector->SetCaptionFont(DialogFont(13, true));
        selector->SetActiveColor(QColor(255, 0, 0));
        selector->SetNormalColor(PackageColor(SystemColorFlag | 1));  // the desktop colour
        // `tag` is captured by value, so each selector keeps its own page number after the loop
        // has ended.
        selector->OnClick = [this, tag] { QuorRadioButton1Click(tag); };
        QuorRadioButtons[tag] = selector;
    }
    QuorRadioButtons[0]->SetFocuse(true);

    Notebook1 = new QStackedWidget(optionTab);
    Notebook1->setGeometry(147, 0, 302, 244);
    // Used just to fill the pages below; addWidget gives them to Notebook1. The first one added
    // becomes current, so General shows before any selector is clicked.
    QWidget* pages[5];
    for (int tag = 0; tag < 5; ++tag) {
        pages[tag] = new QWidget;
        pages[tag]->setObjectName(PageNames[tag]);
        Notebook1->addWidget(pages[tag]);
    }

    QWidget* general = pages[0];
    chDisableMouse = Check(general, 24, 24, "Disable mouse move/click to restore screen");
    chDisableKeyPress = Check(general, 24, 48, "Disable key press to restore screen");
    Bevel(general, 15, 64, 266, 17);
    Label(general, 24, 96, "Media play order:");
    cbMediaPlayOrder = Combo(general, 120, 96, PlayOrders);
    Bevel(general, 15, 120, 266, 17);
    Label(general, 24, 152, "Caption location:");
    cbCaptionLocation = Combo(general, 120, 152, CaptionLocations);
    BrinButton4 = FlatButton(general, 21, 184, 244, "Caption Font...");
    BrinButton4->OnClick = [this] { sbtnCaptionFontClick(); };

    QWidget* image = pages[1];
    Label(image, 24, 24, "Display interval time (sec):");
    spinImageInterval = Spin(image, 160, 24);
    Bevel(image, 15, 56, 266, 17);
    chImageEnlargeFit = Check(image, 24, 88, "Enlarge fit to current screen size");
    chImageTile = Check(image, 24, 120, "Tile to current screen area");
    chImageRandomPosition = Check(image, 24, 152, "Display random position on screen");

    QWidget* video = pages[2];
    Label(video, 24, 24, "Display size:");
    cbMovieDisplaySize = Combo(video, 96, 24, DisplaySizes);
    chMovieRandomPosition = Check(video, 24, 64, "Display random position on screen");
    Bevel(video, 8, 80, 273, 17);
    chMovieMute = Check(video, 24, 112, "Mute sound");

    QWidget* flash = pages[3];
    Label(flash, 24, 24, "Display size:");
    cbFlashDisplaySize = Combo(flash, 96, 24, DisplaySizes);
    chFlashRandomPosition = Check(flash, 24, 64, "Display random position on screen");
    Bevel(flash, 8, 80, 273, 17);
    chFlashAllowMouse = Check(flash, 24, 112, "Allow mouse click");
    chAutoFlip = Check(flash, 24, 144, "auto flip to next flash animation");

    QWidget* music = pages[4];
    chMusicRandomOne = Check(music, 24, 24, "Select one music randomly");
    Label(music, 24, 56, "Play order:");
    cbMusicPlayOrder = Combo(music, 96, 56, PlayOrders);
    Bevel(music, 8, 80, 273, 17);
    Label(music, 24, 112, "Play interval time (sec):");
    spinMusicInterval = Spin(music, 152, 112);
    chMusicMute = Check(music, 24, 152, "Mute sound");

    auto* group = new QGroupBox("Information", aboutTab);
    group->setGeometry(8, 8, 433, 121);
    LabelAuthorName = Label(group, 24, 24, "Author name");
    LabelCopyright = Label(group, 24, 48, "Copyright");
    // Makes one underlined blue link inside the group box. It captures by reference and is called
    // only within this method; `click` is moved into the label, which keeps it.
    const auto link = [&](int top, const QString& text, std::function<void()> click) {
        auto* label = new TClickLabel(text, group);
        label->move(24, top);
        QFont font = DialogFont(11);
        font.setUnderline(true);
        label->setFont(font);
        QPalette blue = label->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(blue);
        label->setCursor(Qt::PointingHandCursor);
        label->OnClick = std::move(click);
        // Comes after the font is set, because the size depends on it.
        label->adjustSize();
        return label;
    };
    LabelWebSite = link(72, "Web site", [this] { LabelWebSiteClick(); });
    LabelEMail = link(96, "EMail", [this] { LabelEMailClick(); });
    MemoNote = new QPlainTextEdit(aboutTab);
    MemoNote->setGeometry(8, 136, 433, 105);
    MemoNote->setReadOnly(true);
    MemoNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines keep the note's own breaks; longer ones are reached with the scroll bar.
    MemoNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoNote->viewport()->setAutoFillBackground(false);
}

// Fills the table that ties each setting to its control: Load copies from package to control,
// Store from control to package. Loading reads the field directly, storing goes through the
// setter. A new setting needs its control in BuildControls and one entry here; LoadFromPackage and
// StoreToPackage then cover it.
void TFormOption::BuildBindings()
{
    using P = TScreenSaverFile;
    // Any value but 0 ticks the box, and storing writes 0 or 1, so a field holding 5 becomes 1
    // after OK.
    const auto check = [this](QCheckBox* box, std::uint8_t P::*field, void (P::*setter)(std::uint8_t)) {
        Bindings.push_back({[box, field](const P& p) { box->setChecked(p.*field != 0); },
                            [box, setter](P& p) { (p.*setter)(box->isChecked() ? 1 : 0); }});
    };
    const auto combo = [this](QComboBox* list, std::uint8_t P::*field, void (P::*setter)(std::uint8_t)) {
        // A number past the end of the list selects nothing: with two items, 1 selects the second
        // and 2 gives -1.
        Bindings.push_back({[list, field](const P& p) { list->setCurrentIndex(p.*field < list->count() ? p.*field : -1); },
                            [list, setter](P& p) { (p.*setter)(static_cast<std::uint8_t>(list->currentIndex() & 0xFF)); }});
    };
    // Out-of-range package values are clamped too: 0 loads as 1 and 300 as 255, and OK then stores
    // the clamped number.
    const auto spin = [this](QSpinBox* box, std::int32_t P::*field, void (P::*setter)(std::int32_t)) {
        // The box keeps its value within 1..255, so a typed value is clamped before it is stored.
        Bindings.push_back({[box, field](const P& p) { box->setValue(p.*field); },
                            [box, setter](P& p) { (p.*setter)(box->value()); }});
    };
    // The font has no control that holds its value, so FontDlgFont carries it from loading,
    // through the font dialog, to OK.
    Bindings.push_back({[this](const P& p) { FontDlgFont = p.CaptionFont; },
                        [this](P& p) { p.SetCaptionFont(FontDlgFont); }});
    check(chDisableMouse, &P::DisableMouse, &P::SetDisableMouse);
    combo(cbMediaPlayOrder, &P::MediaPlayOrder, &P::SetMediaPlayOrder);
    combo(cbCaptionLocation, &P::CaptionLocation, &P::SetCaptionLocation);
    check(chDisableKeyPress, &P::DisableKeyPress, &P::SetDisableKeyPress);
    spin(spinImageInterval, &P::ImageInterval, &P::SetImageInterval);
    check(chImageEnlargeFit, &P::ImageEnlargeFit, &P::SetImageEnlargeFit);
    check(chImageTile, &P::ImageTile, &P::SetImageTile);
    check(chImageRandomPosition, &P::ImageRandomPosition, &P::SetImageRandomPosition);
    combo(cbMovieDisplaySize, &P::MovieDisplaySize, &P::SetMovieDisplaySize);
    check(chMovieRandomPosition, &P::MovieRandomPosition, &P::SetMovieRandomPosition);
    check(chMovieMute, &P::MovieMute, &P::SetMovieMute);
    combo(cbFlashDisplaySize, &P::FlashDisplaySize, &P::SetFlashDisplaySize);
    check(chFlashRandomPosition, &P::FlashRandomPosition, &P::SetFlashRandomPosition);
    check(chFlashAllowMouse, &P::FlashAllowMouse, &P::SetFlashAllowMouse);
    check(chAutoFlip, &P::AutoFlip, &P::SetAutoFlip);
    check(chMusicRandomOne, &P::MusicRandomOne, &P::SetMusicRandomOne);
    combo(cbMusicPlayOrder, &P::MusicPlayOrder, &P::SetMusicPlayOrder);
    // The music order is offered only when no single song is chosen at random; decided once, at loading.
    Bindings.push_back({[this](const P& p) { cbMusicPlayOrder->setEnabled(p.MusicRandomOne == 0); }, [](P&) {}});
    check(chMusicMute, &P::MusicMute, &P::SetMusicMute);
    spin(spinMusicInterval, &P::MusicInterval, &P::SetMusicInterval);
}

// Fills the About page and the banner and runs each binding's Load. The link labels matter beyond
// display, since the click handlers take their addresses from these texts.
void TFormOption::LoadFromPackage(const TScreenSaverFile& package)
{
    LabelAuthorName->setText(Text(package.AuthorName));
    LabelCopyright->setText(Text(package.CopyrightText));
    LabelWebSite->setText(Text(package.WebSite));
    LabelEMail->setText(Text(package.EMail));
    // The labels were sized for their placeholders; without this a longer text would be cut off.
    for (QLabel* label : {LabelAuthorName, LabelCopyright, LabelWebSite, LabelEMail}) label->adjustSize();
    for (const TBinding& binding : Bindings) binding.Load(package);
    MemoNote->setPlainText(Text(package.Note));
    LoadBanner(package);
    // Built from the label, so it must follow the setText of LabelWebSite above.
    Image1->setToolTip("Visit " + LabelWebSite->text());
}

// Writes every bound setting, changed or not, into memory only; Button1Click saves the package
// afterwards.
void TFormOption::StoreToPackage(TScreenSaverFile& package)
{
    for (const TBinding& binding : Bindings) binding.Store(package);
}

// The logo is found through its name, position and size in the package together with Folders. If
// no picture comes back the label gets an empty pixmap, but it keeps its place and still reacts to
// clicks.
void TFormOption::LoadBanner(const TScreenSaverFile& package)
{
    const QImage banner = LoadPicture(ResolveMedia(package.LogoImage, package.LogoImagePosition, package.LogoImageSize, Folders));
    Image1->setPixmap(banner.isNull() ? QPixmap() : QPixmap::fromImage(banner));
}

// Moves the selectors of offered pages up so that no gaps remain. With movies and music but no
// pictures or flash, Video goes to 56 and Music to 96, right below General at 16.
void TFormOption::StackSelectors()
{
    // In the order of PageNames. The first entry only keeps the indexes aligned: the loop starts
    // at 1, as General stays where it is.
    const bool offered[5] = {true, Package.MediaList.HasPicture(), Package.MediaList.HasMovie(),
                             Package.MediaList.HasFlash(), Package.MusicList.Count() >= 1};
    int top = QuorRadioButtons[0]->y() + SelectorStep;
    for (int tag = 1; tag < 5; ++tag) {
        if (offered[tag]) {
            QuorRadioButtons[tag]->move(QuorRadioButtons[tag]->x(), top);
            top += SelectorStep;
        } else {
            // The dialog's height is greater than the tab page's, so a selector placed there is
            // clipped away. It is moved rather than hidden or deleted, and its pointer stays
            // valid.
            QuorRadioButtons[tag]->move(QuorRadioButtons[tag]->x(), height());  // below the visible area
        }
    }
}

// Looks the page up by object name, so the order of pages in Notebook1 need not follow the tags.
void TFormOption::QuorRadioButton1Click(int tag)
{
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->objectName() == PageNames[tag]) Notebook1->setCurrentIndex(i);
}

// The dialog opens with the font chosen last, not necessarily the stored one. Cancelling it
// changes nothing, and a confirmed font reaches the package only with OK.
void TFormOption::sbtnCaptionFontClick()
{
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, ToolkitFont(FontDlgFont), this, "Caption Font");
    // The previous font is passed along with the chosen one, and the result replaces it.
    if (confirmed) FontDlgFont = PackageFont(chosen, FontDlgFont);
}

// Uses the text on the label, so the address is the one the package gave and the user sees.
void TFormOption::LabelWebSiteClick() { OpenWebAddress(LabelWebSite->text().toStdString()); }

void TFormOption::LabelEMailClick() { OpenWebAddress("mailto:" + LabelEMail->text().toStdString()); }

// Stores, writes, closes and accepts, in that order. Close and accept are reached only when Writer
// returns without throwing.
void TFormOption::Button1Click()
{
    // Comes before the write because Writer receives nothing but the package.
    StoreToPackage(Package);
    try {
        Writer(Package);
    } catch (const std::exception& e) {
        // The file stays as it was and the dialog stays open; the new values are only in memory.
        QMessageBox::critical(this, Text(Package.Title), QString::fromLocal8Bit(e.what()));
        // Skips Close and accept, so the user can press OK again, which repeats both the storing
        // and the writing.
        return;
    }
    Package.Close();
    accept();
}

// Neither stores nor writes: edits still held in the controls and in FontDlgFont are dropped with
// the dialog.
void TFormOption::Button2Click() { reject(); }

}  // namespace show
