/*
 * Takes the folder from the environment, an empty variable counting as unset, and trims trailing
 * slashes but keeps a lone "/".
 */
#include "DataFolder.h"

#include <cstdlib>

#include "TextCodec.h"

namespace basekit {

std::wstring norvakDataFolder()
{
    std::wstring folder;
    if (const char* data = std::getenv("NORVAK_DATA_DIR"); data && *data) {
        folder = fromUtf8Lenient(data);
    } else {
        folder = fromUtf8Lenient(NORVAK_SOURCE_DATA_DIR);
    }
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    return folder;
}

}  // namespace basekit
