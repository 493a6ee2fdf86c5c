// The show a preview plays: built from the document as it stands into
// showmaker's private temporary folder, with every item read from its file by
// its full path, so that nothing the person made is copied or written. An
// opened show's embedded media are written out into that folder once and
// found there by later previews. The folder (mode 0700, named and locked like
// a player run's, so a later run tidies it away if showmaker is killed) goes
// with this object. No toolkit: it runs on a worker thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "authoring/ShowDocument.h"
#include "platform/FileSystem.h"

namespace show {

class TPreviewShow {
public:
    TPreviewShow() = default;
    TPreviewShow(const TPreviewShow&) = delete;
    TPreviewShow& operator=(const TPreviewShow&) = delete;

    // Builds the preview of `document` with `player` and returns the show's
    // path (the same file each time). Throws TToolError when the show cannot
    // be built or the folder cannot be made.
    std::string Build(const TShowDocument& document, const std::string& player);

    // The private folder; empty until the first preview is built.
    std::string Folder() const;

private:
    std::string Extracted(const std::string& name, const TEmbeddedOrigin& origin);
    const std::string& MadeFolder();

    mutable std::mutex Guard;  // Build runs on a worker; Folder is asked on the GUI thread
    std::unique_ptr<TPrivateFolder> Private;
    std::map<std::tuple<std::string, std::uint64_t, std::uint64_t>, std::string> Copies;  // (show, position, size)
};

}  // namespace show
