// Where clips were placed, by instance id: each clip's parent and the name it
// was placed under (a later rename does not change it). A clip that goes
// keeps its path of names for a while, so a reference a script still holds
// to it reaches the clip placed at that path since, as the reference runtime
// has it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace show::swf {

class ClipPlaces {
public:
    // Removed clips whose paths are kept; older ones are forgotten first.
    static constexpr size_t MaxRemembered = 1u << 16;
    // How many parents a path walks up at most.
    static constexpr size_t MaxDepth = 64;

    // `parent` 0: the root (whose path is empty).
    void Placed(uint64_t id, uint64_t parent, const std::string& name);
    // The clip is gone: its path is kept for its references.
    void Removed(uint64_t id);
    // The names from the root down to the clip, as placed; nothing for an id never placed or forgotten.
    std::optional<std::vector<std::string>> PathOf(uint64_t id) const;

private:
    struct Place {
        uint64_t parent = 0;
        std::string name;
    };
    std::unordered_map<uint64_t, Place> Live;
    std::unordered_map<uint64_t, std::vector<std::string>> Gone;
    std::deque<uint64_t> GoneOrder;  // oldest first
};

}  // namespace show::swf
