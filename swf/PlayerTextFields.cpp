// Text fields bound to a variable: a field made where its variable is unset
// sets it to the field's initial text; after scripts run, each bound field
// shows its variable's value.
#include "swf/PlayerScriptHost.h"
#include "swf/PlayerStage.h"

namespace show::swf {

namespace {

const EditText* BoundField(const DisplayObject& object)
{
    const auto* edit = object.character ? std::get_if<EditText>(object.character) : nullptr;
    return edit && !edit->variableName.empty() ? edit : nullptr;
}

}  // namespace

void Stage::BindTextField(Clip& parent, DisplayObject& field)
{
    const EditText* edit = BoundField(field);
    if (!edit) return;
    PlayerScriptHost host(*this);
    ActionBudget budget;
    ActionInterpreter interpreter(host, budget);
    const Value current = interpreter.ReadVariable(ClipRef{parent.id}, edit->variableName);
    if (current.IsUndefined()) interpreter.WriteVariable(ClipRef{parent.id}, edit->variableName, Value(edit->initialText));
    else field.text = ToString(current, TheMovie.header.version);
}

void Stage::SyncTextFields()
{
    PlayerScriptHost host(*this);
    ActionBudget budget;
    ActionInterpreter interpreter(host, budget);
    SyncTextFieldsOf(RootClip(), interpreter);
}

void Stage::SyncTextFieldsOf(Clip& clip, ActionInterpreter& interpreter)
{
    for (auto& [depth, child] : clip.object->children) {
        if (const EditText* edit = BoundField(*child)) {
            const Value value = interpreter.ReadVariable(ClipRef{clip.id}, edit->variableName);
            if (!value.IsUndefined()) child->text = ToString(value, TheMovie.header.version);
        }
    }
    for (const uint64_t id : ChildClips(clip))
        if (Clip* found = Find(id)) SyncTextFieldsOf(*found, interpreter);
}

}  // namespace show::swf
