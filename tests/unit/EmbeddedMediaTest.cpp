// Copying embedded ranges of a container into files and into memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class EmbeddedMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 200; ++i) Content.push_back(static_cast<char>(i));
        Container = Folder.File("container");
        WriteBytes(Container, Content);
    }

    test::TTempFolder Folder;
    std::string Content;
    std::string Container;
};

struct TRangeCase {
    std::int32_t Offset;
    std::int32_t Length;
    bool Fits;
};
constexpr TRangeCase RangeCases[] = {
    {100, 10, true}, {195, 10, false}, {0, 200, true}, {0, 201, false}, {200, 0, true},
    {0, 0, true},    {-1, 10, false},  {10, -1, false}, {201, 0, false}, {0x7FFFFFFF, 0x7FFFFFFF, false},
};

TEST_F(EmbeddedMedia, ExtractToFileCopiesExactlyTheRange)
{
    for (const TRangeCase& c : RangeCases) {
        const std::string target = Folder.File("copy");
        WriteBytes(target, std::string(500, 'o'));  // an older, longer copy is replaced
        const std::string result = TScreenSaverFile::ExtractToFile(Container, target, c.Offset, c.Length);
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Length));
        EXPECT_EQ(result, c.Fits ? target : "");
        if (c.Fits) EXPECT_EQ(ReadBytes(target), Content.substr(static_cast<std::size_t>(c.Offset), static_cast<std::size_t>(c.Length)));
        else EXPECT_EQ(ReadBytes(target), "") << "nothing of the old copy stays";
    }
}

TEST_F(EmbeddedMedia, LoadToMemoryReplacesTheWholeStream)
{
    for (const TRangeCase& c : RangeCases) {
        TMemoryStream memory{std::string(300, 'z'), 17};
        const bool loaded = TScreenSaverFile::LoadToMemory(Container, memory, c.Offset, c.Length);
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Length));
        EXPECT_EQ(loaded, c.Fits);
        if (c.Fits) {
            EXPECT_EQ(memory.Data, Content.substr(static_cast<std::size_t>(c.Offset), static_cast<std::size_t>(c.Length)));
            EXPECT_EQ(memory.Position, memory.Data.size());
        }
    }
}

TEST_F(EmbeddedMedia, AMissingContainerOrAnUncreatableTargetIsAnError)
{
    TMemoryStream memory;
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(Folder.File("none"), Folder.File("copy"), 0, 1), std::system_error);
    EXPECT_THROW(TScreenSaverFile::LoadToMemory(Folder.File("none"), memory, 0, 1), std::system_error);
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(Container, Folder.File("no/such/folder/copy"), 0, 1), std::system_error);
}

TEST_F(EmbeddedMedia, ATargetThatIsASymbolicLinkIsReplacedNotFollowed)
{
    const std::string victim = Folder.File("victim");
    WriteBytes(victim, "precious");
    const std::string target = Folder.File("copy");
    std::filesystem::create_symlink(victim, target);
    EXPECT_EQ(TScreenSaverFile::ExtractToFile(Container, target, 0, 3), target);
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
}

TEST_F(EmbeddedMedia, ExtractsAcrossFileSystems)
{
    struct stat tmp {}, shm {};
    if (::stat(Folder.Path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to copy to";
    const std::string target = "/dev/shm/showtest-extract-" + std::to_string(::getpid());
    EXPECT_EQ(TScreenSaverFile::ExtractToFile(Container, target, 50, 100), target);
    EXPECT_EQ(ReadBytes(target), Content.substr(50, 100));
    std::filesystem::remove(target);
}

}  // namespace
}  // namespace show
