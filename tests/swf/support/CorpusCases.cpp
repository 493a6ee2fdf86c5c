// Walking the reference corpus.
#include "tests/swf/support/CorpusCases.h"

#include "swf/MovieFile.h"
#include "swf/render/ImageDecode.h"

#include <algorithm>

namespace show::swf::test {

namespace fs = std::filesystem;

fs::path CorpusCasesFolder() { return fs::path(SWF_CORPUS_DIR) / "cases"; }

std::vector<fs::path> CorpusCaseFolders()
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(CorpusCasesFolder(), error))
        if (entry.is_directory() && fs::exists(entry.path() / "test.swf")) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

ParseResult ParseCorpusMovie(const fs::path& caseFolder)
{
    const MovieBytes bytes = ReadMovieBytes((caseFolder / "test.swf").string());
    if (!bytes.error.empty()) return {std::nullopt, bytes.error};
    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    return ParseMovie(bytes.bytes, options);
}

}  // namespace show::swf::test
