// Feeds arbitrary bytes to the node-tree reader. Whatever it accepts must write back and
// read again to the same tree.
#include "CNode.h"
#include "PrdFormat.h"
#include "TextCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CNode tree;
    basekit::PrdError error;
    if (!basekit::readPrdBytes(bytes, L"fuzz.prd", L':', tree, error)) {
        if (error.message.empty())
            std::abort();
        return 0;
    }
    const std::string written = basekit::toUtf8(basekit::writePrdText(tree));
    CNode again;
    if (!basekit::readPrdBytes(written, L"again.prd", L':', again, error) || !basekit::treesEqual(tree, again))
        std::abort();
    // Walk every leaf's values as the callers do.
    for (int i = 0; i < tree.NrOfLeaves(); ++i) {
        CLeaf* leaf = tree.GetLeafAt(i);
        double d = 0;
        for (bool ok = leaf->GetFirstValue(d, L':'); ok; ok = leaf->GetNextValue(d)) {
        }
    }
    return 0;
}
