// Picture preparation (decode, resample, compose into a 1920x1080 frame) by
// the player's own code path, against vipsthumbnail fitting the same picture
// to 1920x1080 as a whole process, measured in the same run: a 6000x4000
// photographic JPEG, a 1920x1080 JPEG, a 640x480 JPEG enlarged to fit and a
// 4000x3000 PNG. Best of five each.
#include <QApplication>
#include <QTemporaryFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "player/PictureFrame.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;

bool Run(const std::vector<std::string>& command) { return show::test::RunToEnd(command).ExitCode == 0; }

// Keeps the smallest of five wall-clock times, since interference from other work can only
// lengthen a run. The 1e9 start value gives way to the first real measurement.
template <typename F> double BestMs(F work)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryFile screens;
    if (!screens.open()) return 1;
    screens.write(R"({"screens":[{"name":"A","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    // The platform plugin opens this file by name, so the JSON has to leave the write buffer
    // first.
    screens.flush();
    // Must be set before QApplication is constructed, because the constructor loads the platform
    // plugin and reads this variable.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication application(argc, argv);

    std::string pattern = (fs::temp_directory_path() / "showpictures-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path folder = pattern;
    struct TInput {
        const char* Name;
        std::string File;
        // The command without its output path; the loop below appends File as the last argument,
        // and convert picks the format from that extension.
        std::vector<std::string> Make;
    };
    std::vector<TInput> inputs = {
        {"6000x4000 JPEG", (folder / "photo.jpg").string(), {"convert", "-size", "6000x4000", "plasma:fractal", "-blur", "0x1", "-quality", "90"}},
        {"1920x1080 JPEG", (folder / "hd.jpg").string(), {"convert", "-size", "1920x1080", "plasma:fractal", "-quality", "90"}},
        {"640x480 JPEG, enlarged", (folder / "small.jpg").string(), {"convert", "-size", "640x480", "plasma:fractal", "-quality", "90"}},
        {"4000x3000 PNG", (folder / "big.png").string(), {"convert", "-size", "4000x3000", "plasma:fractal"}},
    };
    std::printf("picture preparation into a 1920x1080 frame, best of 5:\n");
    for (TInput& input : inputs) {
        input.Make.push_back(input.File);
        if (!Run(input.Make)) {
            std::fprintf(stderr, "cannot make %s\n", input.File.c_str());
            return 1;
        }
        const show::TItemRecord item{"", input.File, "", show::MediaPicture, show::LocationFullPath};
        // The size matches the virtual screen above and the --size given to vipsthumbnail; change
        // all three together, or the two sides do different work.
        const show::TPictureSources sources{{}, {1920, 1080}, true};
        // Preparing and composing are timed together, and the picture is prepared afresh in each
        // of the five runs.
        const double ours = BestMs([&] {
            const QImage picture = show::PictureAtDisplaySize(item, sources);
            show::ComposeFrame(nullptr, picture, sources.Screen, {});
        });
        // One output name serves every input, so each run overwrites the previous thumbnail.
        const std::string out = (folder / "vips-out.jpg").string();
        const double vips = BestMs([&] { Run({"vipsthumbnail", input.File, "--size", "1920x1080", "-o", out}); });
        // A ratio below 1 means the player was faster: 50 ms against 100 ms prints 0.50.
        std::printf("  %-24s player %7.1f ms   vipsthumbnail %7.1f ms   ratio %.2f\n", input.Name, ours, vips, ours / vips);
    }
    // Takes the generated pictures and the last thumbnail with it; the screen description is a
    // separate temporary file that its own object removes.
    fs::remove_all(folder);
    return 0;
}
