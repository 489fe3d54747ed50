#include "joining_fixture.h"

#include <string>

#include "AcDbObjectPointer.h"
#include "nvkJigSettings.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

int takePreset(nvkPartPropertiesRequest& request, std::wstring&)
{
    if (request.rowId.isNull()) request.rowId = nvkLookUpRequestRow(request);
    if (request.pressure <= 0.0) request.pressure = 16.0;
    return request.rowId.isNull() ? 0 : 1;
}

}  // namespace

RealJoiningScope::RealJoiningScope(AcDbObjectId setId, double pressure, double dn)
{
    {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
        if (set.openStatus() == Acad::eOk) {
            const std::pair<const wchar_t*, const wchar_t*> lastUsed[] = {
                {L"Rohre", L"RWB_ROHR"}, {L"Boegen", L"RWB_BOGEN90_3D"}, {L"Boeden", L"RWB_KAPPE"}};
            for (const auto& [group, table] : lastUsed) {
                const AcDbObjectId id = set->getDataDictId(table);
                if (!id.isNull()) set->setLruDictFor(group, id);
            }
        }
    }
    nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", nvkPartsSetsManager::instance()->partsSetName(setId));
    nvkJigSetSetting(L"3DT_CURRENT_SYS_PN", pressure);
    nvkJigSetSetting(L"3DT_CURRENT_L1_DATA", dn);
    nvkPartPropertiesDialogSeam() = &takePreset;
}

RealJoiningScope::~RealJoiningScope() { nvkPartPropertiesDialogSeam() = &nvkPartPropertiesNotAvailable; }
