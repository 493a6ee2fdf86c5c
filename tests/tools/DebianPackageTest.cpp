// The Debian package `make package` writes, read back with dpkg-deb: every
// program, showmaker's desktop entry and icon, and a Depends that names what
// the programs link and what the player loads at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

TEST(DebianPackage, HoldsTheProgramsTheDesktopEntryAndTheIconAndNamesWhatTheyNeed)
{
    test::TTempFolder folder;
    const test::TRunResult made = test::RunToEnd({"bash", MAKE_DEB_SCRIPT, BUILD_DIR, folder.Path().string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    std::string deb = made.Out;
    while (!deb.empty() && deb.back() == '\n') deb.pop_back();
    ASSERT_TRUE(std::filesystem::exists(deb)) << deb;

    const test::TRunResult contents = test::RunToEnd({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(contents.ExitCode, 0) << contents.Err;
    for (const char* file : {"./usr/bin/showplayer", "./usr/bin/showoptions", "./usr/bin/showpack", "./usr/bin/showmaker",
                             "./usr/bin/swfrender", "./usr/share/applications/showmaker.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/showmaker.svg"})
        EXPECT_NE(contents.Out.find(file), std::string::npos) << file;

    const test::TRunResult depends = test::RunToEnd({"dpkg-deb", "--field", deb, "Depends"});
    ASSERT_EQ(depends.ExitCode, 0) << depends.Err;
    // Linked (the toolkit, the C library) and loaded at run time (the media
    // engine, the sound server's library, the synthesizer and its font).
    for (const char* package : {"libqt6widgets6", "libc6", "libmpv2", "libpulse0", "libfluidsynth3", "timgm6mb-soundfont"})
        EXPECT_NE((", " + depends.Out).find(std::string(", ") + package), std::string::npos)
            << package << " in " << depends.Out;

    const test::TRunResult entry = test::RunToEnd({"bash", "-c", "dpkg-deb --fsys-tarfile '" + deb +
                                                                    "' | tar -xO ./usr/share/applications/showmaker.desktop"});
    EXPECT_NE(entry.Out.find("Exec=showmaker %f"), std::string::npos) << entry.Out;
    EXPECT_NE(entry.Out.find("Icon=showmaker"), std::string::npos) << entry.Out;
}

}  // namespace
}  // namespace show
