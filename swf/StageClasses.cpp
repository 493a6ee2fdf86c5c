// Classes scripts register for exported sprites (Object.registerClass): a
// clip of such a sprite takes the constructor's prototype as it is placed,
// and the constructor runs on it after the init actions, parents before the
// clips they hold; a clip a script attaches is constructed at once.
#include "swf/PlayerStage.h"

#include "swf/PlayerScriptHost.h"

namespace show::swf {

namespace {

// How deep constructions run inside one another (a constructor attaching
// clips whose constructors attach more).
constexpr uint32_t MaxNestedConstructions = 16;

}  // namespace

void Stage::RegisterClass(const Character* character, ScriptObject* constructor)
{
    if (!character) return;
    if (constructor) RegisteredClasses[character] = constructor;
    else RegisteredClasses.erase(character);
}

void Stage::ApplyRegisteredClass(Clip& clip)
{
    if (!clip.object->character) return;
    const auto it = RegisteredClasses.find(clip.object->character);
    if (it == RegisteredClasses.end()) return;
    ScriptObject* constructor = it->second;
    const auto prototype = constructor->members.find("prototype");
    if (prototype != constructor->members.end() && prototype->second.Kind() == ValueKind::Object)
        clip.variables->prototype = prototype->second.AsObject();
    clip.variables->members["__constructor__"] = Value(constructor);
    clip.variables->flags["__constructor__"] = DontEnum;
    QueuedScript construction;
    construction.clip = clip.id;
    construction.constructor = constructor;
    ConstructQueue.push_back(construction);
}

void Stage::RunConstructor(ActionInterpreter& interpreter, const QueuedScript& script)
{
    const Value clip(ClipRef{script.clip});
    interpreter.CallValue(Value(script.constructor), clip, {}, 0, true);
}

void Stage::ConstructFrom(size_t first)
{
    if (first >= ConstructQueue.size() || ConstructionsNested >= MaxNestedConstructions) return;
    std::deque<QueuedScript> now(ConstructQueue.begin() + static_cast<std::ptrdiff_t>(first), ConstructQueue.end());
    ConstructQueue.erase(ConstructQueue.begin() + static_cast<std::ptrdiff_t>(first), ConstructQueue.end());
    ++ConstructionsNested;
    PlayerScriptHost host(*this);
    ActionInterpreter interpreter(host, Budget);
    for (const QueuedScript& script : now) {
        if (Budget.Spent()) break;
        const Clip* clip = Find(script.clip);
        if (!clip || clip->removed) continue;
        if (script.constructor) RunConstructor(interpreter, script);
        else interpreter.Run(script.code, ClipRef{script.clip});
        interpreter.ReportUncaught();
    }
    --ConstructionsNested;
}

}  // namespace show::swf
