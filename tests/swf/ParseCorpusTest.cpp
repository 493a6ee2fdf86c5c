// Every reference case of the shared corpus parses into a movie whose header
// facts (stage, frame rate, frames, background) match its meta.json.
#include "swf/Parser.h"
#include "tests/swf/support/CorpusCases.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace show::swf {
namespace {

namespace fs = std::filesystem;

// Parses each folder of the corpus and compares the movie with the values in that folder's
// meta.json, skipping the test when there is no corpus. HexColor turns a parsed colour into the
// text form used there and leaves out alpha. A failed ASSERT ends the whole run, while a failed
// EXPECT lets the remaining checks and folders go on.
std::string HexColor(const Rgba& c)
{
    // Holds '#', six hex digits and the closing zero, exactly 8 bytes: 10, 20, 30 becomes
    // "#0a141e".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

TEST(ParseCorpus, EveryCaseMatchesItsMeta)
{
    const std::vector<fs::path> cases = test::CorpusCaseFolders();
    if (cases.empty()) GTEST_SKIP() << "no SWF corpus at " << test::CorpusCasesFolder() << " (../shared/swf-corpus)";
    int checked = 0;
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        const auto meta = nlohmann::json::parse(std::ifstream(folder / "meta.json"));
        const ParseResult result = test::ParseCorpusMovie(folder);
        ASSERT_TRUE(result.movie) << result.error;
        const Movie& movie = *result.movie;
        // The stage is in twips and the JSON in pixels: a width of 4000 is compared as 200.
        EXPECT_DOUBLE_EQ(movie.header.stage.Width() / 20.0, meta["stage_size"][0].get<double>());
        EXPECT_DOUBLE_EQ(movie.header.stage.Height() / 20.0, meta["stage_size"][1].get<double>());
        EXPECT_NEAR(movie.header.frameRate, meta["frame_rate"].get<double>(), 1e-6);
        EXPECT_EQ(movie.timeline.frames.size(), meta["frames_in_file"].get<size_t>());
        EXPECT_EQ(movie.header.version, meta["swf_version"].get<int>());
        EXPECT_EQ(movie.as3, meta["as3_flag"].get<bool>());
        if (meta["background"].is_null()) {
            EXPECT_FALSE(movie.background);
        } else {
            ASSERT_TRUE(movie.background);
            EXPECT_EQ(HexColor(*movie.background), meta["background"].get<std::string>());
        }
        // A note from the parser counts as a failure, even when all the facts match.
        for (const std::string& note : movie.notes) ADD_FAILURE() << "note: " << note;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace show::swf
