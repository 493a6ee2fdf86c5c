// Names read without regard to case, as movies before version 7 read them
// and as property and special names are read in every version: ASCII letters
// fold, other bytes stay (a name's UTF-8 bytes are never a letter).
#pragma once

#include <cstddef>
#include <string_view>

namespace show::swf {

inline char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool SameNameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

}  // namespace show::swf
