// Every reference case of the shared corpus played for its frames: the main
// timeline's frame after each capture's count of frames run matches meta.json
// (looping, stopping and scripted cases included), and playing never fails.
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace show::swf {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlayerCorpus, MainTimelineFrameAfterEachCapture)
{
    const fs::path cases = fs::path(SWF_CORPUS_DIR) / "cases";
    if (!fs::is_directory(cases)) GTEST_SKIP() << "no SWF corpus at " << cases << " (../shared/swf-corpus)";
    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(cases)) {
        const fs::path swf = entry.path() / "test.swf";
        if (!fs::exists(swf)) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto meta = nlohmann::json::parse(std::ifstream(entry.path() / "meta.json"));
        ParseResult parsed = ParseMovie(ReadAll(swf), options);
        ASSERT_TRUE(parsed.movie) << parsed.error;
        Player player(std::make_shared<const Movie>(std::move(*parsed.movie)));
        int framesRun = 1;  // frame 1 is shown on load
        for (const auto& capture : meta["captures"]) {
            const int wanted = capture["frames_run"].get<int>();
            for (; framesRun < wanted; ++framesRun) player.Advance();
            if (capture["main_timeline_frame0"].is_null()) continue;
            EXPECT_EQ(player.CurrentFrame(), capture["main_timeline_frame0"].get<uint32_t>()) << "after " << wanted << " frames";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace show::swf
