// Serves arbitrary blocks as requests: the decoder and the server must stay inside the block
// whatever its size and content. The first byte chooses how much of a full block the input
// fills, so both small blocks and the real 1 MiB block are exercised.
#include "AdrBridgeProtocol.h"
#include "AdrBridgeServer.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static AdrBridgeServer server(nullptr);
    const bool fullBlock = data[0] & 1;
    ++data;
    --size;
    std::vector<unsigned char> block(fullBlock ? adrbridge::kBlockSize : size);
    if (!block.empty())
        std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    // Opening databases by fuzzed names would only test the file system.
    if (adrbridge::decodeRequest(block.data(), block.size()).kind == adrbridge::RequestKind::openDb)
        return 0;
    server.handle(block.data(), block.size());
    return 0;
}
