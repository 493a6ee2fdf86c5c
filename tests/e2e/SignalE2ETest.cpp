// The player asked to end by a signal, on the suite's X server: SIGTERM, SIGINT
// and SIGHUP end the show as Esc does (cursor back, private folder gone); after
// SIGKILL, which no program can answer, the next start removes what the killed
// run left, and only that.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "tests/e2e/E2EHarness.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::MouseLocation;
using test::WaitForExit;

// The helpers work in SuiteFolder, which outlives a single test, while Folder holds the files of
// the running one. A test must therefore clear away the showplayer- folders it made, or the first
// test's demand for an empty list fails.
class PlayerSignals : public test::TEndToEndTest {
protected:
    static std::vector<std::string> PrivateFolders()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SuiteFolder->Path()))
            if (entry.path().filename().string().starts_with("showplayer-")) names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to let two lists be compared as
        // wholes.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A folder named like a private one, with a lock file, in the suite's temporary folder.
    static std::string MakeFolder(const std::string& name)
    {
        const std::string path = (SuiteFolder->Path() / name).string();
        fs::create_directory(path);
        test::WriteBytes(path + "/.lock", "");
        return path;
    }

    const test::TJson Black = {{"BackgroundStyle", 0}};
};

TEST_F(PlayerSignals, EndTheShowAsEscDoesAndRemoveThePrivateFolder)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        // A folder left over from an earlier round or test would spoil the count of one below, so
        // the test stops here.
        ASSERT_EQ(PrivateFolders(), std::vector<std::string>{});
        const pid_t show = StartShow(Black, {300, 200});
        EXPECT_EQ(PrivateFolders().size(), 1u) << "signal " << signalNumber << ": the run's folder";
        // The show started with the cursor at (300, 200). Seeing it elsewhere first is what makes
        // the last check of the round prove a return and not a cursor that never moved.
        EXPECT_EQ(MouseLocation(), QPoint(1023, 767)) << "the cursor is parked";
        ::kill(show, signalNumber);
        int exitCode = -1;
        EXPECT_TRUE(WaitForExit(show, 10s, &exitCode)) << "signal " << signalNumber;
        EXPECT_EQ(exitCode, 0) << "signal " << signalNumber << ": a normal end, not death by the signal";
        EXPECT_EQ(PrivateFolders(), std::vector<std::string>{}) << "signal " << signalNumber;
        EXPECT_EQ(MouseLocation(), QPoint(300, 200)) << "signal " << signalNumber << ": the cursor is back";
    }
}

TEST_F(PlayerSignals, AStartRemovesOnlyTheFoldersOfRunsThatWereKilled)
{
    const pid_t killed = StartShow(Black);
    const std::vector<std::string> leftBehind = PrivateFolders();
    // Besides checking the run's folder, this guards leftBehind[0] further down.
    ASSERT_EQ(leftBehind.size(), 1u);
    ::kill(killed, SIGKILL);
    WaitForExit(killed, 10s);
    ASSERT_EQ(PrivateFolders(), leftBehind) << "nothing runs on SIGKILL: the folder stays for now";

    // A run still going holds its lock; a folder without a lock file may be a
    // run just starting; a link is never followed; another user's folder is theirs.
    const std::string held = MakeFolder("showplayer-held01");
    // A flock lock belongs to the open file description, so this process holds it until heldLock
    // is closed, and a player opening the file anew finds it taken. O_CLOEXEC keeps the descriptor
    // out of the programs started below, which would otherwise share the lock.
    const int heldLock = ::open((held + "/.lock").c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open gives -1, on which flock fails too, so this one check covers both calls.
    ASSERT_EQ(::flock(heldLock, LOCK_EX), 0);
    const std::string starting = (SuiteFolder->Path() / "showplayer-start1").string();
    fs::create_directory(starting);
    const std::string linkTarget = Folder.File("target");
    fs::create_directory(linkTarget);
    // With a free lock file inside, the target looks just like a killed run's folder to anyone who
    // follows the link.
    test::WriteBytes(linkTarget + "/.lock", "");
    test::WriteBytes(linkTarget + "/keep", "kept");
    fs::create_directory_symlink(linkTarget, SuiteFolder->Path() / "showplayer-link01");
    const bool root = ::geteuid() == 0;
    const std::string foreign = MakeFolder("showplayer-other1");
    // Only root can give a folder away. Without root it stays the test's own, with a free lock,
    // and counts as one more killed run's folder that the next start removes.
    if (root) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    const pid_t next = StartShow(Black);
    std::vector<std::string> expected = {"showplayer-held01", "showplayer-link01", "showplayer-start1"};
    if (root) expected.push_back("showplayer-other1");
    const std::vector<std::string> now = PrivateFolders();
    EXPECT_EQ(std::count(now.begin(), now.end(), leftBehind[0]), 0) << "the killed run's folder is gone";
    for (const std::string& name : expected)
        EXPECT_EQ(std::count(now.begin(), now.end(), name), 1) << name << " stays";
    // As root that makes 4 + 1 = 5 folders, otherwise 3 + 1 = 4; a surviving folder that is not
    // expected shows up as one too many.
    EXPECT_EQ(now.size(), expected.size() + 1) << "and the new run's own folder";
    EXPECT_EQ(test::ReadBytes(linkTarget + "/keep"), "kept");

    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(next, 10s));
    ::close(heldLock);
    // For the symbolic link remove_all deletes the link alone, not its target.
    for (const std::string& name : expected) fs::remove_all(SuiteFolder->Path() / name);
    if (!root) fs::remove_all(foreign);
}

TEST_F(PlayerSignals, CancelTheOptionsDialogAndChangeNothing)
{
    const std::string manifest = Folder.File("options.json");
    test::WriteBytes(manifest, Black.dump());
    const std::string show = Folder.File("options-show");
    test::RunCommand({SHOWPACK_PATH, "build", manifest, "-o", show, "--player", SHOWPLAYER_PATH});
    const std::string before = test::ReadBytes(show);
    // Two failed reads would both be empty and compare equal at the end, so an empty show stops
    // the test.
    ASSERT_FALSE(before.empty());
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t dialog = test::Spawn({SHOWOPTIONS_PATH, show});
        // Passed to kill, -1 would signal every process the user may reach, so the test must not
        // go on without a real process number.
        ASSERT_GT(dialog, 0);
        bool shown = false;
        // Up to 250 waits of 20 ms, about five seconds plus xdotool's own time. The signal has to
        // meet an open dialog, not a program still starting up.
        for (int i = 0; i < 250 && !shown; ++i) {
            shown = !test::Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(dialog)}).empty();
            if (!shown) std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(shown) << "signal " << signalNumber;
        ::kill(dialog, signalNumber);
        int exitCode = -1;
        EXPECT_TRUE(WaitForExit(dialog, 10s, &exitCode)) << "signal " << signalNumber;
        // The player's test asks for exactly 0, this one for any code below 128: death by a signal
        // is usually reported as 128 plus its number, 143 for SIGTERM.
        EXPECT_LT(exitCode, 128) << "signal " << signalNumber << ": a normal end, not death by the signal";
    }
    // EXPECT_TRUE over a plain comparison keeps a failure from printing both files' bytes.
    EXPECT_TRUE(test::ReadBytes(show) == before);
    std::vector<std::string> hidden;
    // The show lies in this folder, so a dot-named working file left beside it by any of the three
    // rounds is found here.
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().filename().string());
    EXPECT_EQ(hidden, std::vector<std::string>{});
}

}  // namespace
}  // namespace show
