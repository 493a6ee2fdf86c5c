// Members by name: random makes, finds and erasures checked against a plain
// list of names in making order, in maps small enough to be scanned and large
// enough for the table, with and without case.
#include "swf/script/NameMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace show::swf {
namespace {

std::string Folded(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The model: names in making order with their values; a caseless map matches
// names by their folded spelling and keeps the first spelling.
struct ModelMap {
    bool caseless;
    std::vector<std::pair<std::string, int>> entries;
    std::vector<std::pair<std::string, int>>::iterator Find(const std::string& name)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return caseless ? Folded(entry.first) == Folded(name) : entry.first == name;
        });
    }
};

void ExpectSame(const NameMap<int>& map, ModelMap& model, const std::vector<std::string>& names)
{
    ASSERT_EQ(map.size(), model.entries.size());
    size_t i = 0;
    for (const auto& [name, value] : map) {
        EXPECT_EQ(name, model.entries[i].first) << "position " << i;
        EXPECT_EQ(value, model.entries[i].second) << name;
        ++i;
    }
    for (const std::string& name : names) {
        const auto expected = model.Find(name);
        const auto found = map.find(name);
        if (expected == model.entries.end()) {
            EXPECT_TRUE(found == map.end()) << name << " should be absent";
        } else {
            ASSERT_TRUE(found != map.end()) << name << " should be found";
            EXPECT_EQ(found->first, expected->first);
            EXPECT_EQ(found->second, expected->second);
        }
    }
}

TEST(NameMap, AgreesWithAListUnderRandomMakesAndErasures)
{
    struct Case {
        bool caseless;
        int distinctNames;  // few: the map stays scanned; many: it grows a table and shrinks again
    };
    const Case cases[] = {{false, 6}, {true, 6}, {false, 300}, {true, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caseless " << c.caseless << ", names " << c.distinctNames);
        std::vector<std::string> names;
        for (int i = 0; i < c.distinctNames; ++i) {
            names.push_back("m" + std::to_string(i));
            names.push_back("M" + std::to_string(i));  // the same name without case
            names.push_back("n" + std::to_string(i) + "q");
            names.push_back("N" + std::to_string(i) + "Q");  // the same again, its last letter too
        }
        names.push_back("");
        NameMap<int> map(c.caseless);
        ModelMap model{c.caseless, {}};
        std::mt19937 random(11);
        std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
        for (int step = 0; step < 6000; ++step) {
            const std::string& name = names[pick(random)];
            // Grow for the first half of the run, then mostly erase.
            const bool erase = step < 3000 ? random() % 4 == 0 : random() % 4 != 0;
            if (erase) {
                const auto it = model.Find(name);
                const size_t expected = it == model.entries.end() ? 0 : 1;
                if (it != model.entries.end()) model.entries.erase(it);
                ASSERT_EQ(map.erase(name), expected) << name;
            } else {
                auto it = model.Find(name);
                if (it == model.entries.end()) {
                    model.entries.emplace_back(name, 0);
                    it = model.entries.end() - 1;
                }
                it->second = step;
                map[name] = step;
            }
            if (step % 500 == 0) ExpectSame(map, model, names);
        }
        ExpectSame(map, model, names);
        const size_t odd = erase_if(map, [](const auto& entry) { return entry.second % 2 == 1; });
        const size_t before = model.entries.size();
        std::erase_if(model.entries, [](const auto& entry) { return entry.second % 2 == 1; });
        EXPECT_EQ(odd, before - model.entries.size());
        ExpectSame(map, model, names);
    }
}

}  // namespace
}  // namespace show::swf
