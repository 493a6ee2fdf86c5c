// Package benchmarks: loading a package of 10,000 items, and copying 1 GiB of
// embedded media out of a container with ExtractToFile against `cp` of a file
// of the same size, measured in the same run and printed as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "package/ScreenSaverFile.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder()
{
    // The static is initialised by the first call only, so later callers share one directory.
    // mkdtemp overwrites the six X characters in place, which is why it needs a mutable string and
    // why pattern holds the real name afterwards.
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "showbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// The library may enter a benchmark function several times while it settles on an iteration count,
// so the file is built once and later calls return at the existence check.
std::string PackageOf10000Items()
{
    const std::string path = (BenchFolder() / "10000.pkg").string();
    if (fs::exists(path)) return path;
    show::TSingleFile package;
    package.Title = "Ten thousand items";
    for (int i = 0; i < 10000; ++i) {
        show::TItemRecord& item = package.MediaList.Add();
        // Cycles through 1 to 4: i = 3 gives 4, and i = 4 gives 1 again.
        item.Kind = static_cast<std::uint8_t>(1 + i % 4);
        item.Caption = "Caption of item number " + std::to_string(i);
        item.FileName = "picture-" + std::to_string(i) + ".jpg";
        item.Extension = ".jpg";
        item.Position = i * 1000;
        item.Size = 1000;
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads the returned path.
    std::ofstream(path, std::ios::binary) << package.SaveToBytes();
    return path;
}

void LoadPackageOf10000Items(benchmark::State& state)
{
    const std::string path = PackageOf10000Items();
    for (auto _ : state) {
        // A fresh package for each iteration keeps loads independent; its construction and
        // destruction are part of the measured time.
        show::TSingleFile package;
        package.OpenFile(path, false);
        benchmark::DoNotOptimize(package.MediaList.Count());
    }
    state.SetLabel(std::to_string(fs::file_size(path)) + " bytes");
}
BENCHMARK(LoadPackageOf10000Items)->Unit(benchmark::kMillisecond);

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Aborts on a non-zero exit code, so a failed command can't pass as a fast one.
void Run(const std::vector<std::string>& command)
{
    if (show::test::RunToEnd(command).ExitCode != 0) std::abort();
}

// 1 GiB of media after a 4 KiB "player" in a container, and the same bytes as a plain file for cp.
void CompareExtractWithCp()
{
    // 1,073,741,824 still fits a signed 32-bit integer; doubling it would not.
    constexpr std::int32_t Gib = 1 << 30;
    constexpr std::int32_t Header = 4096;
    const fs::path folder = BenchFolder();
    const std::string media = (folder / "media.bin").string();
    const std::string container = (folder / "container").string();
    {
        std::vector<char> block(1 << 20);
        // The product is taken before the shift: for i = 1, 2654435761 >> 13 is 324027, whose low
        // byte is 187.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream out(media, std::ios::binary);
        for (int i = 0; i < 1024; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
        std::ofstream(container, std::ios::binary) << std::string(Header, 'p');
        // Appending puts the first media byte at offset 4096, the Header value later passed to
        // ExtractToFile.
        Run({"sh", "-c", "cat '" + media + "' >> '" + container + "'"});
    }
    double extractBest = 1e9, cpBest = 1e9;
    for (int round = 0; round < 4; ++round) {
        const std::string cpTarget = (folder / "cp-copy").string();
        const std::string extractTarget = (folder / "extract-copy").string();
        // Alternate which goes first, and drop each copy before the next, so
        // neither pays for the other's write-back.
        const auto copyWithCp = [&] {
            // Only the copy is timed, including the start of the cp process; the removal and sync
            // stay outside the measurement.
            cpBest = std::min(cpBest, Seconds([&] { Run({"cp", media, cpTarget}); }));
            fs::remove(cpTarget);
            Run({"sync"});
        };
        const auto copyWithExtract = [&] {
            extractBest = std::min(extractBest, Seconds([&] {
                // An empty result counts as failure and ends the run.
                if (show::TScreenSaverFile::ExtractToFile(container, extractTarget, Header, Gib).empty()) std::abort();
            }));
            fs::remove(extractTarget);
            Run({"sync"});
        };
        // Rounds 0 and 2 start with cp, rounds 1 and 3 with the extraction.
        if (round % 2 == 0) {
            copyWithCp();
            copyWithExtract();
        } else {
            copyWithExtract();
            copyWithCp();
        }
    }
    std::printf("\nExtractToFile of 1 GiB: %.3f s; cp of 1 GiB: %.3f s; ratio extract/cp: %.2f (best of 4)\n",
                extractBest, cpBest, extractBest / cpBest);
    fs::remove(media);
    fs::remove(container);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareExtractWithCp();
    // Must come last: BenchFolder keeps returning the same path and would not create the directory
    // again.
    fs::remove_all(BenchFolder());
    return 0;
}
