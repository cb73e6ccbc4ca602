#include "model/SelectionBlock.h"

#include <algorithm>

#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "model/Document.h"

namespace vellumix {

std::vector<uint8_t> SaveSelectionRecord(const TDiagramLayer& Layer) {
    TMemStream stream;
    Layer.SaveSelection(stream);
    std::vector<uint8_t> record(size_t(stream.Size()));
    stream.Seek(0);
    if (!record.empty()) stream.Read(record.data(), int32_t(record.size()));
    return record;
}

std::vector<uint8_t> MakeSelectionBlock(std::span<const uint8_t> Record) {
    std::vector<uint8_t> block(Record.size() + 4);
    const uint32_t length = uint32_t(Record.size());
    for (size_t i = 0; i < 4; ++i) block[i] = uint8_t(length >> (8 * i));
    std::copy(Record.begin(), Record.end(), block.begin() + 4);
    return block;
}

void LoadSelectionBlock(std::span<const uint8_t> Block, TDiagramLayer& Layer) {
    // Read in place; the streams only ever read, whatever their type allows.
    auto* data = const_cast<uint8_t*>(Block.data());
    const size_t size = std::min<size_t>(Block.size(), INT32_MAX);
    // A block too short for the length ends in the same short-read error as a cut record.
    TMemBlockStream header(data, false, int32_t(std::min<size_t>(size, 4)));
    const uint32_t length = ReadUInt32(header);
    TMemBlockStream record(data + 4, false, int32_t(std::min<size_t>(length, size - 4)));
    Layer.LoadAndSelect(record);
}

}  // namespace vellumix
