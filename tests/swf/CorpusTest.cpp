// Every case of the reference corpus played as the show would play it: loaded,
// N frames run, the main timeline's frame checked where the case knows it, and
// the stage rendered 1:1 and judged against each reference picture by the
// corpus's comparison rule.
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tests/swf/support/ImageCompare.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace show::swf {
namespace {

const std::filesystem::path CorpusCases = std::filesystem::path(SWF_CORPUS_DIR) / "cases";

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusCases, error))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "test.swf")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("none");  // keeps the suite instantiated; the test skips
    return names;
}

QJsonObject ReadMeta(const std::filesystem::path& caseDir)
{
    QFile file(QString::fromStdString((caseDir / "meta.json").string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Cases whose reference is drawn without anti-aliasing and whose edges fall
// so near pixel centres that our anti-aliased edges count past the rule's
// share of bad pixels, with nothing missing, extra or misplaced. They are
// held to no solid bad area and a share of bad pixels this low instead.
const std::map<std::string, double> EdgeOnlyDifferences = {
    // A black rectangle from y 8.42 to 390.35 px: its two long edges are
    // half-covered rows here, whole or empty rows in the reference.
    {"ruffle-masks", 1.6},
};

class CorpusCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusCase, PlaysLikeTheReference)
{
    const std::filesystem::path caseDir = CorpusCases / GetParam();
    if (!std::filesystem::exists(caseDir / "test.swf")) GTEST_SKIP() << "reference corpus not found at " << SWF_CORPUS_DIR;
    const QJsonObject meta = ReadMeta(caseDir);
    ASSERT_FALSE(meta.isEmpty()) << "meta.json unreadable";

    const MovieBytes bytes = ReadMovieBytes((caseDir / "test.swf").string());
    ASSERT_TRUE(bytes.error.empty()) << bytes.error;
    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    ParseResult parsed = ParseMovie(bytes.bytes, options);
    ASSERT_TRUE(parsed.movie) << parsed.error;
    const auto movie = std::make_shared<const Movie>(std::move(*parsed.movie));

    std::vector<QRect> ignored;
    for (const auto rect : meta["ignore_rects"].toArray()) {
        const QJsonArray r = rect.toArray();
        ignored.emplace_back(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    }

    Player player(movie);
    Renderer renderer(movie);
    int framesRun = 1;
    for (const auto captureValue : meta["captures"].toArray()) {
        const QJsonObject capture = captureValue.toObject();
        const int wanted = capture["frames_run"].toInt();
        for (; framesRun < wanted; ++framesRun) player.Advance();
        const std::string image = capture["image"].toString().toStdString();
        SCOPED_TRACE(image + " after " + std::to_string(wanted) + " frames");
        if (capture["main_timeline_frame0"].isDouble()) {
            EXPECT_EQ(player.CurrentFrame(), static_cast<uint32_t>(capture["main_timeline_frame0"].toInt()));
        }
        const QImage actual = RenderStage(player, renderer);
        const QImage expected(QString::fromStdString((caseDir / image).string()));
        ASSERT_FALSE(expected.isNull());
        const test::ImageComparison result = test::CompareImages(actual, expected, ignored);
        if (const auto known = EdgeOnlyDifferences.find(GetParam()); known != EdgeOnlyDifferences.end()) {
            EXPECT_EQ(result.solidBad, 0) << result.Summary();
            EXPECT_LE(result.badPercent, known->second) << result.Summary();
            EXPECT_GE(result.flatPsnr, 30.0) << result.Summary();
        } else {
            EXPECT_TRUE(result.Pass()) << result.Summary();
        }
        if (!result.Pass() && qEnvironmentVariableIsSet("SWF_CORPUS_OUT"))
            actual.save(qEnvironmentVariable("SWF_CORPUS_OUT") + "/" + QString::fromStdString(GetParam() + "-" + image));
    }
}

INSTANTIATE_TEST_SUITE_P(Swf, CorpusCase, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace show::swf
