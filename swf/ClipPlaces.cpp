// The paths clips were placed at, kept past their removal for the references
// scripts hold.
#include "swf/ClipPlaces.h"

#include <algorithm>

namespace show::swf {

void ClipPlaces::Placed(uint64_t id, uint64_t parent, const std::string& name)
{
    Live[id] = Place{parent, name};
}

void ClipPlaces::Removed(uint64_t id)
{
    auto path = PathOf(id);
    Live.erase(id);
    if (!path) return;
    Gone[id] = std::move(*path);
    GoneOrder.push_back(id);
    while (GoneOrder.size() > MaxRemembered) {
        Gone.erase(GoneOrder.front());
        GoneOrder.pop_front();
    }
}

std::optional<std::vector<std::string>> ClipPlaces::PathOf(uint64_t id) const
{
    if (const auto gone = Gone.find(id); gone != Gone.end()) return gone->second;
    std::vector<std::string> names;
    for (uint64_t at = id; names.size() <= MaxDepth;) {
        const auto it = Live.find(at);
        if (it == Live.end()) return std::nullopt;
        if (it->second.parent == 0) {
            std::reverse(names.begin(), names.end());
            return names;
        }
        names.push_back(it->second.name);
        at = it->second.parent;
    }
    return std::nullopt;
}

}  // namespace show::swf
