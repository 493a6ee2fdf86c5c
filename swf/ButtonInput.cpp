// Buttons on the stage: the records a button instance shows for its state,
// and the mouse moving over, pressing and releasing buttons and clips with
// button events, which runs their actions at once.
#include "swf/ButtonHitTest.h"
#include "swf/PlayerStage.h"

namespace show::swf {

namespace {

constexpr uint32_t ButtonLikeClipEvents =
    ClipPress | ClipRelease | ClipReleaseOutside | ClipRollOver | ClipRollOut | ClipDragOver | ClipDragOut;

// Functions that make a clip act as a button.
constexpr const char* ButtonHandlerNames[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                              "onRollOut", "onDragOver", "onDragOut"};

bool HasButtonHandler(const ScriptObject* variables)
{
    const ScriptObject* at = variables;
    for (int hop = 0; at != nullptr && hop < MaxPrototypeHops; ++hop, at = at->prototype) {
        for (const char* name : ButtonHandlerNames) {
            const auto found = at->members.find(name);
            if (found != at->members.end() && found->second.Kind() == ValueKind::Object &&
                found->second.AsObject()->IsFunction())
                return true;
        }
    }
    return false;
}

bool IsInteractive(const Clip& clip)
{
    if (clip.kind == ClipKind::Button) return true;
    if (clip.kind != ClipKind::Sprite) return false;
    return clip.HasClipEvent(ButtonLikeClipEvents) || HasButtonHandler(clip.variables);
}

// A button's kind is its character's; a script sets a clip's (trackAsMenu).
ButtonKind KindOf(const Clip& clip)
{
    if (clip.kind == ClipKind::Sprite && clip.variables) {
        const auto found = clip.variables->members.find("trackAsMenu");
        if (found != clip.variables->members.end() && found->second.Kind() == ValueKind::Bool)
            return found->second.AsBool() ? ButtonKind::Menu : ButtonKind::Push;
    }
    return clip.button && clip.button->trackAsMenu ? ButtonKind::Menu : ButtonKind::Push;
}

}  // namespace

void Stage::ShowButtonState(Clip& button)
{
    if (!button.button) return;
    const ButtonState shown = DisplayedState(button.mouse);
    PlacementList wanted;
    for (const auto& record : button.button->records) {
        if (!(record.states & shown) || wanted.contains(record.depth)) continue;
        Placement placement;
        placement.depth = record.depth;
        placement.characterId = record.characterId;
        placement.matrix = record.matrix;
        placement.cxform = record.cxform;
        placement.blendMode = record.blendMode;
        placement.filters = record.filters;
        wanted[record.depth] = placement;
    }
    std::vector<int32_t> depths;
    for (const auto& [depth, child] : button.object->children) depths.push_back(depth);
    for (const int32_t depth : depths) {
        const auto it = wanted.find(depth);
        DisplayObject& object = *button.object->children.at(depth);
        if (it == wanted.end() || it->second.characterId != object.characterId) DestroyChild(button, depth);
        else PlaceAgain(object, it->second);
    }
    for (const auto& [depth, placement] : wanted)
        if (!button.object->children.contains(depth)) CreateChild(button, placement);
}

// The topmost interactive clip under a stage point, looking into sprites.
uint64_t Stage::InteractiveAt(Point stage) const
{
    struct Search {
        const Stage& stage;
        Point stagePoint;
        bool OnItsLayers(const std::vector<const DisplayObject*>& layers, int32_t depth, Point local) const
        {
            for (const DisplayObject* layer : layers)
                if (layer->depth < depth && depth <= layer->clipDepth && !MaskContains(stage.TheMovie, *layer, local))
                    return false;
            return true;
        }
        uint64_t In(const DisplayObject& parent, Point local, int nesting) const
        {
            if (nesting > static_cast<int>(MaxClipNesting)) return 0;
            // The timeline's clip-depth masks here: what they cover is reached only on them.
            std::vector<const DisplayObject*> layers;
            for (const auto& [depth, child] : parent.children)
                if (child && child->clipDepth) layers.push_back(child.get());
            for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
                const DisplayObject& child = *it->second;
                if (!child.visible || child.clipDepth || child.scriptMaskee) continue;
                if (child.scriptMask && !stage.InsideScriptMask(*child.scriptMask, stagePoint)) continue;
                if (!OnItsLayers(layers, child.depth, local)) continue;
                const Clip* clip = stage.ClipOf(child);
                if (clip && IsInteractive(*clip) && ObjectContains(stage.MovieOf(*clip), child, local)) return clip->id;
                if (clip && clip->kind == ClipKind::Sprite) {
                    const auto inverse = Invert(child.matrix);
                    if (!inverse) continue;
                    if (const uint64_t found = In(child, inverse->Apply(local), nesting + 1)) return found;
                }
            }
            return 0;
        }
    };
    // The levels loaded above the main movie are over it, the highest first.
    for (auto it = Levels.rbegin(); it != Levels.rend(); ++it) {
        const auto inverse = Invert(it->second->matrix);
        if (!it->second->visible || !inverse) continue;
        if (const uint64_t found = Search{*this, stage}.In(*it->second, inverse->Apply(stage), 0)) return found;
    }
    return Search{*this, stage}.In(Root, stage, 0);
}

void Stage::Transition(uint64_t clipId, MouseInput input)
{
    Clip* clip = Find(clipId);
    if (!clip) return;
    const auto transition = NextButtonState(clip->mouse, input, KindOf(*clip));
    if (!transition) return;
    clip->mouse = transition->to;
    if (clip->kind == ClipKind::Button) {
        ShowButtonState(*clip);
        const uint64_t owner = clip->parent;
        for (const auto& action : clip->button->actions)
            if (action.conditions & transition->condition) QueueScript(owner, action.code);
        QueueClipEvent(*clip, transition->clipEvent);
        PlayButtonSound(*this, *clip, transition->condition);
    } else {
        QueueClipEvent(*clip, transition->clipEvent);
    }
}

void Stage::MouseMoved(Point stage)
{
    Budget = ActionBudget{};
    const bool moved = !(Mouse.position == stage);
    Mouse.position = stage;
    Mouse.inside = true;
    if (moved) EndKeyboardHighlight();
    if (moved) MouseEndsFocusRectangle();
    FollowDrag();
    RefreshHover();
    BroadcastClipEvent(ClipMouseMove);
    TellMouseListeners("onMouseMove");
    RunScripts();
}

void Stage::RefreshHover()
{
    if (Mouse.hot && !Find(Mouse.hot)) Mouse.hot = 0;
    if (Mouse.pressed && !Find(Mouse.pressed)) Mouse.pressed = 0;
    const uint64_t under = Mouse.inside ? InteractiveAt(Mouse.position) : 0;
    const Clip* pressed = Mouse.pressed ? Find(Mouse.pressed) : nullptr;
    if (pressed && KindOf(*pressed) == ButtonKind::Push) {
        // A push button keeps the press: only it follows the mouse in and out.
        const bool over = under == Mouse.pressed;
        if (pressed->mouse == ButtonMouseState::OverDown && !over) Transition(Mouse.pressed, MouseInput::Leave);
        else if (pressed->mouse == ButtonMouseState::OutDown && over) Transition(Mouse.pressed, MouseInput::Enter);
        Mouse.hot = over ? under : 0;
        return;
    }
    if (under == Mouse.hot) return;
    if (Mouse.hot) Transition(Mouse.hot, MouseInput::Leave);
    Mouse.hot = 0;
    Mouse.pressed = 0;
    const Clip* entered = under ? Find(under) : nullptr;
    if (!entered) return;
    if (!Mouse.down) {
        Mouse.hot = under;
        Transition(under, MouseInput::Enter);
    } else if (KindOf(*entered) == ButtonKind::Menu) {
        // A press dragged onto a menu button presses it.
        Mouse.hot = Mouse.pressed = under;
        Transition(under, MouseInput::EnterPressed);
    }
    // A push button under a press from elsewhere waits for the release.
}

void Stage::MousePressed()
{
    Budget = ActionBudget{};
    Mouse.down = true;
    Input.keys.Press(LeftMouseButtonCode);
    MouseEndsFocusRectangle();
    FocusOnPress();
    RefreshHover();
    // The clips hear of the press before the button under it.
    BroadcastClipEvent(ClipMouseDown);
    if (Mouse.hot) {
        Mouse.pressed = Mouse.hot;
        Transition(Mouse.hot, MouseInput::Press);
    }
    TellMouseListeners("onMouseDown");
    RunScripts();
}

void Stage::MouseReleased()
{
    Budget = ActionBudget{};
    Mouse.down = false;
    Input.keys.Release(LeftMouseButtonCode);
    MouseEndsFocusRectangle();
    if (Mouse.pressed) {
        const uint64_t pressed = Mouse.pressed;
        Mouse.pressed = 0;
        Transition(pressed, MouseInput::Release);
        const Clip* clip = Find(pressed);
        Mouse.hot = clip && clip->mouse == ButtonMouseState::OverUp ? pressed : 0;
    }
    RefreshHover();
    BroadcastClipEvent(ClipMouseUp);
    TellMouseListeners("onMouseUp");
    RunScripts();
}

void Stage::MouseLeft()
{
    Budget = ActionBudget{};
    Mouse.inside = false;
    RefreshHover();
    RunScripts();
}

bool Stage::ActsAsButton(const Clip& clip) { return IsInteractive(clip); }

bool Stage::OverInteractive() const { return Mouse.hot != 0 && Find(Mouse.hot) != nullptr; }

}  // namespace show::swf
