// The script engine against reference traces: every case of
// ../shared/avm1-traces runs through the engine for its frames (the first, then
// the advances its test.toml asks for, on the engine's frame clock), loading
// from its own folder and fed its input.json after each frame, and the
// lines its scripts trace are compared with the reference's, line by line,
// numbers within the case's [approximations] where it gives them. The pass
// counts (of core-cases.txt and of every counted case) are printed with the
// failures; the test fails when a case listed in avm1-passing.txt (kept beside
// this file, growing with the engine) no longer passes, and names the cases
// that pass but are not listed yet. A case run with audio hears one frame
// period of the movie's sound after each frame, and its [audio_assertions]
// (the loudest sample of given frames at least, or at most, a level) are
// checked apart from its trace: the cases whose assertions hold are listed in
// avm1-audio-passing.txt, under the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "swf/InputScript.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/sound/FrameSoundClock.h"
#include "swf/render/ToolkitBitmapPainter.h"

namespace show::swf {
namespace {

namespace fs = std::filesystem;

fs::path TraceCasesFolder() { return fs::path(AVM1_TRACES_DIR); }
fs::path PassingListPath() { return fs::path(AVM1_PASSING_LIST); }
fs::path AudioPassingListPath() { return fs::path(AVM1_AUDIO_PASSING_LIST); }

// The few keys of a case's test.toml the comparison needs.
struct TCaseSettings {
    long Frames = 1;
    bool KnownFailure = false;
    std::string OutputPath = "output.txt";
    bool Approximate = false;  // an [approximations] table is given
    bool BareNumbers = false;
    double Epsilon = 0;
    double MaxRelative = 0;
    std::vector<std::string> NumberPatterns;
    uint32_t ViewportWidth = 0, ViewportHeight = 0;  // [player_options] viewport_dimensions; 0: the movie's size
    bool WithAudio = false;  // [player_options] with_audio
    // [audio_assertions.NAME]: the loudest sample (0..1) of each of `Frames` (1: the first).
    struct TAudioAssertion {
        std::string Name;
        std::vector<long> Frames;
        std::optional<double> AtLeast, AtMost;  // min_max_amplitude, max_amplitude
    };
    std::vector<TAudioAssertion> AudioAssertions;
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A TOML string: "basic" (with backslash escapes) or 'literal'.
std::string TomlString(const std::string& text)
{
    if (text.size() < 2) return text;
    if (text.front() == '\'') return text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The strings of a one-line TOML array of strings.
std::vector<std::string> TomlStrings(const std::string& text)
{
    std::vector<std::string> strings;
    static const std::regex item(R"re("(?:[^"\\]|\\.)*"|'[^']*')re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
        strings.push_back(TomlString(it->str()));
    return strings;
}

TCaseSettings ReadSettings(const fs::path& file)
{
    TCaseSettings settings;
    std::ifstream in(file);
    std::string line, table;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            table = line;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (table.empty()) {
            if (key == "num_frames" || key == "num_ticks") settings.Frames = std::max(1L, std::atol(value.c_str()));
            else if (key == "known_failure") settings.KnownFailure = value == "true";
            else if (key == "output_path") settings.OutputPath = TomlString(value);
        } else if (table == "[approximations]") {
            settings.Approximate = true;
            if (key == "bare_numbers") settings.BareNumbers = value == "true";
            else if (key == "epsilon") settings.Epsilon = std::atof(value.c_str());
            else if (key == "max_relative") settings.MaxRelative = std::atof(value.c_str());
            else if (key == "number_patterns") settings.NumberPatterns = TomlStrings(value);
        } else if (table.starts_with("[audio_assertions.")) {
            if (settings.AudioAssertions.empty() || "[audio_assertions." + settings.AudioAssertions.back().Name + "]" != table)
                settings.AudioAssertions.push_back({table.substr(18, table.size() - 19), {}, {}, {}});
            auto& assertion = settings.AudioAssertions.back();
            if (key == "frames") {
                static const std::regex number("[0-9]+");
                for (auto it = std::sregex_iterator(value.begin(), value.end(), number); it != std::sregex_iterator(); ++it)
                    assertion.Frames.push_back(std::stol(it->str()));
            } else if (key == "min_max_amplitude") {
                assertion.AtLeast = std::atof(value.c_str());
            } else if (key == "max_amplitude") {
                assertion.AtMost = std::atof(value.c_str());
            }
        } else if (table == "[player_options]" && key == "with_audio") {
            settings.WithAudio = value == "true";
        } else if (table == "[player_options]" && key == "viewport_dimensions") {
            // { width = W, height = H, scale_factor = S }
            static const std::regex dimension(R"re((width|height)\s*=\s*([0-9]+))re");
            for (auto it = std::sregex_iterator(value.begin(), value.end(), dimension); it != std::sregex_iterator(); ++it)
                ((*it)[1] == "width" ? settings.ViewportWidth : settings.ViewportHeight) =
                    static_cast<uint32_t>(std::stoul((*it)[2].str()));
        }
    }
    return settings;
}

std::vector<std::string> Lines(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::optional<double> WholeNumber(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

bool NumbersClose(double a, double b, const TCaseSettings& settings)
{
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    const double difference = std::fabs(a - b);
    return difference <= settings.Epsilon || difference <= settings.MaxRelative * std::max(std::fabs(a), std::fabs(b));
}

// Two lines that differ match when their numbers are within the case's bounds:
// whole lines that are numbers, or the numbers a pattern captures (the rest of
// the line the same).
bool LinesMatch(const std::string& seen, const std::string& expected, const TCaseSettings& settings)
{
    if (seen == expected) return true;
    if (!settings.Approximate) return false;
    if (settings.BareNumbers) {
        const auto a = WholeNumber(seen);
        const auto b = WholeNumber(expected);
        if (a && b) return NumbersClose(*a, *b, settings);
    }
    for (const std::string& pattern : settings.NumberPatterns) {
        const std::regex numbers(pattern);
        const auto split = [&](const std::string& line, std::vector<double>& found) {
            std::string rest;
            size_t from = 0;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), numbers); it != std::sregex_iterator(); ++it) {
                for (size_t group = 1; group < it->size(); ++group) {
                    if (!(*it)[group].matched) continue;
                    rest += line.substr(from, static_cast<size_t>(it->position(group)) - from) + "#";
                    from = static_cast<size_t>(it->position(group) + it->length(group));
                    found.push_back(std::atof((*it)[group].str().c_str()));
                }
            }
            return rest + line.substr(from);
        };
        std::vector<double> a, b;
        if (split(seen, a) != split(expected, b) || a.size() != b.size() || a.empty()) continue;
        bool close = true;
        for (size_t i = 0; i < a.size(); ++i) close = close && NumbersClose(a[i], b[i], settings);
        if (close) return true;
    }
    return false;
}

struct TCaseResult {
    bool Passed = false;
    std::string Why;  // the first difference, for a failure
    // The case's [audio_assertions], when it has any: whether they hold, and the first that does not.
    std::optional<bool> AudioHeld;
    std::string AudioWhy;
};

TCaseResult Failure(std::string why) { return {false, std::move(why), {}, {}}; }

// The first of the case's audio assertions the loudest samples of its frames break; empty when they all hold.
std::string BrokenAudioAssertion(const TCaseSettings& settings, const std::vector<double>& loudest)
{
    for (const auto& assertion : settings.AudioAssertions) {
        for (const long frame : assertion.Frames) {
            const double level = frame >= 1 && static_cast<size_t>(frame) <= loudest.size() ? loudest[frame - 1] : -1;
            const std::string where = assertion.Name + ", frame " + std::to_string(frame) + ": loudest " + std::to_string(level);
            if (level < 0) return where + " (the frame was not run with audio)";
            if (assertion.AtLeast && level < *assertion.AtLeast)
                return where + ", expected at least " + std::to_string(*assertion.AtLeast);
            if (assertion.AtMost && level > *assertion.AtMost)
                return where + ", expected at most " + std::to_string(*assertion.AtMost);
        }
    }
    return {};
}

TCaseResult RunCase(const fs::path& folder, const TCaseSettings& settings)
{
    std::ifstream expectedFile(folder / settings.OutputPath, std::ios::binary);
    if (!expectedFile) return Failure("no expected output");
    const std::vector<std::string> expected =
        Lines(std::string(std::istreambuf_iterator<char>(expectedFile), std::istreambuf_iterator<char>()));

    const MovieBytes bytes = ReadMovieBytes((folder / "test.swf").string());
    if (!bytes.error.empty()) return Failure(bytes.error);
    ParseResult parsed = ParseMovie(bytes.bytes, {});
    if (!parsed.movie) return Failure("not parsed: " + parsed.error);
    TInputScript input;
    if (fs::exists(folder / "input.json")) {
        std::string error;
        input = ReadInputScript((folder / "input.json").string(), error);
        if (!error.empty()) return Failure("input.json: " + error);
    }
    std::string traced;
    std::vector<double> loudest;  // per frame, with audio
    {
        TPlayerOptions options;
        options.MovieFolder = folder.string();
        options.ViewportWidth = settings.ViewportWidth;
        options.ViewportHeight = settings.ViewportHeight;
        options.DecodeImage = DecodeToolkitImage;
        options.BitmapPainter = MakeToolkitBitmapPainter();
        Player player(std::make_shared<const Movie>(std::move(*parsed.movie)),
                      [&traced](const std::string& line) { traced += line + "\n"; }, options);
        sound::TFrameSoundClock soundClock(player.GetMovie().header.frameRate);
        std::vector<int16_t> sound;
        const auto hearFrame = [&] {
            if (!settings.WithAudio) return;
            sound.assign(soundClock.NextPeriod() * 2, 0);
            player.RenderSound(sound);
            int most = 0;
            for (const int16_t sample : sound) most = std::max(most, std::abs(int{sample}));
            loudest.push_back(most / 32768.0);
        };
        size_t nextEvent = ApplyInputUntilWait(player, input, 0);
        hearFrame();
        for (long frame = 1; frame < settings.Frames; ++frame) {
            player.Advance();
            nextEvent = ApplyInputUntilWait(player, input, nextEvent);
            hearFrame();
        }
    }
    TCaseResult result{true, {}, {}, {}};
    if (!settings.AudioAssertions.empty()) {
        result.AudioWhy = BrokenAudioAssertion(settings, loudest);
        result.AudioHeld = result.AudioWhy.empty();
    }
    const auto failed = [&result](std::string why) {
        result.Passed = false;
        result.Why = std::move(why);
        return result;
    };
    const std::vector<std::string> seen = Lines(traced);
    for (size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
        if (i >= seen.size()) return failed("line " + std::to_string(i + 1) + " missing: " + expected[i]);
        if (i >= expected.size()) return failed("line " + std::to_string(i + 1) + " extra: " + seen[i]);
        if (!LinesMatch(seen[i], expected[i], settings))
            return failed("line " + std::to_string(i + 1) + ": " + seen[i] + " (expected " + expected[i] + ")");
    }
    return result;
}

std::set<std::string> ReadNames(const fs::path& file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const std::string name = Trim(line); !name.empty() && name[0] != '#') names.insert(name);
    return names;
}

TEST(Avm1Traces, EveryCaseThatPassedStillPasses)
{
    const fs::path cases = TraceCasesFolder() / "cases";
    if (!fs::is_directory(cases)) GTEST_SKIP() << "no trace cases at " << cases << " (../shared/avm1-traces)";
    const std::set<std::string> core = ReadNames(TraceCasesFolder() / "core-cases.txt");
    const std::set<std::string> listed = ReadNames(PassingListPath());
    const std::set<std::string> audioListed = ReadNames(AudioPassingListPath());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cases))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    int counted = 0, passed = 0, corePassed = 0, withAudio = 0, audioHeld = 0;
    std::vector<std::string> failures, newlyPassing, audioFailures, audioNewlyHolding;
    for (const std::string& name : names) {
        const TCaseSettings settings = ReadSettings(cases / name / "test.toml");
        const TCaseResult result = RunCase(cases / name, settings);
        if (!settings.KnownFailure) ++counted;
        if (result.Passed) {
            if (!settings.KnownFailure) ++passed;
            if (core.count(name) > 0) ++corePassed;
            if (listed.count(name) == 0) newlyPassing.push_back(name);
        } else {
            failures.push_back(name + ": " + result.Why.substr(0, 160));
            EXPECT_EQ(listed.count(name), 0u) << name << " passed before and fails now: " << result.Why;
        }
        if (result.AudioHeld) {
            ++withAudio;
            if (*result.AudioHeld) {
                ++audioHeld;
                if (audioListed.count(name) == 0) audioNewlyHolding.push_back(name);
            } else {
                audioFailures.push_back(name + ": " + result.AudioWhy);
                EXPECT_EQ(audioListed.count(name), 0u) << name << "'s sound held before and fails now: " << result.AudioWhy;
            }
        }
    }
    std::printf("trace cases: %d of %zu core cases pass, %d of %d counted cases (%zu in all)\n", corePassed,
                core.size(), passed, counted, names.size());
    for (const std::string& failure : failures) std::printf("  fails: %s\n", failure.c_str());
    for (const std::string& name : newlyPassing) std::printf("  passes, not yet listed in avm1-passing.txt: %s\n", name.c_str());
    std::printf("trace cases' audio assertions: %d of %d cases hold\n", audioHeld, withAudio);
    for (const std::string& failure : audioFailures) std::printf("  audio fails: %s\n", failure.c_str());
    for (const std::string& name : audioNewlyHolding)
        std::printf("  audio holds, not yet listed in avm1-audio-passing.txt: %s\n", name.c_str());
    EXPECT_FALSE(listed.empty()) << "the list of passing cases is missing: " << PassingListPath();
}

// The comparison itself: exact lines, and numbers within a case's bounds.
TEST(Avm1Traces, LinesCompareExactlyOrWithinTheCasesBounds)
{
    TCaseSettings exact;
    EXPECT_TRUE(LinesMatch("0.1", "0.1", exact));
    EXPECT_FALSE(LinesMatch("0.1", "0.10000001", exact)) << "no bounds: exact";

    TCaseSettings bare;
    bare.Approximate = bare.BareNumbers = true;
    bare.Epsilon = 0.05;
    EXPECT_TRUE(LinesMatch("10.02", "10", bare));
    EXPECT_FALSE(LinesMatch("10.2", "10", bare));
    EXPECT_FALSE(LinesMatch("x 10.02", "x 10", bare)) << "a bare number is the whole line";

    TCaseSettings patterns;
    patterns.Approximate = true;
    patterns.Epsilon = 0.001;
    patterns.NumberPatterns = TomlStrings(R"x(["angle=([\\d.]+)"])x");
    ASSERT_EQ(patterns.NumberPatterns, std::vector<std::string>{R"x(angle=([\d.]+))x"});
    EXPECT_TRUE(LinesMatch("blur angle=44.9999 q=1", "blur angle=45 q=1", patterns));
    EXPECT_FALSE(LinesMatch("blur angle=44.9999 q=2", "blur angle=45 q=1", patterns)) << "the rest must be the same";
    EXPECT_FALSE(LinesMatch("blur angle=44.9 q=1", "blur angle=45 q=1", patterns));
}

}  // namespace
}  // namespace show::swf
