// The engine against the broad sweep of reference pictures in
// ../shared/swf-sweep: every case is loaded from its own folder (so the files it
// loads are beside it), run for each capture's frames (with the mouse and key
// events of its input.json where it has one) and drawn at the capture's size;
// each picture is judged by the corpus's comparison rule and a case passes when
// all of its pictures do. The pass counts are printed (all cases; those whose
// reference is not nearly one colour; and the same apart from the cases that
// need filters, blend modes, BitmapData or video inside movies), with the
// failures. The test fails when a case listed in sweep-passing.txt (kept beside
// this file, growing with the engine) no longer passes, and names the cases that
// pass but are not listed yet.
#include "swf/Container.h"
#include "swf/InputScript.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/ToolkitBitmapPainter.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tests/swf/support/ImageCompare.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace show::swf {
namespace {

namespace fs = std::filesystem;

fs::path SweepCasesFolder() { return fs::path(SWF_SWEEP_DIR) / "cases"; }

QJsonObject ReadJson(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(in.readAll()).object();
}

// What a case asks of the engine that it does not draw yet: filters, blend
// modes, BitmapData or video inside the movie. Read from the case's features
// and, for what scripts ask for (BitmapData, the flash.filters classes, a
// blendMode), from the names in the movie's inflated bytes.
bool NeedsFlash8LooksOrVideo(const QJsonObject& meta, const std::vector<uint8_t>& movieBytes)
{
    for (const auto feature : meta["features"].toArray()) {
        const QString name = feature.toString();
        if (name == "filters" || name == "blend-modes" || name == "video") return true;
    }
    const ContainerResult opened = OpenContainer(movieBytes, 64u << 20);
    if (!opened.container) return false;
    const std::vector<uint8_t>& body = opened.container->body;
    for (const std::string name : {"BitmapData", "flash.filters", "Filter", "blendMode"})
        if (std::search(body.begin(), body.end(), name.begin(), name.end()) != body.end()) return true;
    return false;
}

struct TSweepResult {
    bool Passed = false;
    bool Blank = false;        // every reference picture is at least 99.5 % one colour
    bool Apart = false;        // needs filters, blend modes, BitmapData or video
    std::string Why;
};

TSweepResult RunCase(const fs::path& folder, bool saveFailures)
{
    TSweepResult result;
    const QJsonObject meta = ReadJson(folder / "meta.json");
    if (meta.isEmpty()) return {false, false, false, "meta.json unreadable"};
    const MovieBytes bytes = ReadMovieBytes((folder / "test.swf").string());
    if (!bytes.error.empty()) return {false, false, false, bytes.error};
    result.Apart = NeedsFlash8LooksOrVideo(meta, bytes.bytes);
    result.Blank = true;
    for (const auto capture : meta["captures"].toArray())
        result.Blank = result.Blank && capture.toObject()["reference_one_colour_pct"].toDouble() >= 99.5;

    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    ParseResult parsed = ParseMovie(bytes.bytes, options);
    if (!parsed.movie) {
        result.Why = "not parsed: " + parsed.error;
        return result;
    }
    const auto movie = std::make_shared<const Movie>(std::move(*parsed.movie));
    TPlayerOptions playerOptions;
    playerOptions.MovieFolder = folder.string();
    playerOptions.DecodeImage = DecodeToolkitImage;
    playerOptions.BitmapPainter = MakeToolkitBitmapPainter();
    Player player(movie, {}, playerOptions);
    Renderer renderer(movie);

    TInputScript input;
    if (fs::exists(folder / "input.json")) {
        std::string error;
        input = ReadInputScript((folder / "input.json").string(), error);
        if (!error.empty()) return {false, result.Blank, result.Apart, "input.json: " + error};
    }
    // After each frame (the first one at load), that frame's events.
    size_t nextEvent = ApplyInputUntilWait(player, input, 0);
    int framesRun = 1;
    result.Passed = true;
    const auto advance = [&] {
        player.Advance();
        ++framesRun;
        nextEvent = ApplyInputUntilWait(player, input, nextEvent);
    };
    for (const auto captureValue : meta["captures"].toArray()) {
        const QJsonObject capture = captureValue.toObject();
        const int wanted = capture["frames_run"].toInt();
        while (framesRun < wanted) advance();
        const QJsonArray size = capture["image_size"].toArray();
        const QImage actual = RenderStage(player, renderer, QSize(size[0].toInt(), size[1].toInt()));
        const std::string image = capture["image"].toString().toStdString();
        const QImage expected(QString::fromStdString((folder / image).string()));
        const test::ImageComparison comparison = test::CompareImages(actual, expected);
        if (comparison.Pass()) continue;
        result.Passed = false;
        if (result.Why.empty()) result.Why = image + ": " + comparison.Summary();
        if (saveFailures) {
            actual.save(qEnvironmentVariable("SWF_SWEEP_OUT") + "/" + QString::fromStdString(folder.filename().string()) +
                        "-" + QString::fromStdString(image));
        }
    }
    return result;
}

std::set<std::string> ReadNames(const fs::path& file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r'; }), line.end());
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    return names;
}

TEST(SwfSweep, EveryCaseThatPassedStillPasses)
{
    const fs::path cases = SweepCasesFolder();
    if (!fs::is_directory(cases)) GTEST_SKIP() << "no sweep cases at " << cases << " (../shared/swf-sweep)";
    const std::set<std::string> listed = ReadNames(SWF_SWEEP_PASSING_LIST);
    const std::string only = qEnvironmentVariable("SWF_SWEEP_ONLY").toStdString();
    const bool saveFailures = qEnvironmentVariableIsSet("SWF_SWEEP_OUT");

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cases))
        if (entry.is_directory() && fs::exists(entry.path() / "test.swf")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    struct TCount {
        int all = 0, passed = 0;
        void Add(bool pass) { ++all, passed += pass ? 1 : 0; }
    } everything, nonBlank, nonBlankInScope, apart;
    std::vector<std::string> failures, newlyPassing;
    for (const std::string& name : names) {
        if (!only.empty() && name.find(only) == std::string::npos) continue;
        const TSweepResult result = RunCase(cases / name, saveFailures);
        everything.Add(result.Passed);
        if (!result.Blank) nonBlank.Add(result.Passed);
        if (!result.Blank && !result.Apart) nonBlankInScope.Add(result.Passed);
        if (result.Apart) apart.Add(result.Passed);
        if (result.Passed) {
            if (listed.count(name) == 0) newlyPassing.push_back(name);
        } else {
            failures.push_back(name + (result.Apart ? " [effects]" : "") + ": " + result.Why.substr(0, 160));
            EXPECT_EQ(listed.count(name), 0u) << name << " passed before and fails now: " << result.Why;
        }
    }
    const auto percent = [](const TCount& count) { return count.all ? 100.0 * count.passed / count.all : 0.0; };
    std::printf("sweep: %d of %d cases pass; %d of %d whose reference is not nearly one colour; "
                "%d of %d of those without filters, blend modes, BitmapData or video (%.1f %%); "
                "%d of %d of the cases that need those\n",
                everything.passed, everything.all, nonBlank.passed, nonBlank.all, nonBlankInScope.passed,
                nonBlankInScope.all, percent(nonBlankInScope), apart.passed, apart.all);
    for (const std::string& failure : failures) std::printf("  fails: %s\n", failure.c_str());
    for (const std::string& name : newlyPassing) std::printf("  passes, not yet listed in sweep-passing.txt: %s\n", name.c_str());
    EXPECT_FALSE(listed.empty()) << "the list of passing cases is missing: " << SWF_SWEEP_PASSING_LIST;
}

}  // namespace
}  // namespace show::swf
