// Children by name: rebuilt for a clip when the display tree changed since
// its last build; indexes of clips gone are dropped when a new clip is first looked in.
#include "swf/ChildNameIndex.h"

namespace show::swf {

const ChildNameIndex::Names& ChildNameIndex::Current(const DisplayObject& parent, bool exactCase)
{
    // Indexes built before a change may name objects freed since (and an
    // address may be reused by a new parent): they are all rebuilt or dropped.
    if (LastParent == &parent && LastNames->generation == Generation && LastNames->exactCase == exactCase)
        return *LastNames;
    auto found = ByParent.find(&parent);
    if (found == ByParent.end()) {
        if (SweptAt != Generation) {
            std::erase_if(ByParent, [&](const auto& entry) { return entry.second.generation != Generation; });
            SweptAt = Generation;
            LastParent = nullptr;
            LastNames = nullptr;
        }
        found = ByParent.try_emplace(&parent).first;
    }
    Names& names = found->second;
    LastParent = &parent;
    LastNames = &names;
    if (names.generation == Generation && names.exactCase == exactCase) return names;
    names.generation = Generation;
    names.exactCase = exactCase;
    names.first = NameMap<const DisplayObject*>(!exactCase);
    // Children are in depth order: the first of a name is kept.
    for (const auto& [depth, child] : parent.children)
        if (!child->name.empty()) {
            if (auto [at, made] = names.first.try_emplace(child->name); made) at->second = child.get();
        }
    return names;
}

const DisplayObject* ChildNameIndex::Find(const DisplayObject& parent, const std::string& name, bool exactCase)
{
    if (name.empty() || parent.children.empty()) return nullptr;
    const Names& names = Current(parent, exactCase);
    const auto it = names.first.find(name);
    return it == names.first.end() ? nullptr : it->second;
}

}  // namespace show::swf
