/*
 * Fills a combo box from a line-type file: the file name is turned into a path, the names are read
 * from that file, and those not yet in the box are added. The combo is never cleared here, so
 * entries from before the call stay above the new ones.
 */
#include "nvkLineTypeUtil.h"

#include <fstream>

#include "CComboBox.h"
#include "DataFolder.h"
#include "HostLog.h"
#include "TextCodec.h"

std::wstring nvkLineTypeUtil::lineTypeFilePath(const std::wstring& fileName)
{
    if (fileName.find_first_of(L"/\\") != std::wstring::npos) return fileName;
    return basekit::norvakDataFolder() + L"/linetypes/" + fileName;
}

bool nvkLineTypeUtil::readTypeNames(const std::wstring& fileName, std::vector<std::wstring>& names)
{
    std::ifstream in(basekit::hostPath(lineTypeFilePath(fileName)));
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2 || line[0] != '*') continue;
        // For "*DASHED,Dashed line" the comma is at index 7, so 6 characters from index 1 give
        // DASHED. Without a comma the rest of the line is the name.
        std::string name = line.substr(1, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 1);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        if (!name.empty()) names.push_back(basekit::fromUtf8Lenient(name));
    }
    return true;
}

int nvkLineTypeUtil::fillAllTypes(CComboBox* combo, const wchar_t* fileName, bool withContinuous)
{
    if (!combo) return 0;
    int added = 0;
    if (withContinuous) {
        combo->AddString(L"Continuous");
        ++added;
    }
    std::vector<std::wstring> names;
    const std::wstring file = fileName ? fileName : L"";
    if (!readTypeNames(file, names)) {
        HostLog::instance().error(L"Linetype file \"" + lineTypeFilePath(file) + L"\" not found.");
        return added;
    }
    for (const std::wstring& name : names) {
        // Names already listed, "Continuous" included, are skipped and not counted.
        if (combo->FindStringExact(-1, name.c_str()) >= 0) continue;
        combo->AddString(name.c_str());
        ++added;
    }
    return added;
}
