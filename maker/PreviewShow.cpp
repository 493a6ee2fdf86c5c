/*
 * Turns the document into a playable show inside a private folder that is made on first need.
 * Build takes the lock, asks the document for its preview form and passes Extracted as the
 * callback for media that sit inside an opened show. Extracted writes each such range to a file
 * and remembers it in Copies. Neither Extracted nor MadeFolder locks: both rely on Build holding
 * Guard.
 */
#include "maker/PreviewShow.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "authoring/ToolError.h"
#include "package/ScreenSaverFile.h"

namespace show {

namespace fs = std::filesystem;

namespace {
constexpr const char* PreviewShowName = "preview-show";
constexpr const char* MediaFolderName = "media";
}  // namespace

std::string TPreviewShow::Folder() const
{
    const std::lock_guard lock(Guard);
    return Private ? Private->Path() : std::string();
}

const std::string& TPreviewShow::MadeFolder()
{
    // If making the folder throws, Private stays null and the next build tries again.
    if (!Private) {
        try {
            Private = std::make_unique<TPrivateFolder>(GetTempFolder());
        } catch (const std::exception& e) {
            throw TToolError(std::string("cannot make a temporary folder for the preview: ") + e.what());
        }
    }
    return Private->Path();
}

std::string TPreviewShow::Extracted(const std::string& name, const TEmbeddedOrigin& origin)
{
    // The name is not part of the key: one range of one show gives one copy, whatever it is
    // called.
    const auto key = std::make_tuple(origin.Show, origin.Position, origin.Size);
    if (const auto made = Copies.find(key); made != Copies.end()) return made->second;
    // The casts below narrow to 32 signed bits; 2147483648 would turn negative, so it is refused
    // first.
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (origin.Position > most || origin.Size > most) throw TToolError(name + ": the range lies beyond what a show holds");
    const fs::path folder = fs::path(MadeFolder()) / MediaFolderName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw TToolError("cannot create " + folder.string() + ": " + error.message());
    // Numbered after the copies made so far: two opened shows may hold media of one name.
    const std::string file =
        (folder / NumberedFileName(PlainFileName(name), static_cast<int>(Copies.size()) + 1)).string();
    std::string written;
    // Cleared so that the message below quotes only an error set during this extraction.
    errno = 0;
    try {
        written = TScreenSaverFile::ExtractToFile(origin.Show, file, static_cast<std::int32_t>(origin.Position),
                                                  static_cast<std::int32_t>(origin.Size));
    } catch (const std::runtime_error& e) {  // the show cannot be opened, or the copy created
        throw TToolError(name + ": " + e.what());
    }
    if (written.empty())
        throw TToolError("cannot write " + file + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    // Recorded only after the write succeeded, so a failed copy is tried again.
    Copies.emplace(key, file);
    return file;
}

std::string TPreviewShow::Build(const TShowDocument& document, const std::string& player)
{
    // Held for the whole build: Folder waits meanwhile, and nothing called below may lock Guard
    // again.
    const std::lock_guard lock(Guard);
    const TShowDocument preview =
        document.ForPreview([this](const std::string& name, const TEmbeddedOrigin& origin) { return Extracted(name, origin); });
    const std::string show = (fs::path(MadeFolder()) / PreviewShowName).string();
    preview.Build(player, show);
    return show;
}

}  // namespace show
