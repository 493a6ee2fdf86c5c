// An object's members by name, kept in the order they were made: for-in lists
// them newest first, as movies expect. Movies before version 7 read names
// without regard to case ("Foo" and "foo" are one member, spelled as it was
// first made); a map made caseless finds names that way.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <unordered_map>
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
        const auto it = Index.find(Key(name));
        return it == Index.end() ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const std::string& name) const
    {
        const auto it = Index.find(Key(name));
        return it == Index.end() ? Entries.end() : Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    bool contains(const std::string& name) const { return Index.contains(Key(name)); }
    size_t count(const std::string& name) const { return contains(name) ? 1 : 0; }
    T& at(const std::string& name) { return find(name)->second; }
    const T& at(const std::string& name) const { return find(name)->second; }

    // The member, made (last in order) when there is none.
    T& operator[](const std::string& name) { return try_emplace(name).first->second; }
    std::pair<iterator, bool> try_emplace(const std::string& name)
    {
        const auto [it, made] = Index.try_emplace(Key(name), Entries.size());
        if (made) Entries.emplace_back(name, T{});
        return {Entries.begin() + static_cast<std::ptrdiff_t>(it->second), made};
    }

    size_t erase(const std::string& name)
    {
        const auto it = Index.find(Key(name));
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
    std::string Key(const std::string& name) const
    {
        if (!Caseless) return name;
        std::string folded = name;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return folded;
    }
    void Reindex()
    {
        Index.clear();
        for (size_t i = 0; i < Entries.size(); ++i) Index.emplace(Key(Entries[i].first), i);
    }

    bool Caseless = false;
    std::vector<Entry> Entries;
    std::unordered_map<std::string, size_t> Index;
};

}  // namespace show::swf
