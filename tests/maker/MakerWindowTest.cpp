// showmaker's window on an X server of the tests' own: files dropped on the
// visual list become items with thumbnails (and a file that cannot be one is
// refused with its reason), rows are reordered and removed and every edit
// undone and redone, each settings control writes its key, and what the
// window saves and builds is what showpack builds, byte for byte.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <set>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "authoring/Manifest.h"
#include "authoring/ShowBuilder.h"
#include "authoring/ShowDocument.h"
#include "maker/ItemListModel.h"
#include "maker/MakerWindow.h"
#include "maker/SettingsPanel.h"
#include "maker/SettingsTable.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"
#include "tools/midiwriter/MidiWriter.h"
#include "tools/swfwriter/SwfWriter.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SameBytes;
using test::WriteBytes;

class MakerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSettings objects made from here on keep their user settings in the test's folder, so a
        // run does not touch those of whoever starts it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(Folder.File("settings")));
        Player = test::WriteStandInPlayer(Folder.File("player"));
        fs::create_directories(Folder.File("photos"));
        // Written in the order b, a, c, so that a list in name order shows sorting and not the
        // order of creation. A colour for each picture lets a thumbnail be traced to its file.
        for (const auto& [name, colour] : {std::pair{"b.png", Qt::red}, {"a.png", Qt::green}, {"c.jpg", Qt::blue}}) {
            QImage picture(320, 200, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(picture.save(QString::fromStdString(Folder.File(std::string("photos/") + name))));
        }
        WriteBytes(Folder.File("photos/notes.txt"), "not a picture");
        // These two have an accepted extension and the wrong content, which is what gets a picture
        // or a movie refused; notes.txt has an extension to be passed over.
        WriteBytes(Folder.File("broken.png"), "this is no PNG");
        WriteBytes(Folder.File("fake.swf"), "this is no movie");
        // The same one-frame blue movie, 640 x 360 pixels given in twips, is saved plain and
        // compressed, so the size has to be read correctly from both forms.
        for (const auto signature : {swf::writer::Signature::Fws, swf::writer::Signature::Cws}) {
            swf::writer::SwfWriter movie(8, swf::Rect{0, 640 * 20, 0, 360 * 20}, 12);
            movie.SetBackgroundColor({0, 0, 255, 255});
            movie.ShowFrame();
            const swf::writer::Bytes bytes = movie.Finish(signature);
            WriteBytes(Folder.File(signature == swf::writer::Signature::Fws ? "plain.swf" : "packed.swf"),
                       std::string(bytes.begin(), bytes.end()));
        }
        // Neither is real media. Both are accepted into the lists and copied into shows, but they
        // cannot be played, which several tests count on.
        WriteBytes(Folder.File("clip.mpg"), std::string(4000, 'v'));
        WriteBytes(Folder.File("song.mp3"), std::string(3000, 's'));
        Window.show();
        // Drops are aimed using the viewport's size, so the window has to be laid out and on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    // A drop of `files` from a file manager onto the visual list's grid.
    void DropOnTheGrid(const std::vector<std::string>& files)
    {
        // The events only point at this data, so it must outlive them; it does, as sendEvent
        // returns after the event is handled. The drop has therefore been dealt with when the
        // helper returns.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files) urls << QUrl::fromLocalFile(QString::fromStdString(file));
        data.setUrls(urls);
        QWidget* viewport = Window.VisualView().viewport();
        const QPointF at(viewport->width() - 5, viewport->height() - 5);  // below the last item: at the end
        // Enter, move and drop are sent in the order a real drag gives them, straight to the
        // viewport, which is the widget that receives them in a scrolling view.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }

    // Gives only the last part of each path, in list order, so tests can compare names however the
    // manifest spells the folder.
    std::vector<std::string> VisualFileNames() const
    {
        std::vector<std::string> names;
        for (const TJson& item : Manifest()["MediaList"]) names.push_back(fs::path(item["File"].get<std::string>()).filename());
        return names;
    }

    // The cast is needed because Document() is not const; nothing is changed through it. The
    // result is a reference to the document's own manifest, so it shows the state at the time of
    // each call.
    const TJson& Manifest() const { return const_cast<TMakerWindow&>(Window).Document().Manifest(); }

    // Declared before the window, so it is built first and destroyed last: the window is gone
    // before the folder it worked in.
    test::TTempFolder Folder;
    std::string Player;
    TMakerWindow Window;
};

// The files are dropped on the view rather than handed to the model, so the way from the event
// through the list to the manifest is covered. The two refused files stand between accepted ones,
// to show that one refusal does not stop the rest.
TEST_F(MakerWindow, DroppedFilesBecomeItemsWithThumbnailsAndARefusedOneSaysWhy)
{
    // The signal hands over the refused files as one list, and a later signal would replace it, so
    // finding both here means that they came together.
    std::vector<TRefusedFile> refused;
    QObject::connect(&Window.VisualList(), &TItemListModel::FilesRefused,
                     [&refused](const std::vector<TRefusedFile>& files) { refused = files; });
    DropOnTheGrid({Folder.File("photos"), Folder.File("clip.mpg"), Folder.File("broken.png"), Folder.File("packed.swf"),
                   Folder.File("fake.swf"), Folder.File("plain.swf")});

    // The folder's pictures in name order (its text file passed over), then the clip and the movies.
    EXPECT_EQ(VisualFileNames(), (std::vector<std::string>{"a.png", "b.png", "c.jpg", "clip.mpg", "packed.swf", "plain.swf"}));
    EXPECT_EQ(Manifest()["MediaList"][2]["Kind"], 1);
    EXPECT_EQ(Manifest()["MediaList"][3]["Kind"], 3) << "the kind follows the extension";
    for (const std::size_t movie : {4u, 5u}) {
        EXPECT_EQ(Manifest()["MediaList"][movie]["Kind"], 2);
        EXPECT_EQ(Manifest()["MediaList"][movie]["Width"], 640) << "from the movie's header, compressed or not";
        EXPECT_EQ(Manifest()["MediaList"][movie]["Height"], 360);
    }
    // Fatal on a wrong count, since the lines below index the list. The refusals keep the order of
    // the drop.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].Path, Folder.File("broken.png"));
    EXPECT_NE(refused[0].Reason.find("cannot be read"), std::string::npos) << refused[0].Reason;
    EXPECT_EQ(refused[1].Path, Folder.File("fake.swf"));
    EXPECT_NE(refused[1].Reason.find("not a Flash movie"), std::string::npos) << refused[1].Reason;

    // Thumbnails are made on workers and fill in.
    const TItemListModel& model = Window.VisualList();
    // The first request for a decoration only starts the work, so its result is dropped. The order
    // matters: ask, wait for the workers, let the window handle its events, then ask again for the
    // picture.
    model.data(model.index(1), Qt::DecorationRole);
    model.data(model.index(5), Qt::DecorationRole);
    Window.ThumbnailCache().WaitForAll();
    QApplication::processEvents();
    const QVariant thumbnail = model.data(model.index(1), Qt::DecorationRole);
    ASSERT_EQ(thumbnail.typeId(), QMetaType::QImage) << "b.png has a thumbnail";
    const QImage image = thumbnail.value<QImage>();
    // 320 x 200 is limited by its width: 160 / 320 is 0.5 and 120 / 200 is 0.6, so the smaller
    // factor gives 160 x 100. The 640 x 360 movies come to 160 x 90 in the same way.
    EXPECT_EQ(image.size(), QSize(160, 100)) << "scaled into 160 x 120, keeping its shape";
    EXPECT_EQ(image.pixelColor(80, 50), QColor(Qt::red));
    EXPECT_NE(model.data(model.index(3), Qt::DecorationRole).typeId(), QMetaType::QImage) << "no frame from a fake clip";
    EXPECT_TRUE(model.data(model.index(3), Qt::DisplayRole).toString().endsWith(QStringLiteral("cannot be played")))
        << "kept as an item, marked";
    const QVariant movie = model.data(model.index(5), Qt::DecorationRole);
    ASSERT_EQ(movie.typeId(), QMetaType::QImage) << "a Flash movie shows its first frame";
    EXPECT_EQ(movie.value<QImage>().size(), QSize(160, 90));
    EXPECT_EQ(movie.value<QImage>().pixelColor(80, 45), QColor(Qt::blue)) << "drawn by the SWF engine";
    EXPECT_TRUE(Window.isWindowModified());
}

// Videos and RealMedia clips (and a RealMedia list, by its first clip that
// plays) show their frame at one second and their length; one the engine
// cannot open stays an item, marked with the engine's reason.
TEST_F(MakerWindow, MoviesShowTheirFrameAtOneSecondAndTheirLengthOrWhyTheyCannotPlay)
{
    // The video is red for its first 0.9 seconds, then green: its thumbnail is green.
    // The RealMedia clip is blue throughout.
    struct TMovieCase {
        // The colour expected at the middle of the thumbnail, kept beside the file so that making
        // the clip and checking it use the same value.
        const char* File;
        test::TRgb Colour;
    };
    const TMovieCase movies[] = {
        {"green.avi", {0, 128, 0}},
        {"blue.rm", {0, 0, 220}},
    };
    // Red for 0.9 s and green for 1.6 s make 2.5 s in all. One second is 0.1 s into the green, so
    // a thumbnail taken from the first frame would be red and fail.
    const test::TRunResult made = test::RunToEnd(
        {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=0.9", "-f", "lavfi", "-i",
         "color=c=green:s=320x240:d=1.6", "-filter_complex", "[0][1]concat=n=2:v=1,format=yuv420p", "-c:v", "mpeg4",
         "-q:v", "2", Folder.File("green.avi")});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    test::TClipShape shape;
    shape.Seconds = 2.5;
    shape.Color = movies[1].Colour;
    ASSERT_TRUE(test::MakeRealClip(Folder.File("blue.rm"), shape, test::TRealVideoCodec::Rv20));
    ASSERT_TRUE(test::MakeCorruptMedia(Folder.File("broken.mp4")));
    // The entries that cannot be used come first, after a comment line, so the list has a
    // thumbnail only if the reader goes on to the last one. That name is relative to the list's
    // own folder.
    WriteBytes(Folder.File("list.ram"), "# the first clip is gone\r\nmissing.rm\r\nhttp://example.invalid/a.rm\r\nblue.rm\r\n");

    TItemListModel& list = Window.VisualList();
    // AddFiles returns the files it refused. An empty result means that all four were added, as
    // rows 0 to 3 in this order.
    EXPECT_TRUE(list.AddFiles({Folder.File("green.avi"), Folder.File("blue.rm"), Folder.File("list.ram"),
                               Folder.File("broken.mp4")}).empty())
        << "a movie the engine cannot open is still added";
    for (int row = 0; row < 4; ++row) list.data(list.index(row), Qt::DecorationRole);
    Window.ThumbnailCache().WaitForAll();
    QApplication::processEvents();

    struct TExpected {
        int Row;
        test::TRgb Colour;
    };
    // Row 2 is the list file and shares the colour and length of the RealMedia clip it leads to.
    for (const TExpected& expected : {TExpected{0, movies[0].Colour}, {1, movies[1].Colour}, {2, movies[1].Colour}}) {
        SCOPED_TRACE(expected.Row);
        const QVariant thumbnail = list.data(list.index(expected.Row), Qt::DecorationRole);
        ASSERT_EQ(thumbnail.typeId(), QMetaType::QImage);
        const QImage image = thumbnail.value<QImage>();
        EXPECT_EQ(image.size(), QSize(160, 120)) << "a 4:3 clip fills the thumbnail";
        const QColor seen = image.pixelColor(80, 60);
        // The clips are compressed with loss, so the colour may be off by up to 24 in each
        // channel; that still tells red, green and blue apart.
        EXPECT_NEAR(seen.red(), expected.Colour.R, 24);
        EXPECT_NEAR(seen.green(), expected.Colour.G, 24);
        EXPECT_NEAR(seen.blue(), expected.Colour.B, 24);
        EXPECT_TRUE(list.data(list.index(expected.Row), Qt::DisplayRole).toString().endsWith(QStringLiteral("\n0:03")))
            << list.data(list.index(expected.Row), Qt::DisplayRole).toString().toStdString() << ": 2.5 s shows as 0:03";
    }
    // On screen: the grid cell of the video shows its frame.
    QListView& grid = Window.VisualView();
    const QRect cell = grid.visualRect(list.index(0));
    ASSERT_TRUE(cell.isValid());
    // Measured from the top of the cell, because the text below the picture pulls the cell's
    // centre down: 60 is half of the 120 pixels the picture takes. The point is mapped to the
    // screen since that is what gets grabbed.
    const QPoint inFrame = grid.viewport()->mapToGlobal(QPoint(cell.center().x(), cell.top() + 60));
    QColor onScreen;
    // The window is repainted some time after the thumbnail arrives, so the pixel is read again
    // until it matches or five seconds pass. The colour lives outside the lambda so that a failure
    // can report the last one seen.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        onScreen = QGuiApplication::primaryScreen()->grabWindow(0, inFrame.x(), inFrame.y(), 1, 1).toImage().pixelColor(0, 0);
        return std::abs(onScreen.red() - movies[0].Colour.R) < 24 && std::abs(onScreen.green() - movies[0].Colour.G) < 24 &&
               std::abs(onScreen.blue() - movies[0].Colour.B) < 24;
    }, 5000)) << onScreen.name().toStdString();

    EXPECT_NE(list.data(list.index(3), Qt::DecorationRole).typeId(), QMetaType::QImage);
    EXPECT_TRUE(list.data(list.index(3), Qt::DisplayRole).toString().endsWith(QStringLiteral("cannot be played")));
    const QString why = list.data(list.index(3), Qt::ToolTipRole).toString();
    // The second half makes sure that something follows the colon, without fixing the engine's
    // wording.
    EXPECT_TRUE(why.contains(QStringLiteral("Cannot be played: ")) && !why.endsWith(QStringLiteral(": ")))
        << why.toStdString() << ": the engine's reason";

    // A manifest may name what is no file to read (a FIFO would hold the engine for good) or nothing at all.
    ASSERT_EQ(::mkfifo(Folder.File("pipe.avi").c_str(), 0600), 0);
    // The items are written into the manifest directly, so they do not go through AddFiles. They
    // become rows 4 and 5 at once, with the model following the document.
    Window.Document().Edit(QStringLiteral("add"), [&](TJson& manifest) {
        manifest["MediaList"].push_back({{"Kind", 3}, {"File", Folder.File("pipe.avi")}});
        manifest["MediaList"].push_back({{"Kind", 1}, {"File", Folder.File("gone.png")}});
    });
    for (int row : {4, 5}) list.data(list.index(row), Qt::DecorationRole);
    // If the pipe were opened for reading, this wait would not end, as no one ever writes to it.
    Window.ThumbnailCache().WaitForAll();
    EXPECT_TRUE(list.data(list.index(4), Qt::ToolTipRole).toString().endsWith(QStringLiteral("Cannot be played: not a regular file")));
    EXPECT_TRUE(list.data(list.index(5), Qt::ToolTipRole).toString().endsWith(QStringLiteral("Cannot be played: the file is missing")));
}

// An opened show's embedded media are read in place for their thumbnails.
TEST_F(MakerWindow, AnOpenedShowsEmbeddedMediaShowTheirThumbnails)
{
    test::TClipShape shape;
    shape.Seconds = 2;
    shape.Color = {0, 200, 0};
    ASSERT_TRUE(test::MakeVideoClip(Folder.File("clip.avi"), shape));
    // The names are relative to the manifest's folder. One item of each kind is embedded, so each
    // way of making a thumbnail has to read from within the show.
    WriteBytes(Folder.File("show.json"), R"({"MediaList": [{"Kind": 1, "File": "photos/b.png"}, {"Kind": 3, "File": "clip.avi"},
                                          {"Kind": 2, "File": "plain.swf", "Width": 640, "Height": 360}]})");
    TShowDocument::Open(Folder.File("show.json")).Build(Player, Folder.File("show"));
    fs::remove(Folder.File("clip.avi"));  // read from the show, not from where it was
    ASSERT_TRUE(Window.OpenPath(QString::fromStdString(Folder.File("show"))));

    TItemListModel& list = Window.VisualList();
    ASSERT_EQ(list.rowCount(), 3);
    for (int row = 0; row < 3; ++row) list.data(list.index(row), Qt::DecorationRole);
    Window.ThumbnailCache().WaitForAll();
    // In item order: the red picture, the clip in the shade it was made with, and the blue movie.
    const std::pair<int, QColor> expected[] = {{0, Qt::red}, {1, QColor(0, 200, 0)}, {2, Qt::blue}};
    for (const auto& [row, colour] : expected) {
        SCOPED_TRACE(row);
        const QVariant thumbnail = list.data(list.index(row), Qt::DecorationRole);
        ASSERT_EQ(thumbnail.typeId(), QMetaType::QImage);
        const QImage image = thumbnail.value<QImage>();
        // The centre comes from each image's own size, as the three do not share one shape.
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_NEAR(seen.red(), colour.red(), 24);
        EXPECT_NEAR(seen.green(), colour.green(), 24);
        EXPECT_NEAR(seen.blue(), colour.blue(), 24);
    }
    EXPECT_TRUE(list.data(list.index(1), Qt::DisplayRole).toString().endsWith(QStringLiteral("\n0:02")));
}

// Songs show their length beside their name (a MIDI song's from its own
// timing, told by its bytes whatever its name), or that they cannot be played.
TEST_F(MakerWindow, SongsShowTheirLengthOrWhyTheyCannotPlay)
{
    ASSERT_TRUE(test::MakeSong(Folder.File("tone.mp3"), 440, 2.5));
    // The argument is the tune's length in seconds, here 4 and below 2, as the expected texts
    // show.
    WriteBytes(Folder.File("tune.mid"), MidiTune(4));
    WriteBytes(Folder.File("tune-named.wav"), WrapAsRmid(MidiTune(2)));  // a MIDI song in a RIFF wrapper, misnamed
    TItemListModel& music = Window.MusicList();
    // The fake song.mp3 is accepted as well: a song that cannot be played is marked, not refused.
    EXPECT_TRUE(music.AddFiles({Folder.File("tone.mp3"), Folder.File("tune.mid"), Folder.File("tune-named.wav"),
                                Folder.File("song.mp3")}).empty());
    // Songs have no thumbnail, so it is the text that asks for the length. The first answer is
    // dropped and read again once the workers are done.
    for (int row = 0; row < 4; ++row) music.data(music.index(row), Qt::DisplayRole);
    Window.ThumbnailCache().WaitForAll();
    const std::pair<int, const char*> expected[] = {{0, "tone.mp3 \u2014 0:03"},
                                                    {1, "tune.mid \u2014 0:04"},
                                                    {2, "tune-named.wav \u2014 0:02"},
                                                    {3, "song.mp3 \u2014 cannot be played"}};
    for (const auto& [row, text] : expected)
        EXPECT_EQ(music.data(music.index(row), Qt::DisplayRole).toString(), QString::fromUtf8(text)) << row;
    EXPECT_TRUE(music.data(music.index(3), Qt::ToolTipRole).toString().contains(QStringLiteral("Cannot be played: ")));
}

// Seconds are rounded to the nearest whole one, so 2.5 gives 3 and 59.4 gives 59. The hour appears
// only when there is one: 3723 is 3600 + 2 * 60 + 3. A negative length reads as zero.
TEST(ThumbnailText, LengthsReadAsMinutesAndSeconds)
{
    const std::pair<double, const char*> cases[] = {{0, "0:00"}, {2.5, "0:03"}, {59.4, "0:59"}, {65, "1:05"},
                                                    {3723, "1:02:03"}, {-1, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(LengthText(seconds), QString::fromLatin1(text)) << seconds;
}

// Makes seven edits and then walks all of them back and forward. Each must be exactly one undo
// step, since the table of expected names below is matched against the steps by position.
TEST_F(MakerWindow, RowsAreReorderedAndRemovedAndEveryEditIsUndoneAndRedone)
{
    TItemListModel& list = Window.VisualList();
    list.AddFiles({Folder.File("photos")});
    ASSERT_EQ(VisualFileNames(), (std::vector<std::string>{"a.png", "b.png", "c.jpg"}));
    // Takes row 2 to the front: a, b, c becomes c, a, b.
    list.MoveRows({2}, 0);
    EXPECT_EQ(VisualFileNames(), (std::vector<std::string>{"c.jpg", "a.png", "b.png"}));
    // A drag within the grid: rows 0 and 1 dropped below the last item.
    {
        // mimeData hands its object to the caller, hence the unique_ptr; the block ends its life
        // after the drop. Rows 0 and 1 are c and a, so dropping them at the end leaves b, c, a.
        std::unique_ptr<QMimeData> rows(list.mimeData({list.index(0), list.index(1)}));
        QWidget* viewport = Window.VisualView().viewport();
        const QPointF below(viewport->width() - 5, viewport->height() - 5);
        const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;  // what the view's own drag offers
        QDragEnterEvent enter(below.toPoint(), offered, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(below, offered, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Though a move is offered, the model has already moved the rows itself when the drop
        // returns. A view whose drag ends as a move deletes the rows it dragged, which would take
        // out items that are still wanted.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the view must not remove the moved rows afterwards";
    }
    EXPECT_EQ(VisualFileNames(), (std::vector<std::string>{"b.png", "c.jpg", "a.png"}));
    ASSERT_TRUE(list.setData(list.index(1), QStringLiteral("Sea"), Qt::EditRole));
    EXPECT_EQ(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("Sea")) << "the caption shows";
    // Two separate edits, the second overriding the first for row 2: row 0 ends as "path", row 2
    // as "relative", and row 1 is not touched.
    list.SetStore({0, 2}, "path");
    list.SetStore({2}, "relative");
    EXPECT_EQ(list.data(list.index(0), Qt::DisplayRole).toString(), QStringLiteral("b.png (path)")) << "the way it is stored shows";
    EXPECT_EQ(Manifest()["MediaList"][0]["Store"], "path");
    // Compared as a whole object, so a leftover key would fail as well as a wrong value.
    EXPECT_EQ(Manifest()["MediaList"][2], TJson::parse(R"({"Kind": 1, "File": "a.png", "Store": "relative"})"))
        << "a file beside the show is named by its name alone";
    EXPECT_FALSE(Manifest()["MediaList"][1].contains("Store")) << "embedded, as it was";
    // Both numbers mean rows as they are before the removal. Taking out row 0 first and then row 2
    // of what remains would go wrong.
    list.RemoveRows({0, 2});
    EXPECT_EQ(VisualFileNames(), (std::vector<std::string>{"c.jpg"}));

    QUndoStack& history = Window.Document().History();
    // The names expected after each undo, newest edit first. The removal brings back b, c, a; the
    // two store changes and the caption leave the names alone; then the drag, the move and the
    // adding are undone, down to an empty list.
    const std::vector<std::vector<std::string>> before = {{"b.png", "c.jpg", "a.png"}, {"b.png", "c.jpg", "a.png"},
                                                          {"b.png", "c.jpg", "a.png"}, {"b.png", "c.jpg", "a.png"},
                                                          {"c.jpg", "a.png", "b.png"}, {"a.png", "b.png", "c.jpg"}, {}};
    for (std::size_t step = 0; step < before.size(); ++step) {
        history.undo();
        EXPECT_EQ(VisualFileNames(), before[step]);
        // By the third undo the removal and both store changes are gone.
        if (step == 2) {
            EXPECT_FALSE(Manifest()["MediaList"][0].contains("Store")) << "the store modes are undone too";
        }
    }
    EXPECT_FALSE(Window.isWindowModified()) << "back where it started";
    for (std::size_t i = 0; i < before.size(); ++i) history.redo();
    EXPECT_EQ(VisualFileNames(), (std::vector<std::string>{"c.jpg"}));
    // The caption was set on the one item that is left, so it must come back through the redo as
    // well.
    EXPECT_EQ(Manifest()["MediaList"][0]["Caption"], "Sea");
    EXPECT_TRUE(Window.isWindowModified());
}

// Goes through the settings table itself, so a setting added there is tested without a change
// here. For each it sets another value, checks the key, then puts the default back and checks that
// the key is gone.
TEST_F(MakerWindow, EachSettingsControlWritesItsKeyAndADefaultLeavesTheManifest)
{
    TSettingsPanel& settings = Window.Settings();
    const TJson& defaults = DefaultSettings();
    // Counts the settings really driven. Without the check after the loop, the test would pass
    // even if no control matched a branch.
    int driven = 0;
    for (const TSettingRow& row : SettingRows()) {
        const std::string key(row.Key);
        SCOPED_TRACE(key);
        QWidget* control = settings.ControlOf(key);
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->toolTip().isEmpty()) << "each control has its help text";
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            // The first click turns the box away from its default, whichever that is, and the
            // second turns it back.
            box->click();
            EXPECT_EQ(Manifest()[key], defaults[key] == 0 ? 1 : 0);
            box->click();
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(row.Max);
            EXPECT_EQ(Manifest()[key], row.Max);
            spin->setValue(defaults[key].get<int>());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            const int other = combo->currentIndex() == 0 ? 1 : 0;
            // Changing the index from code does not emit activated, which Qt keeps for a choice
            // made by the user, so the test emits it after each change.
            combo->setCurrentIndex(other);
            emit combo->activated(other);
            EXPECT_EQ(Manifest()[key], other);
            combo->setCurrentIndex(defaults[key].get<int>());
            emit combo->activated(defaults[key].get<int>());
        } else if (auto* line = qobject_cast<QLineEdit*>(control); line != nullptr && row.Control == TSettingControl::Text) {
            // setText does not emit editingFinished either, so leaving the field is played by
            // hand.
            line->setText(QStringLiteral("Holiday"));
            emit line->editingFinished();
            EXPECT_EQ(Manifest()[key], "Holiday");
            // 300 one-byte characters are over the limit. The validator is asked directly because
            // setText would not apply it.
            QString tooLong(300, QChar('x'));
            int position = 0;
            EXPECT_EQ(line->validator()->validate(tooLong, position), QValidator::Invalid) << "256 bytes and more are refused";
            line->setText(QString());
            emit line->editingFinished();
        } else {
            // Also skips the count and the check below, as these settings were not changed.
            continue;  // colours, pictures and the font open dialogs
        }
        ++driven;
        EXPECT_FALSE(Manifest().contains(key)) << "set back to its default, the key leaves the manifest";
    }
    EXPECT_GT(driven, 25);

    auto* styles = qobject_cast<QLineEdit*>(settings.ControlOf("TransitionStyles"));
    ASSERT_NE(styles, nullptr);
    styles->setText(QStringLiteral("5 17 127 0"));
    emit styles->editingFinished();
    EXPECT_EQ(Manifest()["TransitionStyles"], TJson::parse("[5, 17, 127, 0]"));
    // The 5 alone would be acceptable, but the list is taken or refused as a whole: the manifest
    // keeps the earlier four numbers and the field goes back to showing them.
    styles->setText(QStringLiteral("5 300"));
    emit styles->editingFinished();
    EXPECT_EQ(Manifest()["TransitionStyles"], TJson::parse("[5, 17, 127, 0]")) << "a style over 255 is refused";
    EXPECT_EQ(styles->text(), QStringLiteral("5 17 127 0"));

    // A picture setting shows the file's name and a small picture of it.
    Window.Document().Edit(QStringLiteral("picture"),
                           [this](TJson& manifest) { manifest["BackgroundImageFile"] = Folder.File("photos/b.png"); });
    const QList<QLabel*> labels = settings.ControlOf("BackgroundImageFile")->findChildren<QLabel*>();
    // The first label holds the picture and the second the name, so the count is checked before
    // they are indexed.
    ASSERT_EQ(labels.size(), 2);
    const QImage shown = labels[0]->pixmap().toImage();
    // The width limits again: 96 / 320 is 0.3 and 72 / 200 is 0.36, so 200 becomes 60.
    EXPECT_EQ(shown.size(), QSize(96, 60)) << "320 x 200 within 96 x 72";
    EXPECT_EQ(shown.pixelColor(48, 30), QColor(Qt::red));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("b.png"));

    // An undo shows in the controls.
    auto* interval = qobject_cast<QSpinBox*>(settings.ControlOf("ImageInterval"));
    // One change of value is one undo step, so a single undo brings the control back to its
    // default.
    interval->setValue(9);
    Window.Document().History().undo();
    EXPECT_EQ(interval->value(), defaults["ImageInterval"].get<int>());
}

// Builds the same show by four routes: from the unsaved document, from the saved manifest without
// the window, after an undo and redo, and from a built show opened again. The first result is the
// one the others are compared with.
TEST_F(MakerWindow, WhatTheWindowSavesShowpackBuildsIntoTheShowTheWindowBuilds)
{
    Window.VisualList().AddFiles({Folder.File("photos"), Folder.File("clip.mpg")});
    Window.MusicList().AddFiles({Folder.File("song.mp3")});
    qobject_cast<QSpinBox*>(Window.Settings().ControlOf("ImageInterval"))->setValue(7);

    // Built before saving, so the window has to use the document in memory and not a file.
    ASSERT_TRUE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("built"))));
    ASSERT_TRUE(Window.SaveTo(QString::fromStdString(Folder.File("show.json"))));
    EXPECT_FALSE(Window.isWindowModified());
    EXPECT_TRUE(Window.windowTitle().startsWith(QStringLiteral("show.json")));
    // From here the window plays no part: the manifest is read from disk and built by the
    // authoring functions, so anything the window failed to save would show as a difference.
    TShowPlan plan = ReadManifest(Folder.File("show.json"));
    BuildShow(plan, Player, Folder.File("by-showpack"));
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("by-showpack")), ReadBytes(Folder.File("built"))));

    // The edits made before saving can still be undone, and redone.
    Window.Document().History().undo();
    EXPECT_TRUE(Window.isWindowModified());
    EXPECT_FALSE(Window.Document().Manifest().contains("ImageInterval"));
    Window.Document().History().redo();
    EXPECT_FALSE(Window.isWindowModified());
    ASSERT_TRUE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("after-redo"))));
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("after-redo")), ReadBytes(Folder.File("built"))));

    // Opened again, the show builds the same bytes once more.
    ASSERT_TRUE(Window.OpenPath(QString::fromStdString(Folder.File("by-showpack"))));
    ASSERT_TRUE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("again"))));
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("again")), ReadBytes(Folder.File("built"))));
}

// Compares the folder's listing before and after, so a temporary file under whatever name would be
// found.
TEST_F(MakerWindow, ACancelledBuildLeavesNothing)
{
    // A clip big enough to take many steps to copy.
    {
        std::ofstream big(Folder.File("big.mpg"), std::ios::binary);
        // Seeking to the last byte and writing it gives a file of 536870912 bytes without writing
        // the rest, so it is quick to make. The block closes the stream, and so flushes the byte,
        // before the file is added.
        big.seekp((512 << 20) - 1);
        big.put('x');
    }
    Window.VisualList().AddFiles({Folder.File("big.mpg")});
    // Taken after the big file exists and before the build. Sets are used because a folder is
    // listed in no fixed order.
    const std::set<fs::path> before = [&] {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path())) names.insert(entry.path());
        return names;
    }();
    // Has to be set before BuildTo, which does not return until the build is over. The timer fires
    // once events are handled inside that call, so the cancel comes while the build is under way.
    QTimer::singleShot(0, &Window, [this] { Window.CancelBuild(); });
    EXPECT_FALSE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("built"))));
    std::set<fs::path> after;
    for (const auto& entry : fs::directory_iterator(Folder.Path())) after.insert(entry.path());
    EXPECT_EQ(after, before) << "neither the show nor a temporary file";
}

// Makes one fault of each sort, a missing file and a setting of the wrong type, then follows each
// to its place, mends both and builds.
TEST_F(MakerWindow, FaultsAreListedBeforeBuildingEachLeadingToItsItemOrSetting)
{
    Window.VisualList().AddFiles({Folder.File("photos"), Folder.File("clip.mpg")});
    // Removed after it was added, so the fault can only be found by the checks made before
    // building. With three pictures ahead of it, the clip is row 3.
    fs::remove(Folder.File("clip.mpg"));
    Window.Document().Edit(QStringLiteral("gap"), [](TJson& manifest) { manifest["MusicInterval"] = "long"; });
    EXPECT_FALSE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("built"))));
    EXPECT_FALSE(fs::exists(Folder.File("built"))) << "nothing is built while the checks find faults";

    QListWidget& checks = Window.Checks();
    // Settings are listed before items, so the later lines can rely on row 0 being the interval
    // and row 1 the clip. The text of the first is printed if the count is wrong.
    ASSERT_EQ(checks.count(), 2) << (checks.count() > 0 ? checks.item(0)->text().toStdString() : "");
    const QString setting = checks.item(0)->text(), item = checks.item(1)->text();
    EXPECT_TRUE(setting.contains(QStringLiteral("MusicInterval"))) << setting.toStdString();
    EXPECT_TRUE(item.contains(QStringLiteral("MediaList[3]"))) << item.toStdString();
    EXPECT_TRUE(item.contains(QString::fromStdString(Folder.File("clip.mpg")))) << item.toStdString();
    EXPECT_TRUE(item.contains(QStringLiteral("No such file"))) << item.toStdString();

    // The number is the row in the list of checks, not the item's own: problem 1 leads to item 3.
    Window.ShowProblemAt(1);
    EXPECT_EQ(Window.VisualView().currentIndex().row(), 3) << "the item is selected";
    Window.ShowProblemAt(0);
    EXPECT_TRUE(Window.Settings().ControlOf("MusicInterval")->isVisible()) << "the setting's page is shown";

    // Mended, the show builds; a fault only the build meets (where it is written) is said plainly.
    Window.VisualList().RemoveRows({3});
    Window.Document().History().undo();
    Window.Document().History().redo();
    Window.Document().Edit(QStringLiteral("gap"), [](TJson& manifest) { manifest.erase("MusicInterval"); });
    // The show itself is sound now, so the checks pass and leave their list empty. The fault
    // appears only when the output is opened, and is told in a message box instead.
    EXPECT_FALSE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("no/such/folder/show"))));
    EXPECT_EQ(checks.count(), 0);
    const QList<QMessageBox*> boxes = Window.findChildren<QMessageBox*>();
    ASSERT_FALSE(boxes.isEmpty()) << "the window says why";
    // The newest box is the last of the window's children of that type, so earlier ones do not
    // matter.
    EXPECT_TRUE(boxes.last()->text().contains(QStringLiteral("no/such/folder"))) << boxes.last()->text().toStdString();
    // The same document builds once the place exists, so the failed attempt has left nothing
    // behind that blocks the next one.
    EXPECT_TRUE(Window.BuildTo(QString::fromStdString(Player), QString::fromStdString(Folder.File("built"))));
}

}  // namespace
}  // namespace show
