// The options dialog offscreen: which page selectors it offers and where, the
// banner and tab rules, the check boxes' captions, loading and storing the
// settings, and what OK and Cancel do to the package's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <sys/stat.h>

#include "controls/BrinButton.h"
#include "controls/QuorButton.h"
#include "options/FormOption.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

// Hands the dialog the step that writes the package to its file. Every dialog here gets it, but it
// matters only in the tests that click OK.
TFormOption::TPackageWriter Rewriter()
{
    return [](TScreenSaverFile& p) { p.Rewrite(); };
}

// Sets nothing but the kind, and adds one record per number, so a repeated kind gives two records.
void AddKinds(TScreenSaverFile& package, std::initializer_list<int> kinds)
{
    for (const int kind : kinds) package.MediaList.Add().Kind = static_cast<std::uint8_t>(kind);
}

// Selectors in use are packed from the top, 40 pixels apart, starting at 16; unused ones are moved
// down to the dialog's height. Kind 2 alone puts selector 0 at 16 and selector 3 at 56, and two
// records of kind 4 still give one selector. The last selector depends on the music list.
TEST(Options, PageSelectorsFollowTheShowsContent)
{
    const struct {
        std::initializer_list<int> Kinds;
        bool Music;
        std::array<int, 5> Tops;  // -1: below the visible area
    } cases[] = {
        {{2}, false, {16, -1, -1, 56, -1}},
        {{4, 4}, false, {16, -1, 56, -1, -1}},
        {{1, 2, 3}, true, {16, 56, 96, 136, 176}},
        {{}, true, {16, -1, -1, -1, 56}},
    };
    for (const auto& c : cases) {
        TSingleFile package;
        package.ShowOptionTab = 1;
        package.ShowLogo = 1;
        AddKinds(package, c.Kinds);
        // An empty record is enough: the selector follows the presence of an entry, not its file
        // name.
        if (c.Music) package.MusicList.Add();
        TFormOption dialog(package, Rewriter(), {});
        for (int tag = 0; tag < 5; ++tag)
            EXPECT_EQ(dialog.QuorRadioButtons[tag]->y(), c.Tops[static_cast<std::size_t>(tag)] < 0 ? dialog.height()
                                                                                                   : c.Tops[static_cast<std::size_t>(tag)])
                << "selector " << tag;
    }
}

TEST(Options, BannerAndTabRules)
{
    TSingleFile package;
    package.Title = "Holiday";
    package.ShowOptionTab = 1;
    package.ShowLogo = 0;
    TFormOption noBanner(package, Rewriter(), {});
    // Without the banner the dialog is 73 pixels shorter, 267 instead of 340, while the tabs move
    // up by 70.
    EXPECT_EQ(noBanner.size(), QSize(561, 340 - 73));
    EXPECT_EQ(noBanner.PageControl1->pos(), QPoint(0, 0));
    EXPECT_EQ(noBanner.BrinButton1->geometry(), QRect(472, 8, 81, 25));
    EXPECT_EQ(noBanner.windowTitle(), "Holiday Properties");
    EXPECT_TRUE(noBanner.PageControl1->isTabVisible(0));

    package.ShowLogo = 1;
    package.ShowOptionTab = 0;
    package.WebSite = "";
    // The layout is taken from the package during construction, so changing the fields and
    // building a second dialog is enough to test the other rules.
    TFormOption aboutOnly(package, Rewriter(), {});
    EXPECT_EQ(aboutOnly.size(), QSize(561, 340));
    EXPECT_EQ(aboutOnly.PageControl1->pos(), QPoint(0, 70));
    EXPECT_FALSE(aboutOnly.PageControl1->isTabVisible(0));
    EXPECT_TRUE(aboutOnly.PageControl1->isTabVisible(1));
    // An empty site leaves just the prefix with its trailing space.
    EXPECT_EQ(aboutOnly.Image1->toolTip(), "Visit ");
}

TEST(Options, TheBannerIsFoundLikeEveryOtherPicture)
{
    test::TTempFolder folder;
    // The unusual size of 45 by 30 identifies the picture when the dialog's pixmap is checked
    // below.
    QImage picture(45, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const std::string file = folder.File("banner.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    const std::string bytes = test::ReadBytes(file);
    const std::string container = folder.File("show");
    // The 64 filler bytes put the picture at offset 64 of the show file.
    test::WriteBytes(container, std::string(64, 'p') + bytes);
    const TMediaFolders folders{container, folder.Path().string()};
    // A Position such as 64 is a byte offset into the show file, while the Location constants ask
    // for a file on disk. Offset 65 misses the picture's first byte, and the banner.png in the
    // folder must not be used instead. The empty name shows nothing even though its offset is
    // right.
    const struct {
        const char* Name;
        std::int32_t Position;
        bool Shown;
    } cases[] = {
        {"banner.png", 64, true},                 // embedded, read from the show file in place
        {"banner.png", LocationExeRelative, true},
        {"banner.png", LocationFullPath, false},  // not a full path: not found
        {"banner.png", 65, false},                // not the picture's bytes
        {"", 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(c.Position));
        TSingleFile package;
        package.ShowLogo = 1;
        package.LogoImage = c.Name;
        package.LogoImagePosition = c.Position;
        package.LogoImageSize = static_cast<std::int32_t>(bytes.size());
        TFormOption dialog(package, Rewriter(), folders);
        const QPixmap banner = dialog.Image1->pixmap();
        EXPECT_EQ(banner.isNull(), !c.Shown);
        if (c.Shown) {
            EXPECT_EQ(banner.size(), QSize(45, 30));
        }
    }
}

TEST(Options, LoadingAndStoringTheSettings)
{
    TSingleFile package;
    package.CaptionLocation = 9;
    package.ImageInterval = 300;
    package.MusicRandomOne = 1;
    package.MovieDisplaySize = 5;
    package.DisableKeyPress = 1;
    TFormOption dialog(package, Rewriter(), {});
    EXPECT_EQ(dialog.cbCaptionLocation->currentIndex(), -1) << "9 names no entry";
    // The stored 300 is held to the box's limit of 255, and storing later writes that 255 back.
    EXPECT_EQ(dialog.spinImageInterval->value(), 255);
    EXPECT_EQ(dialog.cbMovieDisplaySize->currentIndex(), 5);
    EXPECT_TRUE(dialog.chDisableKeyPress->isChecked());
    // Choosing one song at random makes the play order meaningless, so its list is disabled.
    EXPECT_FALSE(dialog.cbMusicPlayOrder->isEnabled());
    dialog.chMusicRandomOne->setChecked(false);
    EXPECT_FALSE(dialog.cbMusicPlayOrder->isEnabled()) << "decided once, at loading";

    // The handler is installed after the dialog has loaded, so the count covers storing alone.
    int changes = 0;
    package.OnChange = [&](TScreenSaverFile&) { ++changes; };
    // Four changes are expected: the font, the caption location from 9 to 255, the image interval
    // from 300 to 255 and the random choice from 1 to 0. The movie size and the key setting keep
    // their values and report nothing.
    dialog.StoreToPackage(package);
    EXPECT_EQ(package.CaptionLocation, 255) << "no selection stores 255";
    EXPECT_EQ(package.ImageInterval, 255);
    EXPECT_EQ(package.MusicRandomOne, 0);
    EXPECT_EQ(package.MovieDisplaySize, 5);
    EXPECT_EQ(changes, 4) << "the font always, then only the three fields that changed";
}

// The caption a check box shows: a label of its own, just right of the box.
QString CaptionOf(const QCheckBox* box)
{
    // Positions are relative to the parent, so only labels with the same parent as the box can be
    // compared. The match is exact: a label one pixel off counts as no caption.
    const QPoint at = box->pos() + QPoint(24, 0);
    for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->pos() == at) return label->text();
    return "(no caption)";
}

TEST(Options, CheckBoxCaptions)
{
    TSingleFile package;
    TFormOption dialog(package, Rewriter(), {});
    const struct {
        const QCheckBox* Box;
        const char* Caption;
    } cases[] = {
        {dialog.chDisableMouse, "Disable mouse move/click to restore screen"},
        {dialog.chImageTile, "Tile to current screen area"},
        {dialog.chMovieMute, "Mute sound"},
        {dialog.chFlashAllowMouse, "Allow mouse click"},
        {dialog.chAutoFlip, "auto flip to next flash animation"},
        {dialog.chMusicRandomOne, "Select one music randomly"},
    };
    for (const auto& c : cases) {
        // Must stop the test here, since CaptionOf dereferences the box.
        ASSERT_NE(c.Box, nullptr) << c.Caption;
        EXPECT_EQ(CaptionOf(c.Box).toStdString(), c.Caption);
    }
}

// Gives each test its own package file on disk and keeps the file's bytes, so a test can show that
// nothing in it changed.
class OptionsOnFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Path = Folder.File("show.pkg");
        TSingleFile original;
        original.Title = "File";
        original.ImageInterval = 20;
        test::WriteBytes(Path, original.SaveToBytes());
        Original = test::ReadBytes(Path);
    }

    // Tells a replaced file from an untouched one even when the contents are equal, which
    // comparing bytes cannot do.
    ino_t Inode() const
    {
        struct stat info {};
        ::stat(Path.c_str(), &info);
        return info.st_ino;
    }

    test::TTempFolder Folder;
    std::string Path;
    std::string Original;
};

TEST_F(OptionsOnFile, CancelLeavesTheFileAndOkRewritesIt)
{
    {
        TSingleFile package;
        ASSERT_TRUE(package.OpenFile(Path, true));
        TFormOption dialog(package, Rewriter(), {});
        dialog.show();
        dialog.spinImageInterval->setValue(42);
        // The Cancel button: the 42 typed above must not reach the file.
        dialog.Button2Click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(test::ReadBytes(Path), Original);

    // Taken after the cancelled dialog, so the difference checked below comes from OK alone.
    const ino_t before = Inode();
    {
        TSingleFile package;
        ASSERT_TRUE(package.OpenFile(Path, true));
        TFormOption dialog(package, Rewriter(), {});
        dialog.show();
        dialog.Button1Click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(package.IsOpen) << "OK closes the package";
    }
    EXPECT_NE(Inode(), before) << "OK without a change still rewrites the file";

    {
        // A new package and dialog, as OK closed the previous package.
        TSingleFile package;
        ASSERT_TRUE(package.OpenFile(Path, true));
        TFormOption dialog(package, Rewriter(), {});
        dialog.spinImageInterval->setValue(42);
        dialog.Button1Click();
    }
    TSingleFile reread;
    // Read through a separate package, so the values come from the file and not from memory. The
    // title was not edited and must survive the rewrite.
    ASSERT_TRUE(reread.OpenFile(Path, false));
    EXPECT_EQ(reread.ImageInterval, 42);
    EXPECT_EQ(reread.Title, "File");
}

TEST_F(OptionsOnFile, OkThatCannotWriteKeepsTheDialogOpenAndTheFileIntact)
{
    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(Path, false));  // open for reading only: the rewrite fails
    TFormOption dialog(package, Rewriter(), {});
    dialog.show();
    dialog.spinImageInterval->setValue(99);
    bool boxShown = false;
    // Has to be scheduled before the click: the error box is modal and holds Button1Click until it
    // is closed, so the timer fires inside the box's own event loop. Without it the test would
    // hang there. If no box is up after 50 ms, boxShown stays false and the test fails.
    QTimer::singleShot(50, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    dialog.Button1Click();
    EXPECT_TRUE(boxShown) << "the error is shown";
    EXPECT_TRUE(dialog.isVisible());
    // Unlike after a successful OK, the package stays open along with the dialog.
    EXPECT_TRUE(package.IsOpen);
    EXPECT_EQ(package.ImageInterval, 99) << "the new values stay in memory";
    EXPECT_EQ(test::ReadBytes(Path), Original);
}

}  // namespace
}  // namespace show
