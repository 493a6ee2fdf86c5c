// Fuzz target for the package loader: any bytes, read as a package stream from
// memory, from a file and as a container, must neither crash nor read outside a
// buffer, and what was loaded must save and load again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

std::string SaveOf(show::TScreenSaverFile& package) { return package.SaveToBytes(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    show::TSingleFile fromMemory;
    show::TMemorySource source({data, size});
    fromMemory.LoadFrom(source);
    const std::string saved = SaveOf(fromMemory);

    show::TSingleFile reloaded;
    show::TMemorySource savedSource({reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()});
    Check(reloaded.LoadFrom(savedSource));
    Check(!reloaded.IsCutShort());
    Check(SaveOf(reloaded) == saved);

    const int fd = ::memfd_create("package", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        show::TSingleFile fromFile;
        Check(fromFile.OpenFile(path, false));
        Check(SaveOf(fromFile) == saved);
        show::TSingleFile fromContainer;
        fromContainer.OpenContainer(path);
        SaveOf(fromContainer);
    }
    ::close(fd);
    return 0;
}
