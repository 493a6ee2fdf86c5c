// An object's members by name, kept in the order they were made: for-in lists
// them newest first, as movies expect. Movies before version 7 read names
// without regard to case ("Foo" and "foo" are one member, spelled as it was
// first made); a map made caseless finds names that way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace show::swf {

// Names hashed and compared as the map reads them, so that a lookup neither
// copies nor folds the name it is given (names are looked up on nearly every
// action). Case is folded for ASCII letters only.
struct NameKeyRules {
    bool caseless = false;
    static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    size_t operator()(const std::string& name) const
    {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(caseless ? Fold(c) : c);
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size()) return false;
        if (!caseless) return a == b;
        for (size_t i = 0; i < a.size(); ++i)
            if (Fold(a[i]) != Fold(b[i])) return false;
        return true;
    }
};

template <typename T>
class NameMap {
public:
    using Entry = std::pair<std::string, T>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    explicit NameMap(bool caseless = false)
        : Caseless(caseless), Index(0, NameKeyRules{caseless}, NameKeyRules{caseless})
    {
    }

    bool IsCaseless() const { return Caseless; }
    size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    iterator begin() { return Entries.begin(); }
    iterator end() { return Entries.end(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }

    iterator find(const std::string& name)
    {
        if (Entries.empty()) return Entries.end();
        const auto it = Index.find(name);
        return it == Index.end() ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const std::string& name) const
    {
        if (Entries.empty()) return Entries.end();
        const auto it = Index.find(name);
        return it == Index.end() ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    bool contains(const std::string& name) const { return !Entries.empty() && Index.contains(name); }
    size_t count(const std::string& name) const { return contains(name) ? 1 : 0; }
    T& at(const std::string& name) { return find(name)->second; }
    const T& at(const std::string& name) const { return find(name)->second; }

    // The member, made (last in order) when there is none.
    T& operator[](const std::string& name) { return try_emplace(name).first->second; }
    std::pair<iterator, bool> try_emplace(const std::string& name)
    {
        const auto [it, made] = Index.try_emplace(name, Entries.size());
        if (made) Entries.emplace_back(name, T{});
        return {Entries.begin() + static_cast<std::ptrdiff_t>(it->second), made};
    }

    size_t erase(const std::string& name)
    {
        const auto it = Index.find(name);
        if (it == Index.end()) return 0;
        const size_t at = it->second;
        Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(at));
        Index.erase(it);
        for (auto& [key, position] : Index)
            if (position > at) --position;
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
        Index.clear();
    }

private:
    void Reindex()
    {
        Index.clear();
        for (size_t i = 0; i < Entries.size(); ++i) Index.emplace(Entries[i].first, i);
    }

    bool Caseless = false;
    std::vector<Entry> Entries;
    std::unordered_map<std::string, size_t, NameKeyRules, NameKeyRules> Index;
};

}  // namespace show::swf
