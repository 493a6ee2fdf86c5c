// swfstars: writes the demo show's scripted movie, a star field flown
// through (see StarFieldMovie.h).
//   swfstars OUT.swf [STARS]
#include "tools/swfwriter/StarFieldMovie.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Turns the command line into StarFieldOptions, has StarFieldMovie build the movie in memory and
// writes the bytes out, returning 2 for wrong usage and 1 when writing fails.
int main(int argc, char** argv)
{
    using namespace show::swf;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::puts("usage: swfstars OUT.swf [STARS]\n  Writes the demo show's star field (550x400, scripted, 150 stars unless "
                  "given, at most 1000).");
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fputs("usage: swfstars OUT.swf [STARS]\n", stderr);
        return 2;
    }
    writer::StarFieldOptions options;
    // Text that is not a number gives 0, which StarFieldMovie raises to 1; it lowers counts above
    // 1000 to 1000.
    if (argc == 3) options.stars = std::atoi(argv[2]);
    const writer::Bytes bytes = writer::StarFieldMovie(options);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closes before the test so that a failed flush is noticed.
    out.close();
    if (!out) {
        std::fprintf(stderr, "swfstars: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
