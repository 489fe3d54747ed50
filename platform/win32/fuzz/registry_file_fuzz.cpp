// Feeds arbitrary bytes to the registry file reader; whatever it accepts must write back to a
// text that reads to the same tree.
#include "RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nvkRegistry::Tree tree;
    std::string error;
    if (!nvkRegistry::parse(text, "fuzz.reg", tree, error))
        return 0;
    const std::string written = nvkRegistry::write(tree);
    nvkRegistry::Tree again;
    if (!nvkRegistry::parse(written, "rewritten.reg", again, error) || nvkRegistry::write(again) != written)
        std::abort();
    return 0;
}
