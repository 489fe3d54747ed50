/*
 * Puts the drawing and the dialogs into a known state for joining tests, using two scope objects.
 * One makes a parts set current, with its last-used tables, pressure and size, and queues OK
 * answers so that dialogs do not wait for a user. The other selects the sample fitting catalogues.
 * The destructors clear the queued answers and reset the catalogue list; settings and last-used
 * tables stay as set.
 */
#include "joining_fixture.h"

#include <string>

#include "AcDbObjectPointer.h"
#include "DataFolder.h"
#include "DialogAutomation.h"
#include "TubeplanDialogs.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogManager.h"
#include "nvkJigSettings.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

// More than any test's construction shows the dialog.
constexpr int kOkAnswers = 64;

}  // namespace

RealJoiningScope::RealJoiningScope(AcDbObjectId setId, double pressure, double dn)
{
    {
        // The block closes the set, opened for writing, before its name is asked for below.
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
    registerTubeplanDialogResources(nullptr);
    for (int i = 0; i < kOkAnswers; ++i) nvkDialogs::queueAction(L"27260 click IDOK");
}

RealJoiningScope::~RealJoiningScope() { nvkDialogs::clearActions(); }

SampleFittingCatalogues::SampleFittingCatalogues()
{
    nvkCatalogManager::getInstance()->setCatalogListFile(basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd");
    // A catalogue or product chosen earlier would otherwise carry over into this test.
    nvkArmaturAuswahlDlg::lastCatalog.clear();
    nvkArmaturAuswahlDlg::lastProduct.clear();
}

SampleFittingCatalogues::~SampleFittingCatalogues()
{
    nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
}
