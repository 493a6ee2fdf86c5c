// A WAV file of the output's format being written: the header first, then the
// frames as they come. The header's sizes are brought up to date after every
// write, so the file is whole even when the program is killed mid-way. Only a
// diagnosis and test aid: the path comes from the developer, never from a show.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace show {

class TWavFile {
public:
    // Creates (or empties) `path`; IsOpen() says whether that worked.
    explicit TWavFile(const std::string& path);
    ~TWavFile();
    TWavFile(const TWavFile&) = delete;
    TWavFile& operator=(const TWavFile&) = delete;

    bool IsOpen() const { return Fd >= 0; }
    // Appends interleaved stereo frames; past the format's 4 GiB limit the rest is dropped.
    void Append(std::span<const std::int16_t> frames);

private:
    void WriteSizes();

    int Fd = -1;
    std::uint32_t DataBytes = 0;
};

}  // namespace show
