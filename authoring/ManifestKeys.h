// The reference of every manifest key: what it means, the values it takes and
// its default. The settings come from the package's field table (names, order
// and reset values), so the reference cannot miss or misstate a field; README's
// table is this output (a test compares them).
#pragma once

#include <string>

namespace show {

// A Markdown table, one row per key: the package's fields in stream order, then
// the keys only a manifest has.
std::string ManifestKeysMarkdown();

// What a key means and the values it takes, as the table says; empty for a
// key the table does not know.
std::string ManifestKeyHelp(const std::string& key);

}  // namespace show
