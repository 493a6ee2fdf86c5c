// The decoders on several threads at once: each thread's decoding of the same
// sounds (every format that goes through a library loaded at run time) is the
// same as one thread's alone.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "swf/sound/SoundDecoding.h"
#include "tests/swf/support/SoundFixtures.h"

namespace show::swf::sound {
namespace {

namespace fs = std::filesystem;
using show::swf::test::ReadBytes;
using show::swf::test::ReadFlvAudio;
using show::swf::test::RunFfmpeg;
using show::swf::test::TFlvAudioPacket;

// What DecodeEventSound takes for one sound. The test fills these before any thread starts, and
// the threads then only read them.
struct TEventSound {
    TSoundFormat Format;
    uint32_t SampleCount = 0;
    std::vector<uint8_t> Data;
};

// An FLV file's packets joined as one event sound's data.
TEventSound EventFromFlv(const fs::path& flv, uint32_t sampleCount)
{
    const std::vector<TFlvAudioPacket> packets = ReadFlvAudio(ReadBytes(flv));
    TEventSound sound;
    // Without packets there is no front() to read the format from, so the result has a zero count
    // and no data.
    if (packets.empty()) return sound;
    // The first packet's flags stand for the whole sound; later packets add only their bodies.
    sound.Format = ReadSoundFormat(packets.front().Flags);
    sound.SampleCount = sampleCount;
    for (const TFlvAudioPacket& packet : packets) sound.Data.insert(sound.Data.end(), packet.Body.begin(), packet.Body.end());
    return sound;
}

TEST(SoundDecodingThreads, EachThreadDecodesAsOneAlone)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    // Ends in "s=" so that each command appends its own sample rate. The two sines peak at 0.6 at
    // most, so they don't clip.
    const std::string signal = "aevalsrc=0.4*sin(2*PI*440*t)+0.2*sin(2*PI*1213*t):d=0.6:s=";
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", signal + "22050", "-c:a", "libmp3lame", "-f", "flv",
                           (folder / "mp3.flv").string()}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", signal + "16000", "-c:a", "nellymoser", (folder / "nelly.flv").string()}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", signal + "16000", "-c:a", "libspeex", (folder / "speex.flv").string()}));
    // The counts stay just under what 0.6 s holds: 13230 samples at 22050 Hz, 9600 at 16000 Hz.
    std::vector<TEventSound> sounds = {EventFromFlv(folder / "mp3.flv", 13000), EventFromFlv(folder / "nelly.flv", 9000),
                                       EventFromFlv(folder / "speex.flv", 9000)};
    // An MP3 event sound's data starts with its seek samples.
    sounds[0].Data.insert(sounds[0].Data.begin(), {0, 0});

    std::vector<TSamples> alone;
    for (const TEventSound& sound : sounds) {
        alone.push_back(DecodeEventSound(sound.Format, sound.SampleCount, sound.Data));
        // Keeps the later comparison from passing on empty or very short decodes that merely equal
        // each other.
        ASSERT_GT(alone.back().size(), 2u * 8000) << static_cast<int>(sound.Format.Codec);
    }
    constexpr int Threads = 4;
    // Sized before the threads start, so each one appends to its own element and the outer vector
    // never reallocates.
    std::vector<std::vector<TSamples>> together(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = 0; i < sounds.size(); ++i) {
                    // Thread t starts at sound t % 3, so different formats are decoded side by
                    // side, while threads 0 and 3 go through the same order.
                    const TEventSound& sound = sounds[(i + static_cast<std::size_t>(t)) % sounds.size()];
                    together[static_cast<std::size_t>(t)].push_back(
                        DecodeEventSound(sound.Format, sound.SampleCount, sound.Data));
                }
        });
    // All results must be complete before they are read below.
    for (std::thread& thread : threads) thread.join();
    // Undoes the rotation: for t = 2, k = 4 is round 1, i = 1, and both (1 + 2) % 3 and (4 + 2) %
    // 3 give sound 0.
    for (int t = 0; t < Threads; ++t)
        for (std::size_t k = 0; k < together[static_cast<std::size_t>(t)].size(); ++k)
            EXPECT_EQ(together[static_cast<std::size_t>(t)][k], alone[(k + static_cast<std::size_t>(t)) % sounds.size()])
                << "thread " << t << " sound " << k;
}

}  // namespace
}  // namespace show::swf::sound
