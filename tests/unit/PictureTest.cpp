// Pictures: the display interval on a fake clock, the composition of the frame
// on a 1024x768 screen, the transition rotation, the transition view's life,
// and JPEG decoding (orientation, DCT scaling, CMYK, progressive, unreadable data).
#include <gtest/gtest.h>

#include <Magick++.h>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <set>
#include <sys/stat.h>

#include "imaging/JpegDecoder.h"
#include "imaging/Resample.h"
#include "package/ScreenSaverFile.h"
#include "picshow/PicShow.h"
#include "platform/Random.h"
#include "player/FormMain.h"
#include "player/PictureFrame.h"
#include "player/PicturePresenter.h"
#include "tests/support/HoldUntil.h"
#include "tests/support/ScreenContext.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

QImage Solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A picture whose every pixel tells where it is.
QImage Positions(int w, int h)
{
    // Red and green hold the low bytes of x and y, blue their high parts: 16 times x / 256 plus y
    // / 256. Pixel (1311, 983) is red 31, green 215, blue 5 * 16 + 3 = 83. The colours are unique
    // as long as both sides stay within 4096.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) * 16 + (y >> 8)));
    return image;
}

class Pictures : public ::testing::Test {
protected:
    // The suffix of the name selects the format. Tests that compare exact pixels use .png, which
    // is lossless; JPEG would alter the colours.
    std::string Save(const QImage& image, const std::string& name)
    {
        const std::string path = Folder.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    void AddPicture(const std::string& path)
    {
        TItemRecord& item = Package.MediaList.Add();
        item.Kind = MediaPicture;
        item.FileName = path;
        item.Position = LocationFullPath;
    }

    // Prepares the first item on a fresh, shown form.
    QImage Frame()
    {
        TFormMain form(Package, Context);
        EXPECT_TRUE(test::ShowAndStart(form));  // the background bitmap is made as the show starts
        TItemRecord item;
        Package.MediaList.Get(0, item);
        EXPECT_NE(form.Pictures().PreparePicture(item), -1);
        const QImage frame = form.Pictures().PicShow().Picture;
        form.close();
        return frame;
    }

    test::TTempFolder Folder;
    TSingleFile Package;
    test::TScreenContext Context;
};

TEST_F(Pictures, DisplayIntervalIsTheSettingLessThePreparationTime)
{
    const std::string path = Save(Solid(64, 48, Qt::blue), "blue.jpg");
    // The setting is in seconds, the result in milliseconds and at least 100: 15 s less 300 ms is
    // 14700, while 20000 ms of preparation leave only the minimum, as do settings of 0 and -4. In
    // the fourth case the clock wraps from 0xFFFFFF00 to 44, and the unsigned difference is still
    // 300.
    struct {
        std::int32_t ImageInterval;
        std::uint32_t Start, Elapsed;
        std::int32_t Interval;
    } cases[] = {
        {15, 1000, 300, 14700}, {15, 1000, 20000, 100}, {0, 1000, 0, 100}, {15, 0xFFFFFF00u, 300, 14700}, {-4, 0, 0, 100},
    };
    for (const auto& c : cases) {
        TSingleFile package;
        package.ImageInterval = c.ImageInterval;
        TFormMain form(package, Context);
        // The first reading is the start, the second the end of the preparation. The last value
        // stays in the list, so a further reading repeats it and front() is never called on an
        // empty vector.
        std::vector<std::uint32_t> ticks{c.Start, c.Start + c.Elapsed};
        form.Pictures().SetTickCount([&ticks] {
            const std::uint32_t now = ticks.front();
            if (ticks.size() > 1) ticks.erase(ticks.begin());
            return now;
        });
        TItemRecord item{"", path, ".jpg", MediaPicture, LocationFullPath};
        EXPECT_EQ(form.Pictures().PreparePicture(item), c.Interval) << c.ImageInterval << "s, " << c.Elapsed << " ms";
        form.close();
    }
}

TEST_F(Pictures, FittedPicturesFillTheScreenOrItsWidth)
{
    Package.BackgroundSolidColor = 0x0000FF;  // red
    Package.ImageEnlargeFit = 1;
    AddPicture(Save(Solid(640, 480, Qt::green), "small.png"));
    QImage frame = Frame();
    ASSERT_EQ(frame.size(), QSize(1024, 768));
    EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(1023, 767), qRgb(0, 255, 0));

    Package.MediaList.Clear();
    AddPicture(Save(Solid(1600, 900, Qt::green), "wide.png"));
    frame = Frame();
    // 1600x900 shrinks by 0.64 to 1024x576. That leaves 192 rows, 96 above and 96 below, so the
    // picture covers rows 96 to 671.
    EXPECT_EQ(frame.pixel(512, 95), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(512, 96), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(0, 671), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(512, 672), qRgb(255, 0, 0));
}

TEST_F(Pictures, UnfittedLargePictureIsCroppedEvenlyAndSmallOnesCentred)
{
    const QImage large = Positions(1600, 1200);
    AddPicture(Save(large, "large.png"));
    QImage frame = Frame();
    // Half the surplus is cut on each side: (1600 - 1024) / 2 = 288 columns and (1200 - 768) / 2 =
    // 216 rows. The last screen pixel is then 1023 + 288 = 1311 and 767 + 216 = 983.
    EXPECT_EQ(frame.pixel(0, 0), large.pixel(288, 216)) << "drawn at (-288, -216)";
    EXPECT_EQ(frame.pixel(1023, 767), large.pixel(1311, 983));

    Package.MediaList.Clear();
    Package.BackgroundSolidColor = 0x0000FF;
    AddPicture(Save(Solid(100, 50, Qt::green), "tiny.png"));
    frame = Frame();
    // A 100x50 picture starts at (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359, and ends at
    // column 561 and row 408.
    EXPECT_EQ(frame.pixel(462, 359), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(461, 359), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(561, 408), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(562, 408), qRgb(255, 0, 0));
}

TEST_F(Pictures, TilesStartAtTheTopLeftCornerAndCoverTheBackground)
{
    const QImage tile = Positions(300, 200);
    Package.ImageTile = 1;
    Package.ImageRandomPosition = 1;  // not looked at when tiling
    AddPicture(Save(tile, "tile.png"));
    const QImage frame = Frame();
    // Besides tile starts, the points include the last pixel of a tile, (899, 599), which is (299,
    // 199) within it, and the screen's corner in a tile cut off by the edge, at (123, 167).
    for (const QPoint p : {QPoint(0, 0), QPoint(300, 0), QPoint(0, 200), QPoint(1023, 767), QPoint(899, 599)})
        EXPECT_EQ(frame.pixel(p), tile.pixel(p.x() % 300, p.y() % 200)) << p.x() << "," << p.y();
}

TEST_F(Pictures, RandomPlacementKeepsThePictureOnTheScreen)
{
    Package.BackgroundSolidColor = 0x0000FF;
    Package.ImageRandomPosition = 1;
    AddPicture(Save(Solid(1024, 100, Qt::green), "band.png"));
    for (int run = 0; run < 5; ++run) {
        const QImage frame = Frame();
        int first = -1, rows = 0;
        // Column 0 is enough, as the band is as wide as the screen. Counting 100 green rows shows
        // that none was pushed off it.
        for (int y = 0; y < 768; ++y)
            if (frame.pixel(0, y) == qRgb(0, 255, 0)) {
                if (first < 0) first = y;
                ++rows;
            }
        EXPECT_EQ(rows, 100) << "x is 0: the band starts at the left edge";
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 667);
    }
}

TEST_F(Pictures, TransitionStylesRotateAcrossTheRun)
{
    // pictures (failing ones too) take the next style; other kinds leave the rotation alone
    Package.TransitionCount = 3;
    Package.TransitionStyles[0] = 12;
    Package.TransitionStyles[1] = 40;
    Package.TransitionStyles[2] = 300;
    // Kind 1 is a picture, so four of the six steps take a style: 12, 40, 300 cut to a byte as 300
    // - 256 = 44, and 12 again. The items name no file, which makes these the failing pictures,
    // yet each still moves the rotation on.
    for (const int kind : {1, 3, 1, 0, 1, 1}) Package.MediaList.Add().Kind = static_cast<std::uint8_t>(kind);
    TFormMain form(Package, Context);
    form.show();  // no event is handled below: the show does not start stepping by itself
    TPicturePresenter& pictures = form.Pictures();
    std::vector<int> styles;
    for (int step = 0; step < 6; ++step) {
        form.Sequencer().TimerPlayerTimer();
        if (form.Sequencer().ShownKind() == MediaPicture) styles.push_back(pictures.PicShow().Style);
    }
    EXPECT_EQ(styles, (std::vector<int>{12, 40, 44, 12})) << "300 plays as its low 8 bits";

    Package.TransitionOrder = 1;
    // A fixed seed makes the draws repeatable, so 60 of them over three styles give the same
    // outcome on each run.
    RandomizeWith(5);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        pictures.NextTransitionStyle();
        seen.insert(pictures.PicShow().Style);
    }
    EXPECT_EQ(seen, (std::set<int>{12, 40, 44}));

    // Orders 0 and 1 are tried with an empty list, order 2 with a filled one, so that its zero
    // style comes from the unknown order alone.
    for (const int order : {0, 1, 2}) {
        Package.TransitionOrder = static_cast<std::uint8_t>(order);
        Package.TransitionCount = order == 2 ? 3 : 0;
        pictures.NextTransitionStyle();
        EXPECT_EQ(pictures.PicShow().Style, 0) << "an empty list or an unknown order replaces at once";
    }
    form.close();
}

TEST_F(Pictures, PicturesArePreparedOnAWorkerAndDroppedWhenTheShowEnds)
{
    AddPicture(Save(Positions(800, 600), "worker.png"));
    AddPicture(Save(Positions(800, 600), "second.png"));
    {
        TFormMain form(Package, Context);
        ASSERT_TRUE(test::ShowAndStart(form));
        form.Sequencer().TimerPlayerTimer();  // the picture loads on a worker; the window keeps handling events
        const TPicShow& view = form.Pictures().PicShow();
        // Waiting here runs the event loop, which the worker's result needs to reach the view.
        // Either sign will do, as a short transition could already be over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.Busy() || !view.Picture.isNull(); }, 5000));
        EXPECT_EQ(view.Picture.size(), QSize(1024, 768));
        form.close();
    }
    TFormMain form(Package, Context);
    ASSERT_TRUE(test::ShowAndStart(form));
    form.Sequencer().TimerPlayerTimer();
    // No event is handled between the timer call and close, so the result, however early the
    // worker is done, can only arrive afterwards.
    form.close();  // before the worker's result arrives
    // waitForDone blocks without handling events. Only the processEvents call after it delivers
    // the result, to a form that is closed but still exists.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000)) << "the worker ends";
    QApplication::processEvents();  // its result is delivered, and dropped
    EXPECT_TRUE(form.Pictures().PicShow().Picture.isNull()) << "a result for a closed show is dropped";
    EXPECT_FALSE(form.Sequencer().TimerPlayer().isActive());
}

TEST_F(Pictures, AFifoIsNeverOpened)
{
    // A picture item naming a FIFO (or a device) must not leave a worker waiting
    // in open() for a writer that never comes.
    for (const char* name : {"pipe.jpg", "pipe.png"}) {
        // Opening a FIFO for reading blocks until someone opens it for writing, which nobody does
        // here, so a plain open would hang this test.
        const std::string pipe = Folder.File(name);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const TItemRecord item{"", pipe, "", MediaPicture, LocationFullPath};
        EXPECT_TRUE(PictureAtDisplaySize(item, {{}, {1024, 768}, true}).isNull()) << name;
    }
    // /dev/zero opens at once but has no end, so reading it whole would never finish.
    const TItemRecord device{"", "/dev/zero", "", MediaPicture, LocationFullPath};
    EXPECT_TRUE(PictureAtDisplaySize(device, {{}, {1024, 768}, true}).isNull());
}

TEST(PicShow, TransitionsCompleteOnceAndNeverAfterAStop)
{
    int completed = 0;
    auto view = std::make_unique<TPicShow>();
    view->resize(64, 48);
    view->Delay = 1;
    view->Step = 10;
    view->OnComplete = [&] { ++completed; };
    view->Start();
    EXPECT_FALSE(view->Busy()) << "nothing to show: no transition";

    const QImage green = Solid(64, 48, Qt::green);
    view->Style = 27;
    view->Picture = green;
    view->Start();
    EXPECT_TRUE(view->Busy());
    view->Start();  // ignored while running
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed > 0; }, 5000));
    QCoreApplication::sendPostedEvents();  // the pacing thread is joined at completion: this is all it posted
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(view->Busy());
    EXPECT_TRUE(view->Shown() == green);

    // A clock one frame further at every reading; the pacing thread reads it
    // once a frame, after queueing the frame before.
    std::atomic<std::uint32_t> readings{0};
    // The counter is atomic because the pacing thread advances it while the test polls it. With a
    // Delay of 50 each reading is one frame on, so three readings mean that frames have been
    // queued.
    view->TickCount = [&readings] { return 50 * readings++; };
    view->Delay = 50;
    view->Picture = Solid(64, 48, Qt::red);
    view->Start();
    // HoldUntil waits without handling events, where qWaitFor would run them and draw the queued
    // frames.
    ASSERT_TRUE(test::HoldUntil([&] { return readings >= 3; })) << "frames wait in the event queue, none drawn";
    view->Stop();
    EXPECT_FALSE(view->Busy());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(completed, 1) << "a stopped transition raises nothing";
    EXPECT_TRUE(view->Shown() == green) << "it stops where it stood: before its first frame";

    view->Style = 0;
    view->Start();
    EXPECT_TRUE(view->Shown() == view->Picture) << "style 0 replaces at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 2; }, 1000));

    // Every frame late: the clock has passed the whole transition at the first tick.
    readings = 0;
    view->TickCount = [&readings] { return readings++ == 0 ? 0u : 60'000u; };
    view->Style = 5;
    view->Picture = Solid(64, 48, Qt::blue);
    view->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 3; }, 5000)) << "it jumps to its last frame and completes";
    EXPECT_TRUE(view->Shown() == view->Picture);
    EXPECT_EQ(readings.load(), 2u) << "one tick was enough";

    readings = 0;
    view->TickCount = [&readings] { return 50 * readings++; };
    view->Picture = Solid(64, 48, Qt::yellow);
    view->Start();
    ASSERT_TRUE(test::HoldUntil([&] { return readings >= 3; }));
    // The view is held by pointer for this step. Its callbacks refer to local variables of the
    // test, so neither the pacing thread nor a queued frame may call them once it is destroyed.
    view.reset();  // gone while running, with frames queued: nothing more arrives
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(completed, 3);

    TPicShow cleared;
    cleared.Picture = Solid(8, 8, Qt::white);
    cleared.Clear();
    EXPECT_TRUE(cleared.Shown().isNull());
}

QByteArray EncodeJpeg(const QImage& image, int quality, bool progressive = false)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return jpeg;
}

// The JPEG with an Exif orientation tag inserted after its start marker.
QByteArray WithOrientation(QByteArray jpeg, std::uint16_t orientation)
{
    const char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                         static_cast<char>(orientation), 0, 0, 0, 0, 0, 0, 0};
    // The length is given because the text ends in two zero bytes, which a plain C string would
    // lose.
    QByteArray segment("Exif\0\0", 6);
    segment.append(tiff, sizeof tiff);
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment's length counts its own two bytes and is stored high byte first: 6 + 26 + 2 =
    // 34, so 00 22.
    const int length = static_cast<int>(segment.size()) + 2;
    app1.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(segment);
    jpeg.insert(2, app1);
    return jpeg;
}

std::span<const std::uint8_t> Bytes(const QByteArray& data)
{
    // A view without a copy: the array must stay alive and unchanged while the span is used.
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// DecodeJpeg asks through this function how large the picture is needed; returning the natural
// size asks for all of it.
QSize WholePicture(QSize natural) { return natural; }

// 120x80, white with a black band along its left edge.
QImage BandOnTheLeft()
{
    QImage picture = Solid(120, 80, Qt::white);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 20; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

TEST(Jpeg, ExifOrientationTurnsThePictureUpright)
{
    const QByteArray plain = EncodeJpeg(BandOnTheLeft(), 95);
    // The tag decides where the band ends up: 3 moves it to columns 100 to 119, 6 turns the
    // picture clockwise and brings it to rows 0 to 19, 8 to rows 100 to 119. For 6 and 8 width and
    // height change places. 9 lies outside 1 to 8 and counts as 1.
    const struct {
        const char* Name;
        QByteArray Jpeg;
        int Orientation;
        QSize Size;
        QPoint InTheBand, OutsideIt;
    } cases[] = {
        {"no Exif segment", plain, 1, {120, 80}, {5, 40}, {110, 40}},
        {"1, as stored", WithOrientation(plain, 1), 1, {120, 80}, {5, 40}, {110, 40}},
        {"3, upside down", WithOrientation(plain, 3), 3, {120, 80}, {115, 40}, {10, 40}},
        {"6, a camera's portrait: the left band on top", WithOrientation(plain, 6), 6, {80, 120}, {40, 5}, {40, 110}},
        {"8, the left band at the bottom", WithOrientation(plain, 8), 8, {80, 120}, {40, 115}, {40, 10}},
        {"9 is no orientation", WithOrientation(plain, 9), 1, {120, 80}, {5, 40}, {110, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(JpegOrientation(Bytes(c.Jpeg)), c.Orientation);
        const QImage decoded = DecodeJpeg(Bytes(c.Jpeg), WholePicture);
        ASSERT_EQ(decoded.size(), c.Size);
        EXPECT_LT(qRed(decoded.pixel(c.InTheBand)), 60);
        EXPECT_GT(qRed(decoded.pixel(c.OutsideIt)), 200);
    }
}

TEST(Jpeg, DctScalingDecodesAtTheSmallestScaleThatCoversTheTarget)
{
    const QByteArray big = EncodeJpeg(Positions(4000, 3000), 90);
    // The scales are fractions of 4000x3000, and the smallest one that covers the target on both
    // sides wins. For 1920x1080, 3/8 would give 1500 columns, too few, so 1/2 is taken.
    const struct {
        QSize Target, Decoded;
    } cases[] = {
        {{480, 360}, {500, 375}},     // 1/8
        {{501, 375}, {1000, 750}},    // 1/4: 1/8 is a column short
        {{1920, 1080}, {2000, 1500}}, // 1/2
        {{3000, 2000}, {3000, 2250}}, // 3/4
        {{4000, 3000}, {4000, 3000}}, // whole
        {{8000, 6000}, {4000, 3000}}, // never enlarged
    };
    for (const auto& c : cases) {
        const QImage decoded = DecodeJpeg(Bytes(big), [&c](QSize) { return c.Target; });
        EXPECT_EQ(decoded.size(), c.Decoded) << "target " << c.Target.width() << "x" << c.Target.height();
    }
}

TEST(Jpeg, CmykPicturesDecodeToRgb)
{
    Magick::InitializeMagick(nullptr);
    Magick::Image cmyk(Magick::Geometry(40, 30), Magick::Color("red"));
    cmyk.colorSpace(Magick::CMYKColorspace);
    cmyk.magick("JPEG");
    Magick::Blob blob;
    cmyk.write(&blob);
    const QImage decoded = DecodeJpeg({static_cast<const std::uint8_t*>(blob.data()), blob.length()}, WholePicture);
    ASSERT_EQ(decoded.size(), QSize(40, 30));
    // Red has no cyan but full magenta and yellow; ink values taken the wrong way round would not
    // come back as high red with low green.
    EXPECT_GT(qRed(decoded.pixel(20, 15)), 200);
    EXPECT_LT(qGreen(decoded.pixel(20, 15)), 60);
}

TEST(Jpeg, ProgressivePicturesDecode)
{
    const QByteArray progressive = EncodeJpeg(BandOnTheLeft(), 95, true);
    // Makes sure that the encoder honoured the flag; with a baseline file the test would pass
    // without reaching the progressive case.
    ASSERT_TRUE(progressive.contains(QByteArray("\xFF\xC2", 2))) << "a progressive frame header";
    const QImage decoded = DecodeJpeg(Bytes(progressive), WholePicture);
    ASSERT_EQ(decoded.size(), QSize(120, 80));
    EXPECT_LT(qRed(decoded.pixel(5, 40)), 60);
    EXPECT_GT(qRed(decoded.pixel(110, 40)), 200);
}

TEST(Jpeg, DataThatIsNoReadableJpegDecodesToANullImage)
{
    const struct {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"text", QByteArray("not a jpeg")},
        {"nothing", QByteArray()},
        {"a start marker alone", QByteArray("\xFF\xD8", 2)},
        {"cut before its frame header", EncodeJpeg(BandOnTheLeft(), 95).left(100)},
    };
    for (const auto& c : cases) EXPECT_TRUE(DecodeJpeg(Bytes(c.Data), WholePicture).isNull()) << c.Name;
}

TEST(Resample, ExactSizesAndFlatColoursStayFlat)
{
    const QImage grey = Solid(4000, 3000, QColor(90, 120, 200));
    // The sizes cover shrinking, a single pixel, no change and a stretch that is wider but
    // flatter. The last pixel is checked because weights that do not add up to one at the edge
    // would change its colour.
    for (const QSize size : {QSize(1440, 1080), QSize(1, 1), QSize(4000, 3000), QSize(5000, 100)}) {
        const QImage out = ResamplePicture(grey, size);
        ASSERT_EQ(out.size(), size);
        EXPECT_EQ(out.pixel(size.width() - 1, size.height() - 1), qRgb(90, 120, 200));
    }
    // Red runs from 0 to 255 along the row. Pixel 256 of 512 has its centre at source position
    // 256.5 / 2 - 0.5 = 127.75, hence 128 give or take 1, and the ends keep the outermost values.
    const QImage ramp = Positions(256, 1);
    const QImage doubled = ResamplePicture(ramp, QSize(512, 1));
    EXPECT_EQ(qRed(doubled.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(doubled.pixel(511, 0)), 255);
    EXPECT_NEAR(qRed(doubled.pixel(256, 0)), 128, 1);
    EXPECT_TRUE(ResamplePicture(ramp, QSize(0, 5)).isNull());
}

}  // namespace
}  // namespace show
