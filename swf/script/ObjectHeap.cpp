#include "swf/script/ObjectHeap.h"

#include "swf/Value.h"

#include <algorithm>

namespace show::swf {

namespace {
// A collection pays once the objects made since the last one are as many as
// the ones it left alive, and never for fewer than this.
constexpr size_t LeastObjectsBetweenCollections = 4096;
}  // namespace

ObjectHeap::ObjectHeap(bool caseless) : CaselessNames(caseless) {}
ObjectHeap::~ObjectHeap() = default;

ScriptObject* ObjectHeap::Make()
{
    Objects.push_back(std::make_unique<ScriptObject>(CaselessNames));
    ++MadeSinceCollection;
    return Objects.back().get();
}

void ObjectHeap::Marker::Mark(ScriptObject* object)
{
    if (object != nullptr && !object->marked) {
        object->marked = true;
        Pending.push_back(object);
    }
}

void ObjectHeap::Marker::Mark(const Value& value)
{
    if (value.Kind() == ValueKind::Object) Mark(value.AsObject());
}

bool ObjectHeap::CollectionDue() const
{
    return MadeSinceCollection >= std::max(LeastObjectsBetweenCollections, LiveAfterCollection) ||
           HeldSinceCollection >= HeldBytesBetweenCollections;
}

void ObjectHeap::Collect(const std::function<void(Marker&)>& markRoots)
{
    Marker marker;
    markRoots(marker);
    std::vector<ScriptObject*> stateReferences;
    // Iterative, so a long chain of objects cannot overflow the stack.
    while (!marker.Pending.empty()) {
        ScriptObject* object = marker.Pending.back();
        marker.Pending.pop_back();
        marker.Mark(object->prototype);
        for (const auto& [name, value] : object->members) marker.Mark(value);
        for (const Value& scope : object->closure) marker.Mark(scope);
        for (const Value& implemented : object->interfaces) marker.Mark(implemented);
        if (object->state) {
            stateReferences.clear();
            object->state->AppendReferences(stateReferences);
            for (ScriptObject* referenced : stateReferences) marker.Mark(referenced);
        }
        for (const auto& [name, accessor] : object->accessors) {
            marker.Mark(accessor.getter);
            marker.Mark(accessor.setter);
            marker.Mark(accessor.written);
        }
        for (const auto& [name, watcher] : object->watchers) {
            marker.Mark(watcher.callback);
            marker.Mark(watcher.userData);
        }
    }
    std::erase_if(Objects, [](const std::unique_ptr<ScriptObject>& object) { return !object->marked; });
    for (const auto& object : Objects) object->marked = false;
    MadeSinceCollection = 0;
    HeldSinceCollection = 0;
    LiveAfterCollection = Objects.size();
}

}  // namespace show::swf
