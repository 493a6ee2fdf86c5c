// Children by name: rebuilt for a clip when the display tree changed since
// its last build; the index of clips gone is dropped at the next change.
#include "swf/ChildNameIndex.h"

#include "swf/script/NameCase.h"

namespace show::swf {

std::string ChildNameIndex::Key(std::string_view name, bool exactCase)
{
    std::string key(name);
    if (!exactCase)
        for (char& c : key) c = FoldCase(c);
    return key;
}

const ChildNameIndex::Names& ChildNameIndex::Current(const DisplayObject& parent, bool exactCase)
{
    // Indexes built before a change may name objects freed since (and an
    // address may be reused by a new parent): they are all rebuilt or dropped.
    auto found = ByParent.find(&parent);
    if (found != ByParent.end() && found->second.generation == Generation && found->second.exactCase == exactCase)
        return found->second;
    if (found == ByParent.end()) {
        if (SweptAt != Generation) {
            std::erase_if(ByParent, [&](const auto& entry) { return entry.second.generation != Generation; });
            SweptAt = Generation;
        }
        found = ByParent.try_emplace(&parent).first;
    }
    Names& names = found->second;
    names.generation = Generation;
    names.exactCase = exactCase;
    names.first.clear();
    // Children are in depth order: the first of a name is kept.
    for (const auto& [depth, child] : parent.children)
        if (!child->name.empty()) names.first.try_emplace(Key(child->name, exactCase), child.get());
    return names;
}

const DisplayObject* ChildNameIndex::Find(const DisplayObject& parent, std::string_view name, bool exactCase)
{
    if (name.empty() || parent.children.empty()) return nullptr;
    const Names& names = Current(parent, exactCase);
    const auto it = names.first.find(Key(name, exactCase));
    return it == names.first.end() ? nullptr : it->second;
}

}  // namespace show::swf
