// The public player: a stage built from the movie, advanced by the host's
// frame periods and driven by its mouse.
#include "swf/Player.h"

#include "audio/AudioFormat.h"
#include "swf/FocusRect.h"
#include "swf/PlayerStage.h"

namespace show::swf {

struct Player::State {
    State(std::shared_ptr<const Movie> movie, TraceLines trace, TPlayerOptions options)
        : TheStage(std::move(movie), std::move(trace), std::move(options))
    {
    }
    Stage TheStage;
};

namespace {

std::shared_ptr<const Movie> NonNull(std::shared_ptr<const Movie> movie)
{
    return movie ? std::move(movie) : std::make_shared<const Movie>();
}

}  // namespace

Player::Player(std::shared_ptr<const Movie> movie, TraceLines trace, TPlayerOptions options)
    : Self(std::make_unique<State>(NonNull(std::move(movie)), std::move(trace), std::move(options)))
{
    TStageSound& sound = Self->TheStage.Sounds;
    const double rate = GetMovie().header.frameRate;
    sound.FramePeriodFrames = AudioRate / (rate > 0 ? rate : 12.0);
    if (GetMovie().hasSound) sound.HasSound = true;
    AfterFrameSounds(Self->TheStage);
}

Player::~Player() = default;

// A movie scripted in ActionScript 3 shows its first frame's tags and stays:
// its bytecode is not run, and its timelines would not play as it means them to.
void Player::Advance()
{
    if (!GetMovie().hasAbc) Self->TheStage.AdvanceAll();
    AfterFrameSounds(Self->TheStage);
}

void Player::Play() { Self->TheStage.RootClip().playing = true; }

void Player::Stop() { Self->TheStage.RootClip().playing = false; }

bool Player::IsPlaying() const { return Self->TheStage.RootClip().playing; }

void Player::GotoFrame(uint32_t frame)
{
    Stage& stage = Self->TheStage;
    stage.Budget = ActionBudget{};
    Clip& root = stage.RootClip();
    // The show asks for frames by number: past the end is the last frame,
    // which then runs its scripts (a script's goto past the end does not).
    stage.Goto(root, std::min(frame, root.FrameCount() - 1), root.playing);
    stage.RunScripts();
}

uint32_t Player::CurrentFrame() const { return Self->TheStage.RootClip().frame; }

uint32_t Player::FrameCount() const { return static_cast<uint32_t>(Self->TheStage.TheMovie.timeline.frames.size()); }

Rgba Player::Background() const { return Self->TheStage.Background; }

const DisplayObject& Player::Root() const { return Self->TheStage.Root; }

std::vector<const DisplayObject*> Player::Levels() const { return Self->TheStage.LevelObjects(); }

const Movie& Player::GetMovie() const { return Self->TheStage.TheMovie; }

void Player::MouseMove(Point stage) { Self->TheStage.MouseMoved(stage); }

void Player::MouseDown() { Self->TheStage.MousePressed(); }

void Player::MouseUp() { Self->TheStage.MouseReleased(); }

void Player::MouseLeave() { Self->TheStage.MouseLeft(); }

bool Player::OverButton() const { return Self->TheStage.OverInteractive(); }

void Player::OtherMouseButton(uint8_t keyCode, bool down) { Self->TheStage.OtherMouseButton(keyCode, down); }

void Player::MouseWheel(int lines) { Self->TheStage.WheelTurned(lines); }

void Player::KeyDown(uint8_t keyCode) { Self->TheStage.KeyPressed(keyCode); }

void Player::KeyUp(uint8_t keyCode) { Self->TheStage.KeyReleased(keyCode); }

void Player::TextInput(char32_t codepoint) { Self->TheStage.TextTyped(codepoint); }

void Player::ComposeText(const std::string& text) { Self->TheStage.TextComposed(text); }

void Player::TextControl(TextCommand command) { Self->TheStage.TextEdited(command); }

void Player::FocusChanged(bool focused) { Self->TheStage.WindowFocusChanged(focused); }

std::optional<Rect> Player::FocusRectangle() const { return FocusRectangleOf(Self->TheStage); }

bool Player::PointerHidden() const { return Self->TheStage.Input.mouseHidden; }

void Player::SetClipboardText(const std::string& text) { Self->TheStage.Input.clipboard = text; }

void Player::RenderSound(std::span<int16_t> frames) { Self->TheStage.Sounds.Mixer.Render(frames); }

bool Player::HasSound() const { return Self->TheStage.Sounds.HasSound.load(); }

uint32_t Player::FramesBehindSound() const { return FramesBehindStream(Self->TheStage.Sounds); }

}  // namespace show::swf
