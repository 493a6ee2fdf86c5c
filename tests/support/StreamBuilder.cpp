/*
 * Writes test packages from the StreamLayout letters, and the files and folders that tests work
 * on. Fields walks the layout for both FullPackage and OffsetAfterField, so an offset is the
 * length of the same bytes cut short and the two cannot drift apart. FullPackage then adds the
 * media and music sections through WriteItem. The folder constructor and WriteBytes throw on
 * failure, so a broken setup is not taken for a test result.
 */
#include "tests/support/StreamBuilder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace show::test {

void WriteItem(TStreamBuilder& out, const TTestItem& item, bool withExtension)
{
    out.Int(item.Kind).Str(item.Caption).Str(item.FileName);
    // FullPackage asks for the extension from version 0x10001 on; before that an item is one
    // string shorter.
    if (withExtension) out.Str(item.Extension);
    out.Int(static_cast<std::uint32_t>(item.Position))
        .Int(static_cast<std::uint32_t>(item.Size))
        .Int(static_cast<std::uint32_t>(item.Width))
        .Int(static_cast<std::uint32_t>(item.Height))
        .Int(static_cast<std::uint32_t>(item.Reserved));
}

namespace {
// Writes fields 1..`lastField` of the layout; returns the builder.
TStreamBuilder Fields(const TFullPackageOptions& options, int lastField)
{
    TStreamBuilder out;
    int number = 0;
    for (const char* kind = StreamLayout; *kind != '\0' && number < lastField; ++kind) {
        ++number;
        switch (*kind) {
        case 'I':
        // Field 1 is the signature and field 2 the version; field 13, say, stores 13.
        case 'B': out.Int(number == 1 ? 0xFFEEFFEE : number == 2 ? options.Version : static_cast<std::uint32_t>(number)); break;
        case 'S': out.Str("f" + std::to_string(number)); break;
        case 'F': out.Str("f11").Int(0x00112233).Int(2).Int(11).Int(options.FontStyle); break;
        case 'T':
            out.Int(static_cast<std::uint32_t>(options.Transitions.size()));
            for (const std::int32_t style : options.Transitions) out.Int(static_cast<std::uint32_t>(style));
            break;
        case 'R':
            if (options.Version >= 0x10001) out.Int(static_cast<std::uint32_t>(number));
            break;
        }
        // T itself is field 40, so the string after the entries is "f42", and the offsets after 40
        // and after 41 are the same place.
        if (*kind == 'T') ++number;  // the entries are field 41
    }
    return out;
}
}  // namespace

std::string FullPackage(const TFullPackageOptions& options)
{
    // 1000 lies beyond the last field, so the whole layout is written.
    TStreamBuilder out = Fields(options, 1000);
    const bool withExtension = options.Version >= 0x10001;
    for (const auto* list : {&options.Media, &options.Music}) {
        out.Int(static_cast<std::uint32_t>(list->size()));
        for (const TTestItem& item : *list) WriteItem(out, item, withExtension);
    }
    return out.Bytes;
}

std::size_t OffsetAfterField(const TFullPackageOptions& options, int number) { return Fields(options, number).Bytes.size(); }

TTempFolder::TTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "showtest-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, which then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FolderPath = pattern;
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(FolderPath, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteStandInPlayer(const std::string& path)
{
    WriteBytes(path, StandInPlayerScript);
    ::chmod(path.c_str(), 0755);
    return path;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    // When one string is a prefix of the other, this ends at the shorter length.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                         << ", first different at offset " << at;
}

}  // namespace show::test
