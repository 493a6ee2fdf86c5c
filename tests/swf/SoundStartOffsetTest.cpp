// Sound.start's offset in seconds, as a script may give any number: inside
// the sound it skips that much, past the sound's end (however far, even past
// what a count of output frames holds) it leaves nothing to hear. Fixtures
// are written with the SWF writer and heard through Player::RenderSound.
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "swf/Player.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace show::swf {
namespace {

using writer::ActionAssembler;
using writer::Int;
using writer::Op;

constexpr size_t SoundFrames = 44100;  // one second at the output rate

// A one-second constant tone exported as "tone", started by a script
// `s = new Sound(); s.attachSound("tone"); s.start(offset, 1)`.
writer::Bytes StartingAt(double offsetSeconds)
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 10);
    sound::TSoundFormat format{sound::TSoundCodec::PcmLittle, 44100, true, false};
    writer::Bytes samples;
    for (size_t i = 0; i < SoundFrames; ++i) samples.push_back(0x10), samples.push_back(0x27);  // 10000
    movie.DefineSound(1, format, SoundFrames, samples);
    movie.ExportAssets({{1, "tone"}});
    ActionAssembler code;
    code.Push({"s", Int{0}, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"tone", Int{1}, "s"}).Do(Op::GetVariable).Push({"attachSound"}).Do(Op::CallMethod).Do(Op::Pop);
    code.Push({Int{1}, offsetSeconds, Int{2}, "s"}).Do(Op::GetVariable).Push({"start"}).Do(Op::CallMethod).Do(Op::Pop);
    movie.DoAction(code.Bytes()).ShowFrame();
    return movie.Finish();
}

// How many output frames of the first two seconds are heard.
size_t HeardFrames(const writer::Bytes& swf)
{
    Player player(std::make_shared<const Movie>(test::ParseOk(swf)));
    std::vector<int16_t> stereo(2 * 2 * SoundFrames);
    player.RenderSound(stereo);
    return static_cast<size_t>(std::count_if(stereo.begin(), stereo.end(), [](int16_t s) { return s != 0; })) / 2;
}

struct TOffsetCase {
    double seconds;
    size_t heard;
};

class SoundStartOffset : public ::testing::TestWithParam<TOffsetCase> {};

TEST_P(SoundStartOffset, SkipsThatMuchOfTheSound)
{
    EXPECT_EQ(HeardFrames(StartingAt(GetParam().seconds)), GetParam().heard) << "offset " << GetParam().seconds << " s";
}

// 97391.55 s is 2^32 + 4410 output frames: past the end, not a tenth of a second in.
INSTANTIATE_TEST_SUITE_P(Offsets, SoundStartOffset,
                         ::testing::Values(TOffsetCase{0, SoundFrames}, TOffsetCase{0.5, SoundFrames / 2},
                                           TOffsetCase{2, 0}, TOffsetCase{(4294967296.0 + 4410) / 44100, 0},
                                           TOffsetCase{1.0e9, 0}, TOffsetCase{-3, SoundFrames}));

}  // namespace
}  // namespace show::swf
