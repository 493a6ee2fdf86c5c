// ffmpeg runs, FLV audio tags and sound comparison for the decoders' tests.
#include "tests/swf/support/SoundFixtures.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/support/Process.h"

namespace show::swf::test {

bool RunFfmpeg(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return show::test::RunToEnd(command).ExitCode == 0;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<int16_t> ReadRawSamples(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

bool DecodeWithFfmpeg(const std::filesystem::path& input, std::vector<int16_t>& samples,
                      const std::vector<std::string>& inputOptions)
{
    const std::filesystem::path raw = input.parent_path() / "reference.raw";
    std::vector<std::string> arguments = inputOptions;
    arguments.insert(arguments.end(), {"-i", input.string(), "-f", "s16le", "-ar", "44100", "-ac", "2", raw.string()});
    if (!RunFfmpeg(arguments)) return false;
    samples = ReadRawSamples(raw);
    return true;
}

std::string TestToneSource(uint32_t rateHz, bool stereo)
{
    const std::string signal = stereo ? "0.4*sin(2*PI*440*t)*(1+0.5*sin(2*PI*3*t))|0.3*sin(2*PI*1713*t)+0.2*sin(2*PI*97*t)"
                                      : "0.4*sin(2*PI*440*t)*(1+0.5*sin(2*PI*3*t))+0.2*sin(2*PI*1713*t)";
    return "aevalsrc=" + signal + ":s=" + std::to_string(rateHz) + ":d=1.3";
}

namespace {

uint32_t ReadBig(const std::vector<uint8_t>& bytes, std::size_t at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void AppendBig(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<TFlvAudioPacket> ReadFlvAudio(const std::vector<uint8_t>& file)
{
    std::vector<TFlvAudioPacket> packets;
    if (file.size() < 13) return packets;
    std::size_t at = ReadBig(file, 5, 4) + 4;  // the header, then the first previous-tag size
    while (at + 11 <= file.size()) {
        const uint8_t type = file[at];
        const std::size_t size = ReadBig(file, at + 1, 3);
        const std::size_t body = at + 11;
        if (body + size > file.size()) break;
        if (type == 8 && size >= 1)
            packets.push_back({file[body], std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(body + 1),
                                                                file.begin() + static_cast<std::ptrdiff_t>(body + size))});
        at = body + size + 4;
    }
    return packets;
}

std::vector<uint8_t> WriteFlvAudio(const std::vector<TFlvAudioPacket>& packets)
{
    std::vector<uint8_t> file = {'F', 'L', 'V', 1, 4};
    AppendBig(file, 9, 4);
    AppendBig(file, 0, 4);
    for (const TFlvAudioPacket& packet : packets) {
        const uint32_t size = static_cast<uint32_t>(packet.Body.size() + 1);
        file.push_back(8);
        AppendBig(file, size, 3);
        AppendBig(file, 0, 4);  // time stamp and its extension
        AppendBig(file, 0, 3);  // stream
        file.push_back(packet.Flags);
        file.insert(file.end(), packet.Body.begin(), packet.Body.end());
        AppendBig(file, size + 11, 4);
    }
    return file;
}

std::vector<TMp3Frame> SplitMp3Frames(const std::vector<uint8_t>& file)
{
    // Layer III bit rates in kbit/s by index: MPEG-1, then MPEG-2 and 2.5.
    static constexpr uint32_t Mpeg1Rates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr uint32_t Mpeg2Rates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr uint32_t SampleRates[3] = {44100, 48000, 32000};
    std::vector<TMp3Frame> frames;
    std::size_t at = 0;
    while (at + 4 <= file.size()) {
        const uint32_t header = ReadBig(file, at, 4);
        const uint32_t version = (header >> 19) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const uint32_t bitRateIndex = (header >> 12) & 15;
        const uint32_t rateIndex = (header >> 10) & 3;
        if ((header >> 21) != 0x7FF || version == 1 || ((header >> 17) & 3) != 1 || rateIndex == 3) break;
        const bool mpeg1 = version == 3;
        const uint32_t bitRate = 1000 * (mpeg1 ? Mpeg1Rates : Mpeg2Rates)[bitRateIndex];
        const uint32_t sampleRate = SampleRates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
        const uint32_t samples = mpeg1 ? 1152 : 576;
        const std::size_t size = samples / 8 * bitRate / sampleRate + ((header >> 9) & 1);
        if (bitRate == 0 || at + size > file.size()) break;
        frames.push_back({at, size, samples});
        at += size;
    }
    return frames;
}

TAlignment BestAlignment(const std::vector<int16_t>& reference, const std::vector<int16_t>& ours, long maxLagFrames)
{
    const long referenceFrames = static_cast<long>(reference.size() / 2);
    const long ourFrames = static_cast<long>(ours.size() / 2);
    TAlignment best;
    best.Correlation = -2;
    for (long lag = -maxLagFrames; lag <= maxLagFrames; ++lag) {
        double cross = 0, referenceEnergy = 0, ourEnergy = 0;
        for (long f = std::max(0l, -lag); f < referenceFrames && f + lag < ourFrames; ++f) {
            for (long c = 0; c < 2; ++c) {
                const double a = reference[static_cast<std::size_t>(2 * f + c)];
                const double b = ours[static_cast<std::size_t>(2 * (f + lag) + c)];
                cross += a * b;
                referenceEnergy += a * a;
                ourEnergy += b * b;
            }
        }
        if (referenceEnergy <= 0 || ourEnergy <= 0) continue;
        const double correlation = cross / std::sqrt(referenceEnergy * ourEnergy);
        if (correlation > best.Correlation) best = {correlation, lag};
    }
    return best;
}

}  // namespace show::swf::test
