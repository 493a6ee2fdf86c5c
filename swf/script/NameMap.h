// An object's members by name, kept in the order they were made: for-in lists
// them newest first, as movies expect. Movies before version 7 read names
// without regard to case ("Foo" and "foo" are one member, spelled as it was
// first made); a map made caseless finds names that way (ASCII letters fold).
//
// Names are looked up on nearly every action, so a lookup neither copies nor
// folds the name it is given: a small map (most objects have a few members)
// is scanned, a larger one has an open-addressed table of positions in a
// power-of-two size, probed from the name's hash. Most lookups miss (a name
// is looked for along scope and prototype chains): a map keeps one bit for
// each name it may hold, chosen from the name's length and end letters, so
// that a name whose bit is clear is known absent without a scan or a hash.
#pragma once

#include "swf/script/NameCase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace show::swf {

template <typename T>
class NameMap {
public:
    using Entry = std::pair<std::string, T>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    explicit NameMap(bool caseless = false) : Caseless(caseless) {}

    bool IsCaseless() const { return Caseless; }
    size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    iterator begin() { return Entries.begin(); }
    iterator end() { return Entries.end(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }

    iterator find(const std::string& name)
    {
        const size_t at = Position(name);
        return at == NotFound ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(at);
    }
    const_iterator find(const std::string& name) const
    {
        const size_t at = Position(name);
        return at == NotFound ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(at);
    }
    bool contains(const std::string& name) const { return Position(name) != NotFound; }
    size_t count(const std::string& name) const { return contains(name) ? 1 : 0; }
    T& at(const std::string& name) { return find(name)->second; }
    const T& at(const std::string& name) const { return find(name)->second; }

    // The member, made (last in order) when there is none.
    T& operator[](const std::string& name) { return try_emplace(name).first->second; }
    std::pair<iterator, bool> try_emplace(const std::string& name)
    {
        if (const size_t at = Position(name); at != NotFound)
            return {Entries.begin() + static_cast<std::ptrdiff_t>(at), false};
        Entries.emplace_back(name, T{});
        MayHold |= NameBit(name);
        const size_t made = Entries.size() - 1;
        if (!Slots.empty() || Entries.size() > ScannedAtMost) {
            if (Slots.size() < 2 * Entries.size()) Reindex();
            else Insert(made);
        }
        return {Entries.begin() + static_cast<std::ptrdiff_t>(made), true};
    }

    size_t erase(const std::string& name)
    {
        const size_t at = Position(name);
        if (at == NotFound) return 0;
        if (!Slots.empty()) Unslot(at);
        Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(at));
        return 1;
    }
    template <typename Predicate>
    friend size_t erase_if(NameMap& map, Predicate predicate)
    {
        const size_t before = map.Entries.size();
        std::erase_if(map.Entries, predicate);
        if (map.Entries.size() != before) map.Reindex();
        return before - map.Entries.size();
    }
    void clear()
    {
        Entries.clear();
        Slots.clear();
        MayHold = 0;
    }

private:
    static constexpr size_t NotFound = static_cast<size_t>(-1);
    static constexpr size_t ScannedAtMost = 8;  // maps this small have no table

    size_t Hash(const std::string& name) const
    {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(Caseless ? FoldCase(c) : c);
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash ^ (hash >> 32));
    }
    bool Same(const std::string& a, const std::string& b) const
    {
        if (Caseless) return SameNameNoCase(a, b);
        // Most names a scan passes differ in their length or first letter;
        // names are short, so the rest is compared here rather than by a call.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    // The bit of MayHold that `name` sets: case-free for a caseless map.
    uint64_t NameBit(const std::string& name) const
    {
        if (name.empty()) return 1;
        const auto first = static_cast<unsigned char>(Caseless ? FoldCase(name.front()) : name.front());
        const auto last = static_cast<unsigned char>(Caseless ? FoldCase(name.back()) : name.back());
        return uint64_t{1} << ((name.size() * 7 + first * 3 + last) & 63);
    }
    size_t Position(const std::string& name) const
    {
        if (!(MayHold & NameBit(name))) return NotFound;
        if (Slots.empty()) {
            for (size_t i = 0; i < Entries.size(); ++i)
                if (Same(Entries[i].first, name)) return i;
            return NotFound;
        }
        const size_t mask = Slots.size() - 1;
        for (size_t slot = Hash(name) & mask;; slot = (slot + 1) & mask) {
            const uint32_t held = Slots[slot];
            if (held == 0) return NotFound;
            if (Same(Entries[held - 1].first, name)) return held - 1;
        }
    }
    // Puts entry `index` in the table (which has a free slot: it is kept at
    // most half full).
    void Insert(size_t index)
    {
        const size_t mask = Slots.size() - 1;
        size_t slot = Hash(Entries[index].first) & mask;
        while (Slots[slot] != 0) slot = (slot + 1) & mask;
        Slots[slot] = static_cast<uint32_t>(index + 1);
    }
    // Takes entry `index` out of the table, moving back the entries probed
    // past its slot that could sit there, and renumbers the entries after it
    // for its removal from the list.
    void Unslot(size_t index)
    {
        const size_t mask = Slots.size() - 1;
        size_t hole = Hash(Entries[index].first) & mask;
        while (Slots[hole] != index + 1) hole = (hole + 1) & mask;
        Slots[hole] = 0;
        for (size_t next = (hole + 1) & mask; Slots[next] != 0; next = (next + 1) & mask) {
            const size_t home = Hash(Entries[Slots[next] - 1].first) & mask;
            // The entry stays unless its home lies cyclically outside (hole, next].
            const bool stays = hole < next ? home > hole && home <= next : home > hole || home <= next;
            if (stays) continue;
            Slots[hole] = Slots[next];
            Slots[next] = 0;
            hole = next;
        }
        for (uint32_t& held : Slots)
            if (held > index + 1) --held;
    }
    void Reindex()
    {
        MayHold = 0;
        for (const Entry& entry : Entries) MayHold |= NameBit(entry.first);
        Slots.clear();
        if (Entries.size() <= ScannedAtMost) return;
        size_t size = 16;
        while (size < 2 * Entries.size()) size *= 2;
        Slots.assign(size, 0);
        for (size_t i = 0; i < Entries.size(); ++i) Insert(i);
    }

    bool Caseless = false;
    std::vector<Entry> Entries;
    std::vector<uint32_t> Slots;  // entry position + 1, 0 for a free slot; empty for a scanned map
    uint64_t MayHold = 0;         // the NameBit of every entry (and of some erased ones)
};

}  // namespace show::swf
