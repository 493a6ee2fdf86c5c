// The movie's voice on the sound output, and its detachable link to the player.
#include "swf/render/MovieSound.h"

#include <atomic>
#include <mutex>

#include "audio/AudioFormat.h"
#include "swf/Player.h"

namespace show::swf {

// What the view and the output's thread share: the player, while the voice plays.
struct TMovieSound::TLink {
    std::mutex Mutex;          // held for one period's RenderSound, or for the detach
    Player* Movie = nullptr;   // guarded by Mutex; null once detached
    std::atomic<std::uint64_t> Frames{0};
};

// The voice's source: the movie's sound, until the link is detached (then
// it has ended).
class TMovieSound::TSource : public TAudioSource {
public:
    explicit TSource(std::shared_ptr<TLink> link) : Link(std::move(link)) {}

    std::size_t Render(std::span<std::int16_t> frames) override
    {
        std::lock_guard lock(Link->Mutex);
        if (Link->Movie == nullptr) return 0;
        Link->Movie->RenderSound(frames);
        const std::size_t count = frames.size() / AudioChannels;
        Link->Frames += count;
        return count;
    }

private:
    const std::shared_ptr<TLink> Link;
};

TMovieSound::~TMovieSound() { Stop(); }

void TMovieSound::SetOutput(std::shared_ptr<TAudioOutput> output)
{
    Stop();
    Output = std::move(output);
}

void TMovieSound::Start(Player& player)
{
    if (Voice || !Output) return;
    Link = std::make_shared<TLink>();
    Link->Movie = &player;
    Voice = Output->Play(std::make_shared<TSource>(Link));
}

void TMovieSound::Stop()
{
    if (Link) {
        std::lock_guard lock(Link->Mutex);
        Link->Movie = nullptr;
    }
    if (Voice && Output) Output->Stop(*Voice);
    Voice.reset();
}

std::uint64_t TMovieSound::FramesPlayed() const { return Link ? Link->Frames.load() : 0; }

}  // namespace show::swf
