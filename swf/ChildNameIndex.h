// Each clip's children by name, as scripts look them up: the first child in
// depth order whose name matches (regardless of case before version 7). A
// variable lookup passes through the clip its function was defined in, so a
// movie with hundreds of clips and a handler each would otherwise walk every
// child for every name it reads (a `Math` in each handler). The index of a
// clip is built on its first lookup and kept until the stage reports a change
// to any clip's children, depths or names; the stage calls Changed() there.
#pragma once

#include "swf/DisplayObject.h"
#include "swf/script/NameMap.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace show::swf {

class ChildNameIndex {
public:
    // The first child of `parent` named `name`, or nullptr.
    const DisplayObject* Find(const DisplayObject& parent, const std::string& name, bool exactCase);
    // Children were added, removed or moved, or a child was renamed.
    void Changed() { ++Generation; }

private:
    struct Names {
        uint64_t generation = 0;
        bool exactCase = true;
        NameMap<const DisplayObject*> first;
    };
    const Names& Current(const DisplayObject& parent, bool exactCase);

    uint64_t Generation = 1;
    uint64_t SweptAt = 1;  // the generation whose stale indexes were last dropped
    std::unordered_map<const DisplayObject*, Names> ByParent;
    // The index looked at last (lookups come in runs on one clip).
    const DisplayObject* LastParent = nullptr;
    const Names* LastNames = nullptr;
};

}  // namespace show::swf
