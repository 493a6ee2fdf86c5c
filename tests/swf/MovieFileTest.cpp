// Reading a movie's bytes: whole files, ranges of a larger file, and what is
// refused with a reason instead of blocking or reading past the file.
#include "swf/MovieFile.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace show::swf {
namespace {

class MovieFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Path = Folder.filePath("show.bin").toStdString();
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a test reads them. The content is 28 bytes: 6 of header, 15 of movie and 7 of
        // trailer.
        std::ofstream(Path, std::ios::binary) << "HEADERFWS-movie-bytesTRAILER";
    }
    QTemporaryDir Folder;
    std::string Path;
};

TEST_F(MovieFileTest, ReadsWholeFilesAndRanges)
{
    // A length of -1 reads to the end of the file, so offset 21 yields the last 7 bytes. Offset 28
    // with length 0 sits exactly at the end and is a valid empty read.
    struct Case { uint64_t offset; int64_t length; std::string bytes; } cases[] = {
        {0, -1, "HEADERFWS-movie-bytesTRAILER"},
        {6, 15, "FWS-movie-bytes"},
        {21, -1, "TRAILER"},
        {28, 0, ""},
    };
    for (const auto& c : cases) {
        const MovieBytes read = ReadMovieBytes(Path, c.offset, c.length);
        EXPECT_EQ(read.error, "") << c.offset;
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes) << c.offset;
    }
}

TEST_F(MovieFileTest, RefusesWhatIsNotThereOrNotAFile)
{
    const std::string fifo = Folder.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The last two cases miss by one byte: offset 29 is past the 28-byte end, and 20 + 9 reaches
    // 29.
    struct Case { std::string path; uint64_t offset; int64_t length; std::string says; } cases[] = {
        {Folder.filePath("missing.swf").toStdString(), 0, -1, "No such file"},
        {fifo, 0, -1, "not a regular file"},  // would block in open()
        {Folder.path().toStdString(), 0, -1, "not a regular file"},
        {Path, 29, -1, "outside"},
        {Path, 20, 9, "outside"},
    };
    for (const auto& c : cases) {
        const MovieBytes read = ReadMovieBytes(c.path, c.offset, c.length);
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.path << ": " << read.error;
        // A refused read must hand back no partial bytes along with its error.
        EXPECT_TRUE(read.bytes.empty());
    }
}

}  // namespace
}  // namespace show::swf
