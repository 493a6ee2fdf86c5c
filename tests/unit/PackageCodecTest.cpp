// The package stream's elements and the layout of every field.
#include <gtest/gtest.h>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using test::AsBytes;
using test::FullPackage;
using test::TFullPackageOptions;
using test::TStreamBuilder;
using test::TTestItem;

// Gives each byte as two uppercase hex digits with a space between bytes, so a failed comparison
// prints readable layouts: the bytes 0x9E 0x9D become "9E 9D". Empty input gives an empty string.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Without this cast a char of 0x80 or more is negative where char is signed, and b >> 4
        // would index in front of the digit table.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(PackageCodec, WritesComplementedIntegersAndStrings)
{
    // An integer is stored with every bit inverted, lowest byte first: 300 is 0x0000012C, its
    // complement 0xFFFFFED3, hence D3 FE FF FF.
    struct {
        std::uint32_t Value;
        const char* Bytes;
    } ints[] = {{0xFFEEFFEE, "11 00 11 00"}, {0x10001, "FE FF FE FF"}, {0, "FF FF FF FF"}, {300, "D3 FE FF FF"}};
    for (const auto& c : ints) {
        TComplementedWriter writer;
        writer.WriteInt(c.Value);
        EXPECT_EQ(Hex(writer.Bytes()), c.Bytes) << c.Value;
        TMemorySource source(AsBytes(writer.Bytes()));
        TComplementedReader reader(source);
        std::uint32_t back = 0;
        ASSERT_TRUE(reader.ReadInt(back));
        EXPECT_EQ(back, c.Value);
    }
    // In a string only the characters are inverted; the length in front is a plain little-endian
    // integer. For "abc" that is 03 00 00 00, then 'a' (0x61) as 9E, 'b' as 9D and 'c' as 9C.
    struct {
        std::string Text;
        const char* Bytes;
    } strings[] = {{"", "00 00 00 00"}, {"abc", "03 00 00 00 9E 9D 9C"}};
    for (const auto& c : strings) {
        TComplementedWriter writer;
        writer.WriteString(c.Text);
        EXPECT_EQ(Hex(writer.Bytes()), c.Bytes) << c.Text;
    }
}

TEST(PackageCodec, StringEndsAtZeroAndLongLengthsAreCutButConsumed)
{
    // In the first case the inverted bytes 9E FF 9C are 'a', zero and 'c', so the text ends after
    // 'a'. The other two exceed the 255 characters that are kept; in the last the zero sits at
    // index 260, beyond the cut.
    struct {
        const char* Name;
        std::string Stored;
        std::string Expected;
    } cases[] = {
        {"zero inside", TStreamBuilder().Plain(3).Raw("\x9E\xFF\x9C").Bytes, "a"},
        {"300 bytes", TStreamBuilder().Str(std::string(300, 'x')).Bytes, std::string(255, 'x')},
        {"zero after 255", TStreamBuilder().Str(std::string(260, 'y') + '\0' + "z").Bytes, std::string(255, 'y')},
    };
    for (const auto& c : cases) {
        // The integer 7 behind the string marks where the next field begins. A reader that stopped
        // at the zero or at the 255th character would take leftover characters for this integer.
        const std::string bytes = c.Stored + TStreamBuilder().Int(7).Bytes;
        TMemorySource source(AsBytes(bytes));
        TComplementedReader reader(source);
        std::string text;
        std::int32_t next = 0;
        ASSERT_TRUE(reader.ReadString(text)) << c.Name;
        EXPECT_EQ(text, c.Expected) << c.Name;
        ASSERT_TRUE(reader.ReadInt(next)) << c.Name;
        EXPECT_EQ(next, 7) << c.Name << ": the next field starts after all stored bytes";
    }
}

TEST(PackageCodec, ReadsPastTheEndFailAndStayFailed)
{
    const std::string bytes = TStreamBuilder().Plain(1000).Raw("abc").Bytes;  // a length far above what follows
    TMemorySource source(AsBytes(bytes));
    TComplementedReader reader(source);
    // A value set beforehand shows that a failed read leaves the caller's string as it was.
    std::string text = "kept";
    EXPECT_FALSE(reader.ReadString(text));
    EXPECT_EQ(text, "kept");
    std::uint32_t value = 0;
    EXPECT_FALSE(reader.ReadInt(value));
    EXPECT_TRUE(reader.Failed());
}

// The built package fills plain fields from their own numbers, such as "f3" for the title in field
// 3 and 8 for DisableMouse in field 8. A reader that skips or swaps fields thus gets a neighbour's
// number.
TEST(PackageCodec, EveryFieldIsReadFromItsPlaceAndWrittenBackByteForByte)
{
    TFullPackageOptions options;
    // The first number of a test item is its Kind, which TItemRecord holds in fourth place. The
    // negative positions avoid -1, which makes loading look for the named file on disk; these
    // files do not exist, so the items would be dropped.
    options.Media = {{1, "pic", "a.jpg", ".jpg", 100, 20, 640, 480, 9}, {3, "vid", "clip.avi", ".avi", -2, 0, 0, 0, -7}};
    options.Music = {{0, "", "song.mp3", ".mp3", -5, 0, 0, 0, 0}};
    const std::string bytes = FullPackage(options);

    TSingleFile package;
    TMemorySource source(AsBytes(bytes));
    ASSERT_TRUE(package.LoadFrom(source));
    EXPECT_FALSE(package.IsCutShort());
    EXPECT_EQ(package.Version, 0x10001u);
    EXPECT_EQ(package.Title, "f3");
    EXPECT_EQ(package.EMail, "f7");
    EXPECT_EQ(package.DisableMouse, 8);
    EXPECT_EQ(package.CaptionLocation, 10);
    EXPECT_EQ(package.CaptionFont.Name, "f11");
    EXPECT_EQ(package.CaptionFont.Color, 0x00112233);
    EXPECT_EQ(package.CaptionFont.Charset, 2);
    EXPECT_EQ(package.CaptionFont.Size, 11);
    EXPECT_EQ(package.CaptionFont.Style, FontBold | FontItalic | FontUnderline | FontStrikeOut);
    EXPECT_EQ(package.MediaPlayOrder, 12);
    EXPECT_EQ(package.ImageInterval, 13);
    EXPECT_EQ(package.FlashAllowMouse, 23);
    EXPECT_EQ(package.MusicInterval, 25);
    EXPECT_EQ(package.BackgroundSolidColor, 29);
    EXPECT_EQ(package.Reserved1, 30);
    EXPECT_EQ(package.GradientDirection, 33);
    EXPECT_EQ(package.BackgroundImage, "f34");
    EXPECT_EQ(package.BackgroundImageMode, 37);
    EXPECT_EQ(package.Reserved2, 38);
    EXPECT_EQ(package.TransitionOrder, 39);
    TTransitionStyles styles{};
    ASSERT_EQ(package.GetTransitions(styles), 3);
    EXPECT_EQ(styles[0], 3);
    EXPECT_EQ(styles[2], 127);
    EXPECT_EQ(package.Note, "f42");
    EXPECT_EQ(package.LogoImage, "f43");
    EXPECT_EQ(package.Reserved6, "f47");
    EXPECT_EQ(package.ShowOptionTab, 49);
    EXPECT_EQ(package.ShowLogo, 50);
    EXPECT_EQ(package.Reserved13, 56);
    EXPECT_EQ(package.LogoImageSize, 57);
    EXPECT_EQ(package.LogoImagePosition, 58);
    EXPECT_EQ(package.Reserved14, "f59");
    EXPECT_EQ(package.Reserved16, 61);
    EXPECT_EQ(package.Reserved17, 62);
    EXPECT_EQ(package.Reserved18, 63);
    ASSERT_EQ(package.MediaList.Count(), 2);
    TItemRecord item;
    package.MediaList.Get(0, item);
    EXPECT_EQ(item, (TItemRecord{"pic", "a.jpg", ".jpg", 1, 100, 20, 640, 480, 9}));
    package.MusicList.Get(0, item);
    EXPECT_EQ(item, (TItemRecord{"", "song.mp3", ".mp3", 0, -5, 0, 0, 0, 0}));

    // Saving covers the fields without a check of their own. It cannot stand alone: two fields
    // swapped alike in reading and writing would still come back byte for byte, and only the
    // values checked above reveal that.
    EXPECT_EQ(Hex(package.SaveToBytes()), Hex(bytes));
}

// The expected stream is spelled out field by field, because a new object holds reset values and
// not the field numbers that FullPackage writes. Int inverts its argument as the writer does, so a
// -1 is passed as 0xFFFFFFFF and lands as four zero bytes.
TEST(PackageCodec, ResetValuesAreWrittenAsTheFormatGivesThem)
{
    TStreamBuilder expected;
    expected.Int(0xFFEEFFEE).Int(0x10001);
    for (int i = 0; i < 5; ++i) expected.Str("");
    expected.Int(0).Int(0).Int(0);                                          // mouse, keys, caption location
    expected.Str("MS Sans Serif").Int(0x80000008).Int(1).Int(8).Int(0);     // the default font
    expected.Int(0).Int(15).Int(0).Int(0).Int(0);                           // order, interval 15, fit, tile, random
    for (int i = 0; i < 7; ++i) expected.Int(0);                            // movie and flash settings
    expected.Int(0).Int(5).Int(0).Int(0);                                   // music order, interval 5, one, mute
    expected.Int(0).Int(0).Int(0).Int(0xFFFFFF).Int(0).Int(0);              // background style .. gradient direction
    expected.Str("").Int(0).Int(0).Int(1).Int(40).Int(0).Int(0);            // picture, its mode 1, Reserved2 40, transitions
    expected.Str("").Str("");                                               // note, logo
    for (int i = 0; i < 4; ++i) expected.Str("");                           // Reserved3..6
    for (int i = 0; i < 9; ++i) expected.Int(0);                            // Reserved7 .. Reserved13
    expected.Int(0).Int(0xFFFFFFFF).Str("").Int(0).Int(0).Int(0xFFFFFFFF);  // logo size, position -1 .. Reserved17 -1
    expected.Int(0).Int(0).Int(0);                                          // Reserved18, two empty lists
    TSingleFile package;
    EXPECT_EQ(Hex(package.SaveToBytes()), Hex(expected.Bytes));
}

TEST(PackageCodec, OlderVersionHasNoExtensionsAndIsSavedInTheCurrentForm)
{
    // Both versions are below 0x10001, from which on items carry an extension and the fields end
    // with Reserved18.
    for (const std::uint32_t version : {0x10000u, 0x1u}) {
        TFullPackageOptions options;
        options.Version = version;
        // The extension is worked out from the file name, and only from the part after the last
        // separator, be it a backslash or a slash. The dots in "media.d" and "a.b" belong to
        // folders, so the second and third items get an empty extension.
        options.Media = {{1, "", "C:\\shows\\clip.avi", "", 5, 1, 0, 0, 0},
                         {1, "", "C:\\media.d\\clip", "", 6, 1, 0, 0, 0},
                         {1, "", "dir/a.b/noext", "", 7, 1, 0, 0, 0}};
        TSingleFile package;
        const std::string bytes = FullPackage(options);
        TMemorySource source(AsBytes(bytes));
        ASSERT_TRUE(package.LoadFrom(source));
        EXPECT_FALSE(package.IsCutShort());
        EXPECT_EQ(package.Reserved18, 0) << "no Reserved18 before 0x10001";
        const char* extensions[] = {".avi", "", ""};
        for (int i = 0; i < 3; ++i) {
            TItemRecord item;
            package.MediaList.Get(i, item);
            EXPECT_EQ(item.Extension, extensions[i]) << item.FileName;
        }

        // Saving writes version 0x10001 although an older one was loaded, so the expected bytes
        // come from the same options with that version and with the extension that loading worked
        // out for the first item.
        TFullPackageOptions current = options;
        current.Version = 0x10001;
        current.Media[0].Extension = ".avi";
        std::string expected = FullPackage(current);
        // Reserved18 was not read, so it keeps its reset value 0.
        const std::size_t reserved18 = test::OffsetAfterField(current, 62);
        // Field 63 starts where field 62 ends. An integer takes four bytes, so the replacement
        // moves nothing behind it.
        expected.replace(reserved18, 4, TStreamBuilder().Int(0).Bytes);
        EXPECT_EQ(Hex(package.SaveToBytes()), Hex(expected));
    }
}

// A version of 0xFFFFFFFF is read with the layout of 0x10001. Reserved18 and the item's width come
// out right only if the reader takes both the extra field and the stored extension; missing either
// would shift what follows.
TEST(PackageCodec, AllOnesVersionCountsAsCurrent)
{
    TFullPackageOptions options;
    options.Version = 0xFFFFFFFF;
    options.Media = {{2, "c", "m.swf", ".swf", 0, 1, 550, 400, 0}};
    TSingleFile package;
    const std::string bytes = FullPackage(options);
    TMemorySource source(AsBytes(bytes));
    ASSERT_TRUE(package.LoadFrom(source));
    EXPECT_FALSE(package.IsCutShort());
    EXPECT_EQ(package.Reserved18, 63);
    TItemRecord item;
    package.MediaList.Get(0, item);
    EXPECT_EQ(item.Extension, ".swf");
    EXPECT_EQ(item.Width, 550);
}

TEST(PackageCodec, ByteFieldsKeepTheLowEightBitsAndStyleBitsTheLowFour)
{
    // field number, stored value, expected byte
    std::string bytes = FullPackage();
    // Overwrites the integer field that follows fieldBefore, so storeAt(7, ...) changes field 8.
    // Old and new value both take four bytes, which keeps the offsets of the other fields valid
    // between calls.
    const auto storeAt = [&](int fieldBefore, std::uint32_t value) {
        bytes.replace(test::OffsetAfterField({}, fieldBefore), 4, TStreamBuilder().Int(value).Bytes);
    };
    storeAt(7, 256);   // DisableMouse
    storeAt(12, 300);  // ImageInterval is 32-bit
    storeAt(13, 0x1FF);  // ImageEnlargeFit
    TSingleFile package;
    TMemorySource source(AsBytes(bytes));
    ASSERT_TRUE(package.LoadFrom(source));
    // 256 is 0x100, whose low byte is 0, and 0x1FF keeps 0xFF. The interval is a full 32-bit
    // field, so 300 passes unchanged.
    EXPECT_EQ(package.DisableMouse, 0);
    EXPECT_EQ(package.ImageInterval, 300);
    EXPECT_EQ(package.ImageEnlargeFit, 0xFF);

    // Of the style only bits 0 to 3 count: 0x10 has none of them and gives 0, 0x15 is binary 10101
    // and gives 5.
    for (const auto& [stored, style] : {std::pair{0x0Fu, 0x0F}, std::pair{0x10u, 0}, std::pair{0x15u, 5}}) {
        TFullPackageOptions options;
        options.FontStyle = stored;
        TSingleFile fresh;
        const std::string fontBytes = FullPackage(options);
        TMemorySource fontSource(AsBytes(fontBytes));
        ASSERT_TRUE(fresh.LoadFrom(fontSource));
        EXPECT_EQ(fresh.CaptionFont.Style, style) << stored;
    }
}

TEST(PackageCodec, WrongSignatureStopsAfterIt)
{
    TStreamBuilder bytes;
    // Stored raw, the signature 0xFFEEFFEE is inverted on reading and becomes 0x00110011. A
    // complete package follows it, so the empty title below shows that loading stopped at the
    // signature and not for lack of bytes.
    bytes.Plain(0xFFEEFFEE).Raw(FullPackage().substr(4));  // stored uncomplemented
    TSingleFile package;
    TMemorySource source(AsBytes(bytes.Bytes));
    EXPECT_FALSE(package.LoadFrom(source));
    EXPECT_EQ(package.Signature, 0x00110011u);
    EXPECT_EQ(package.Title, "");
    EXPECT_EQ(package.ImageInterval, 15);
    EXPECT_EQ(source.Consumed(), 4u);
}

TEST(PackageCodec, TransitionCounts)
{
    // Stored is the count in the stream, Entries the number of integers really behind it. With 300
    // all entries are consumed but 256 are kept; -5 is kept as the count although no entry is
    // read.
    struct {
        std::int32_t Stored;
        std::size_t Entries;
        std::int32_t Kept;
    } cases[] = {{0, 0, 0}, {-5, 0, -5}, {2, 2, 2}, {256, 256, 256}, {300, 300, 256}};
    for (const auto& c : cases) {
        TFullPackageOptions options;
        options.Transitions.clear();
        // Entry i holds i + 1000, so the last one kept out of 300 must be 1255, at index 255.
        for (std::size_t i = 0; i < c.Entries; ++i) options.Transitions.push_back(static_cast<std::int32_t>(i + 1000));
        std::string bytes = FullPackage(options);
        // Overwrite the count with the stored value (the entries follow as built).
        bytes.replace(test::OffsetAfterField(options, 39), 4, TStreamBuilder().Int(static_cast<std::uint32_t>(c.Stored)).Bytes);
        TSingleFile package;
        TMemorySource source(AsBytes(bytes));
        ASSERT_TRUE(package.LoadFrom(source));
        EXPECT_FALSE(package.IsCutShort()) << c.Stored;
        EXPECT_EQ(package.Note, "f42") << c.Stored << ": the fields after the entries are read from their place";
        TTransitionStyles styles;
        styles.fill(-1);
        EXPECT_EQ(package.GetTransitions(styles), c.Kept);
        EXPECT_EQ(styles[0], c.Kept > 0 ? 1000 : -1) << "nothing copied for a count of 0 or less";
        if (c.Kept == 256) {
            EXPECT_EQ(styles[255], 1255);
        }
    }
}

TEST(PackageCodec, LoadAppendsToTheLists)
{
    TFullPackageOptions options;
    options.Media = {{1, "", "a.jpg", ".jpg", 0, 1, 0, 0, 0}};
    const std::string bytes = FullPackage(options);
    TSingleFile package;
    // Loading adds to the lists and does not empty them first, so one item loaded twice gives two.
    for (int i = 0; i < 2; ++i) {
        TMemorySource source(AsBytes(bytes));
        ASSERT_TRUE(package.LoadFrom(source));
    }
    EXPECT_EQ(package.MediaList.Count(), 2);
}

}  // namespace
}  // namespace show
