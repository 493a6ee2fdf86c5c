// The package object's setters, OnChange, Reset and Close.
#include <gtest/gtest.h>

#include <functional>

#include "package/ScreenSaverFile.h"

namespace show {
namespace {

TEST(PackageObject, SettersFireOnlyOnChange)
{
    using P = TScreenSaverFile;
    struct TSetter {
        const char* Name;
        // All setters are called through one signature with a 32-bit value, so a single table can
        // hold the byte-sized and the integer ones.
        std::function<void(P&, std::int32_t)> Set;
        std::int32_t ResetValue;
    };
    // Wraps a byte setter given as a member pointer; the value is narrowed here, which loses
    // nothing for the 0 and 1 used below.
    const auto byteSetter = [](void (P::*set)(std::uint8_t)) {
        return [set](P& p, std::int32_t v) { (p.*set)(static_cast<std::uint8_t>(v)); };
    };
    const auto intSetter = [](void (P::*set)(std::int32_t)) { return [set](P& p, std::int32_t v) { (p.*set)(v); }; };
    const TSetter setters[] = {
        {"DisableMouse", byteSetter(&P::SetDisableMouse), 0},
        {"DisableKeyPress", byteSetter(&P::SetDisableKeyPress), 0},
        {"CaptionLocation", byteSetter(&P::SetCaptionLocation), 0},
        {"MediaPlayOrder", byteSetter(&P::SetMediaPlayOrder), 0},
        {"ImageInterval", intSetter(&P::SetImageInterval), 15},
        {"ImageEnlargeFit", byteSetter(&P::SetImageEnlargeFit), 0},
        {"ImageTile", byteSetter(&P::SetImageTile), 0},
        {"ImageRandomPosition", byteSetter(&P::SetImageRandomPosition), 0},
        {"MovieDisplaySize", byteSetter(&P::SetMovieDisplaySize), 0},
        {"MovieRandomPosition", byteSetter(&P::SetMovieRandomPosition), 0},
        {"MovieMute", byteSetter(&P::SetMovieMute), 0},
        {"FlashDisplaySize", byteSetter(&P::SetFlashDisplaySize), 0},
        {"FlashRandomPosition", byteSetter(&P::SetFlashRandomPosition), 0},
        {"AutoFlip", byteSetter(&P::SetAutoFlip), 0},
        {"FlashAllowMouse", byteSetter(&P::SetFlashAllowMouse), 0},
        {"MusicPlayOrder", byteSetter(&P::SetMusicPlayOrder), 0},
        {"MusicInterval", intSetter(&P::SetMusicInterval), 5},
        {"MusicRandomOne", byteSetter(&P::SetMusicRandomOne), 0},
        {"MusicMute", byteSetter(&P::SetMusicMute), 0},
    };
    for (const TSetter& setter : setters) {
        TSingleFile package;
        // The saved bytes serve as a snapshot, so the loop can tell that a field was stored
        // without knowing which one.
        const std::string before = package.SaveToBytes();
        int fired = 0;
        package.OnChange = [&](TScreenSaverFile& sender) {
            EXPECT_EQ(&sender, &package);
            ++fired;
        };
        // Three calls per setter: the reset value, which must fire nothing, the value after it,
        // which fires once, and the same again, which must not fire a second time. For
        // ImageInterval these are 15, 16 and 16.
        setter.Set(package, setter.ResetValue);
        EXPECT_EQ(fired, 0) << setter.Name << ": an equal value fires nothing";
        EXPECT_EQ(package.SaveToBytes(), before) << setter.Name;
        setter.Set(package, setter.ResetValue + 1);
        EXPECT_EQ(fired, 1) << setter.Name;
        EXPECT_NE(package.SaveToBytes(), before) << setter.Name << ": the setter stores its field";
        setter.Set(package, setter.ResetValue + 1);
        EXPECT_EQ(fired, 1) << setter.Name;
    }
}

TEST(PackageObject, SetCaptionFontAlwaysFiresAndCopiesEveryAttribute)
{
    TSingleFile package;
    int fired = 0;
    package.OnChange = [&](TScreenSaverFile&) { ++fired; };
    package.SetCaptionFont(package.CaptionFont);
    // Even the font the package already has counts as a change, unlike an equal value passed to
    // the setters in the table above.
    EXPECT_EQ(fired, 1);
    const TCaptionFont font{"DejaVu Sans", 0x0000FF, 0, 24, FontBold | FontItalic};
    package.SetCaptionFont(font);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(package.CaptionFont, font);
}

TEST(PackageObject, CreateAndCloseGiveResetValues)
{
    TSingleFile package;
    EXPECT_FALSE(package.IsOpen);
    EXPECT_EQ(package.FileName, "");
    EXPECT_EQ(package.Stream, nullptr);
    EXPECT_EQ(package.ImageInterval, 15);
    EXPECT_EQ(package.CaptionFont, DefaultCaptionFont());
    EXPECT_EQ(package.CaptionFont.Name, "MS Sans Serif");

    package.Title = "changed";
    package.TransitionCount = 4;
    package.MediaList.Add();
    package.CaptionFont.Style = FontBold;
    package.Close();
    // The fields above were assigned directly, not through setters, and Close must still bring
    // each of them back.
    EXPECT_EQ(package.Title, "");
    EXPECT_EQ(package.TransitionCount, 0);
    EXPECT_EQ(package.MediaList.Count(), 0);
    EXPECT_EQ(package.CaptionFont.Style, 0);
    // These two start at -1 and not at 0, so clearing the fields to zero would not be a reset.
    EXPECT_EQ(package.LogoImagePosition, -1);
    EXPECT_EQ(package.Reserved17, -1);
}

TEST(PackageObject, SaveKeepsTheCountWithinTheList)
{
    TSingleFile package;
    package.TransitionCount = 1000;  // set directly beyond the list
    const std::string bytes = package.SaveToBytes();
    // Saving corrects the object itself, not just the bytes: the count of 1000 is cut to the 256
    // entries the list can hold. A new object saves none, so the size grows by 256 entries of four
    // bytes, 1024 in all.
    EXPECT_EQ(package.TransitionCount, 256);
    EXPECT_EQ(bytes.size(), TSingleFile().SaveToBytes().size() + 256 * 4);
}

}  // namespace
}  // namespace show
