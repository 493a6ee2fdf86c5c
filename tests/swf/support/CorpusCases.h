// The shared reference corpus as the SWF tests walk it: its case folders (each
// with test.swf, meta.json and reference pictures) and a case's movie parsed
// as the player parses it.
#pragma once

#include "swf/Parser.h"

#include <filesystem>
#include <vector>

namespace show::swf::test {

// The folder the corpus's cases are in (../shared/swf-corpus/cases).
std::filesystem::path CorpusCasesFolder();

// Every case folder holding a test.swf, sorted by name; empty without the corpus.
std::vector<std::filesystem::path> CorpusCaseFolders();

// The case's test.swf, parsed with the toolkit's image decoder.
ParseResult ParseCorpusMovie(const std::filesystem::path& caseFolder);

}  // namespace show::swf::test
