#include "CRegUtil.h"

#include "TextCodec.h"

#include <cstdlib>

std::wstring CRegUtil::getWindowsTempPath()
{
    const char* tmp = std::getenv("TMPDIR");
    std::wstring folder = basekit::fromUtf8Lenient(tmp && *tmp ? tmp : "/tmp");
    if (folder.back() != L'/')
        folder.push_back(L'/');
    return folder;
}
