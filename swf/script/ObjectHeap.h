// The objects of one movie's scripts: made here, owned here, and freed by a
// mark-and-sweep collection between frames, so that objects that refer to one
// another in a cycle (a prototype and its constructor, an object holding
// itself) go once nothing reaches them, and a movie that loops for hours keeps
// to the memory its live objects need. Values refer to objects by plain
// pointer; a pointer stays good until a collection finds its object
// unreachable, and collections run only when no script runs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace show::swf {

struct ScriptObject;
class Value;

class ObjectHeap {
public:
    // `caseless`: the movie reads names without regard to case (before version 7).
    explicit ObjectHeap(bool caseless = false);
    ~ObjectHeap();
    ObjectHeap(const ObjectHeap&) = delete;
    ObjectHeap& operator=(const ObjectHeap&) = delete;

    // A new empty object, owned by the heap.
    ScriptObject* Make();

    // Marks what a collection keeps: an object and all it reaches.
    class Marker {
    public:
        void Mark(ScriptObject* object);
        void Mark(const Value& value);

    private:
        friend class ObjectHeap;
        std::vector<ScriptObject*> Pending;
    };

    // Whether enough was made since the last collection for another to pay.
    bool CollectionDue() const;
    // Memory objects hold outside the heap (a bitmap's pixels) counts too:
    // once this much was taken since the last collection, another is due.
    static constexpr size_t HeldBytesBetweenCollections = size_t{32} << 20;
    void CountHeldBytes(size_t bytes) { HeldSinceCollection += bytes; }
    // Frees every object that the roots (marked by `markRoots`) do not reach.
    void Collect(const std::function<void(Marker&)>& markRoots);

    size_t LiveCount() const { return Objects.size(); }
    bool Caseless() const { return CaselessNames; }

private:
    bool CaselessNames = false;
    std::vector<std::unique_ptr<ScriptObject>> Objects;
    size_t MadeSinceCollection = 0;
    size_t HeldSinceCollection = 0;
    size_t LiveAfterCollection = 0;
};

}  // namespace show::swf
