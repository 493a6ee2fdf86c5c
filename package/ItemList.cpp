/*
 * Finds file name extensions by plain text search and keeps media records in a deque, where
 * appending doesn't move existing records, so references from Add survive later calls to it.
 */
#include "package/ItemList.h"

#include <algorithm>

namespace show {

std::string DeriveExtension(const std::string& fileName)
{
    const auto separator = fileName.find_last_of("\\:/");
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return {};
    // A dot in a folder name doesn't count: in "C:\my.show\readme" it comes before the last
    // separator, so the result is empty.
    if (separator != std::string::npos && dot < separator) return {};
    return fileName.substr(dot);
}

TItemRecord& TItemList::Add()
{
    TItemRecord& record = Records.emplace_back();
    Changed();
    return record;
}

void TItemList::Get(int index, TItemRecord& record) const
{
    if (index >= 0 && index < Count()) record = Records[static_cast<std::size_t>(index)];
}

void TItemList::Changed()
{
    if (OnChange) OnChange(*this);
}

bool TItemList::HasKind(std::uint8_t kind) const
{
    return std::any_of(Records.begin(), Records.end(),
                       [kind](const TItemRecord& r) { return r.Kind == kind; });
}

}  // namespace show
