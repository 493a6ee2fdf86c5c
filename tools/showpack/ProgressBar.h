// A one-line progress bar on the terminal for long copies; silent when stderr
// is not a terminal or the work is small.
#pragma once

#include <cstdint>
#include <string>

namespace show {

class TProgressBar {
public:
    TProgressBar(std::string label, std::uint64_t total);
    ~TProgressBar();
    void Update(std::uint64_t done);

private:
    std::string Label;
    std::uint64_t Total;
    bool Enabled;
    int LastPercent = -1;
};

}  // namespace show
