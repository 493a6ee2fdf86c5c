// The seed makers' common end: each seed is a file name and the function that
// writes its movie; WriteSeeds puts them all in the folder a maker is given,
// saying each one's size and whether it passes the SWF target's tight limit
// (a movie over it is played only under the wide limits).
#pragma once

#include "tools/swfwriter/SwfWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

namespace show::swf::fuzz {

struct TSeed {
    const char* file;
    std::function<writer::Bytes()> make;
};

inline constexpr size_t TightLimitBytes = 4096;  // SwfLoadFuzz.cpp's tight maxUncompressedBytes

// `tool OUT_DIR`: 0 once every seed is written, 1 when one cannot be, 2 for a wrong command line.
inline int WriteSeeds(const char* tool, int argc, char** argv, std::span<const TSeed> seeds)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", tool);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (const TSeed& seed : seeds) {
        const writer::Bytes bytes = seed.make();
        std::ofstream out(folder / seed.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, (folder / seed.file).c_str());
            return 1;
        }
        std::printf("%s: %zu bytes%s\n", seed.file, bytes.size(),
                    bytes.size() > TightLimitBytes ? " (over the tight limit)" : "");
    }
    return 0;
}

}  // namespace show::swf::fuzz
