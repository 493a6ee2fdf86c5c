// The painted background: gradient bands, solid colour, and pictures from the
// package (embedded and read in place, by path, fitted, stretched, tiled).
#include <gtest/gtest.h>

#include <Magick++.h>
#include <QColor>
#include <QImage>

#include "package/ScreenSaverFile.h"
#include "player/Background.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

// Paints small packages through PaintBackground and compares single pixels with colours worked out
// by hand. Gradient and solid cases pass empty sources, since they need no picture. The picture
// cases share a fixture that stores one green PNG twice, as a file in a temporary folder and
// behind filler bytes in a container, so the same picture can be reached by path or as an embedded
// range. Colours are compared without their alpha byte.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
// qRgb sets the alpha byte to 255, so it is masked off here as in Pixel; otherwise equal colours
// would compare unequal.
QRgb Grey(int v) { return qRgb(v, v, v) & 0xFFFFFF; }

TEST(Background, GradientBandsOn1024Pixels)
{
    TSingleFile package;
    package.BackgroundStyle = BackgroundGradient;  // white to black, left to right: the defaults
    // White to black has 255 steps and the image has 1024 columns, so the steps, not the pixels,
    // limit the number of bands.
    const QImage image = PaintBackground(package, 1024, 8, {});
    EXPECT_EQ(Pixel(image, 0, 0), Grey(254)) << "the first band is one step from white";
    EXPECT_EQ(Pixel(image, 3, 7), Grey(254));
    EXPECT_NE(Pixel(image, 4, 0), Grey(254));
    // Columns 1019 to 1023 are black and 1018 is not, which fixes the last band at five pixels.
    // The loop below checks a width only when the value changes, so it never checks this band
    // itself.
    EXPECT_EQ(Pixel(image, 1019, 0), Grey(0));
    EXPECT_EQ(Pixel(image, 1023, 7), Grey(0));
    EXPECT_NE(Pixel(image, 1018, 0), Grey(0));
    // 255 bands of 4 or 5 pixels, each one step darker than the last.
    int bands = 1, width = 1, previous = qRed(image.pixel(0, 0));
    for (int x = 1; x < 1024; ++x) {
        const int value = qRed(image.pixel(x, 0));
        if (value == previous) {
            ++width;
            continue;
        }
        // 255 bands of 4 pixels cover 1020 columns. The 4 columns left over make four bands one
        // pixel wider.
        EXPECT_TRUE(width == 4 || width == 5) << "band ending at " << x;
        EXPECT_EQ(value, previous - 1);
        ++bands;
        width = 1;
        previous = value;
    }
    // The values run from 254 down to 0. Pure white, the start colour, has no band of its own.
    EXPECT_EQ(bands, 255);
}

TEST(Background, OnePixelBandsInEveryDirection)
{
    // The side along the gradient is 100 pixels long in each case, so a band is exactly one pixel.
    // Reversing the direction only swaps the places of the first and last band.
    struct {
        std::uint8_t Direction;
        int Width, Height;
        // where band 1 and the last band lie
        QPoint FirstBand, LastBand;
    } cases[] = {
        {GradientTopToBottom, 4, 100, {0, 0}, {0, 99}},
        {GradientBottomToTop, 4, 100, {0, 99}, {0, 0}},
        {GradientLeftToRight, 100, 4, {0, 0}, {99, 0}},
        {GradientRightToLeft, 100, 4, {99, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        TSingleFile package;
        package.BackgroundStyle = BackgroundGradient;
        package.GradientDirection = c.Direction;
        package.GradientStartColor = 0x0000C8;  // red 200
        package.GradientEndColor = 0x640000;    // blue 100
        const QImage image = PaintBackground(package, c.Width, c.Height, {});
        // step k of 100: red 200 - 2k, blue k
        EXPECT_EQ(Pixel(image, c.FirstBand.x(), c.FirstBand.y()), qRgb(198, 0, 1) & 0xFFFFFF) << int(c.Direction);
        // At k = 100 red is 200 - 200 = 0 and blue is 100: the end colour is reached exactly,
        // while the start colour itself is not painted, as the first band is already k = 1.
        EXPECT_EQ(Pixel(image, c.LastBand.x(), c.LastBand.y()), qRgb(0, 0, 100) & 0xFFFFFF) << int(c.Direction);
        // Band 50 lies 49 pixels from band 1. Multiplying before dividing keeps this exact: 99 *
        // 49 / 99 = 49, and for a reversed gradient the offset is -49, giving pixel 50. Dividing
        // 49 by 99 first would give 0 in whole numbers.
        const QPoint band50 = c.FirstBand + (c.LastBand - c.FirstBand) * 49 / 99;
        // k = 50: red 200 - 100 = 100, blue 50.
        EXPECT_EQ(Pixel(image, band50.x(), band50.y()), qRgb(100, 0, 50) & 0xFFFFFF) << int(c.Direction);
    }
}

TEST(Background, SolidAndOutOfRangeStyles)
{
    TSingleFile package;
    EXPECT_EQ(Pixel(PaintBackground(package, 10, 10, {}), 5, 5), Grey(0)) << "defaults: black";
    package.BackgroundSolidColor = 0x336699;  // 0x00BBGGRR
    // The lowest byte is red: 0x336699 is blue 0x33, green 0x66 and red 0x99.
    EXPECT_EQ(Pixel(PaintBackground(package, 10, 10, {}), 9, 9), qRgb(0x99, 0x66, 0x33) & 0xFFFFFF);
    package.BackgroundStyle = 7;
    // The solid colour set above is still in the package, so white also proves that an unknown
    // style does not fall back to it.
    EXPECT_EQ(Pixel(PaintBackground(package, 10, 10, {}), 0, 0), Grey(255)) << "nothing painted: the new bitmap's white";
}

class BackgroundPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Twice as wide as high, so fitting it into a square must leave bars. PNG is lossless, so
        // the exact green survives saving and loading.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(0, 200, 0));
        const std::string pictureFile = Folder.File("green.png");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // missing picture.
        ASSERT_TRUE(picture.save(QString::fromStdString(pictureFile)));
        PictureBytes = test::ReadBytes(pictureFile);
        Container = Folder.File("show");
        // The filler puts the first picture byte at offset 100, the position the embedded test
        // uses.
        test::WriteBytes(Container, std::string(100, 'x') + PictureBytes);
        // The container comes first, then the folder against which relative names are resolved.
        Sources = {Container, Folder.Path().string()};
    }

    test::TTempFolder Folder;
    std::string PictureBytes;
    std::string Container;
    TMediaFolders Sources;
};

TEST_F(BackgroundPictures, EmbeddedPictureFittedOnBlack)
{
    TSingleFile package;
    package.BackgroundStyle = BackgroundPicture;
    package.BackgroundImage = "..\\..\\green.png";
    package.BackgroundImagePosition = 100;
    package.BackgroundImageSize = static_cast<std::int32_t>(PictureBytes.size());
    package.BackgroundImageMode = ImageFitted;
    // The position is an offset, so the bytes come from the container and the stored name, which
    // points out of the folder, is not followed. Fitting scales 40 by 20 by 2.5 to 100 by 50;
    // centred, it covers rows 25 to 74, so rows 10 and 90 fall in the bars.
    const QImage image = PaintBackground(package, 100, 100, Sources);
    EXPECT_EQ(Pixel(image, 50, 50), qRgb(0, 200, 0) & 0xFFFFFF);
    EXPECT_EQ(Pixel(image, 50, 10), Grey(0)) << "black bars above and below";
    EXPECT_EQ(Pixel(image, 50, 90), Grey(0));

    package.BackgroundStyle = BackgroundSolid;
    package.BackgroundSolidColor = 0x0000FF;
    // The picture fields are still filled in; the style alone decides what is painted.
    EXPECT_EQ(Pixel(PaintBackground(package, 10, 10, Sources), 1, 1), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST_F(BackgroundPictures, PicturesByPathStretchedAndTiled)
{
    TSingleFile package;
    package.BackgroundStyle = BackgroundPicture;
    package.BackgroundImage = "green.png";
    package.BackgroundImagePosition = LocationExeRelative;
    package.BackgroundImageMode = ImageStretched;
    // Row 5 would be a black bar if the picture were fitted, so green here shows that its
    // proportions were given up.
    EXPECT_EQ(Pixel(PaintBackground(package, 100, 100, Sources), 50, 5), qRgb(0, 200, 0) & 0xFFFFFF);
    package.BackgroundImage = Folder.File("green.png");
    package.BackgroundImagePosition = LocationFullPath;
    package.BackgroundImageMode = ImageTiled;
    // One 40 by 20 copy at the top left would end at column 39, row 19. Green in the far corner
    // needs repeated copies.
    EXPECT_EQ(Pixel(PaintBackground(package, 100, 100, Sources), 99, 99), qRgb(0, 200, 0) & 0xFFFFFF);
}

TEST_F(BackgroundPictures, PhotoshopPicturesAreReadThroughTheirExtension)
{
    // ImageMagick has to be initialised before its other classes are used.
    Magick::InitializeMagick(nullptr);
    Magick::Image photoshop(Magick::Geometry(30, 20), Magick::Color("red"));
    // Magick++ picks the format to write from the file name's extension.
    photoshop.write(Folder.File("red.psd"));
    TSingleFile package;
    package.BackgroundStyle = BackgroundPicture;
    package.BackgroundImage = Folder.File("red.psd");
    package.BackgroundImagePosition = LocationFullPath;
    package.BackgroundImageMode = ImageStretched;
    EXPECT_EQ(Pixel(PaintBackground(package, 60, 40, Sources), 30, 20), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST_F(BackgroundPictures, MissingOrUnreadablePicturesPaintBlack)
{
    test::WriteBytes(Folder.File("broken.png"), "not a picture");
    test::WriteBytes(Folder.File("green.xyz"), PictureBytes);
    // The last case gives a byte offset instead of a location code, so it takes the embedded route
    // and fails on its range, not on a file name.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", LocationFullPath},
        {Folder.File("none.png"), LocationFullPath},
        {Folder.File("broken.png"), LocationFullPath},
        {Folder.File("green.xyz"), LocationFullPath},  // a picture under an extension without a decoder
        {"green.png", 5000},  // an embedded range past the end
    };
    for (const auto& [name, position] : cases) {
        TSingleFile package;
        package.BackgroundStyle = BackgroundPicture;
        package.BackgroundImage = name;
        package.BackgroundImagePosition = position;
        package.BackgroundImageSize = 10;
        // Failure shows as black, unlike the white that an unknown style leaves, and no exception
        // reaches the caller.
        EXPECT_EQ(Pixel(PaintBackground(package, 10, 10, Sources), 5, 5), Grey(0)) << name;
    }
}

}  // namespace
}  // namespace show
