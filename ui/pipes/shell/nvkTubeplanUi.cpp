#include "nvkTubeplanUi.h"

#include <filesystem>

#include "CRegUtil.h"
#include "TextCodec.h"
#include "nvkTubeplanModule.h"

const wchar_t* const kTubeplanModuleName = L"Tubeplan18";

std::wstring tubeplanBaseFormatList()
{
    return nvkTubeplanText(L"@Ausgabe-Format@TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export") + L";CSV|CSV-" +
           nvkTubeplanText(L"Datei");
}

std::wstring tubeplanExtendedFormatList()
{
    std::wstring list = tubeplanBaseFormatList();
    const std::wstring application = CRegUtil::getAppFromExtension(L"gost");
    std::error_code error;
    // An association whose program is gone (uninstalled, moved) offers no GOST export. The parts
    // list and the item lists offer it alike; only the parts list is written in it.
    if (!application.empty() && std::filesystem::exists(basekit::hostPath(application), error))
        list += nvkTubeplanText(L";GOST|GOST-Export");
    return list;
}
