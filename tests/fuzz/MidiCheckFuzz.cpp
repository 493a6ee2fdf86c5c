// Fuzz target for MIDI songs as the player checks them before a synthesizer
// sees them: any bytes must neither crash nor read outside the buffer, and a
// file that passes must hold together: its standard file inside the bytes,
// at least one track, a length that is a real, non-negative number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "audio/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const show::TMidiCheck check = show::CheckMidi(bytes);
    if (check.Valid) {
        const bool inside = check.Standard.data() >= bytes.data() &&
                            check.Standard.data() + check.Standard.size() <= bytes.data() + bytes.size();
        if (!inside || check.Tracks < 1 || !std::isfinite(check.Seconds) || check.Seconds < 0 ||
            !show::LooksLikeMidi(bytes))
            std::abort();
    } else if (check.Error.empty()) {
        std::abort();
    }
    return 0;
}
