// The file replacement every writer of shows and package files goes through:
// what the replaced file keeps, what is refused, what is left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(AtomicFile, RefusesAFileWithoutWritePermissionAndSaysSo)
{
    test::TTempFolder folder;
    const std::string target = folder.File("settings.pkg");
    for (const mode_t mode : {0444u, 0400u, 0555u}) {
        WriteBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        try {
            TAtomicFile file(target);
            ADD_FAILURE() << "mode 0" << std::oct << mode << " was opened for replacing";
        } catch (const TFileError& e) {
            EXPECT_EQ(std::string(e.what()), target + " is read-only; it was not changed");
        }
        EXPECT_EQ(ReadBytes(target), "old");
        ::chmod(target.c_str(), 0644);
    }
}

TEST(AtomicFile, KeepsOwnerGroupAndSetIdBits)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file another owner to keep";
    test::TTempFolder folder;
    const std::string target = folder.File("show");
    WriteBytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(target.c_str(), 06754), 0);
    {
        TAtomicFile file(target);
        file.Write("new");
        file.Commit();
    }
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 06754u);
    EXPECT_EQ(ReadBytes(target), "new");
}

// A process ended by a signal while it replaces a file (set-package and the
// options dialog's save write through this too) leaves no file beside the target.
TEST(AtomicFile, AProcessEndedBySignalLeavesNoNewFile)
{
    test::TTempFolder folder;
    const std::string target = folder.File("show");
    WriteBytes(target, "old");
    for (const bool named : {false, true}) {
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (named) ::setenv("SHOW_TEMP_FILE", "named", 1);
                TAtomicFile file(target);
                file.Write("half of the new");
                ::kill(::getpid(), signalNumber);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "signal " << signalNumber;
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
                if (entry.path().filename() != "show") left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{}) << (named ? "named" : "unnamed") << ", signal " << signalNumber;
            EXPECT_EQ(ReadBytes(target), "old");
        }
    }
}

TEST(AtomicFile, LeavesNoNameBeforeCommitWhereUnnamedFilesExist)
{
    test::TTempFolder folder;
    const int probe = ::open(folder.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (probe < 0) GTEST_SKIP() << "the temporary folder's file system has no unnamed files (O_TMPFILE)";
    ::close(probe);
    const std::string target = folder.File("show");
    TAtomicFile file(target);
    file.Write("new");
    EXPECT_EQ(file.TemporaryPath(), "") << "this file system takes O_TMPFILE";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 0);
    file.Commit();
    EXPECT_EQ(ReadBytes(target), "new");
}

}  // namespace
}  // namespace show
