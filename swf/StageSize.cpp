/*
 * Finds a SWF movie's stage size in whole pixels by opening only the head of the file and reading
 * the rectangle at the start of its body. The file variant loads that head and passes it to the
 * in-memory one.
 */
#include "swf/StageSize.h"

#include <fstream>
#include <vector>

#include "swf/BitReader.h"
#include "swf/Container.h"

namespace show::swf {

namespace {
constexpr uint32_t HeaderBytes = 64;    // the stage rectangle takes at most 17 bytes
constexpr size_t FileHeadBytes = 4096;  // enough compressed bytes to inflate those
constexpr int32_t TwipsPerPixel = 20;
}  // namespace

std::optional<StageSize> ReadStageSize(std::span<const uint8_t> head)
{
    const ContainerResult opened = OpenContainer(head, HeaderBytes);
    if (!opened.container || opened.container->body.empty()) return std::nullopt;
    BitReader reader(opened.container->body);
    const Rect stage = reader.ReadRect();
    // Integer division drops part pixels: 11010 twips give 550.
    const StageSize size{stage.Width() / TwipsPerPixel, stage.Height() / TwipsPerPixel};
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

std::optional<StageSize> ReadStageSizeOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> head(FileHeadBytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer is fine; only the bytes actually read are kept.
    head.resize(static_cast<size_t>(file.gcount()));
    return ReadStageSize(head);
}

}  // namespace show::swf
