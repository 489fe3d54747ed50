/*
 * Carries out the equipment-insulation commands on the network components the user selects. The
 * insulating command takes manufacturer and system from the settings the dialog wrote, looks up an
 * item for each component in the catalogue store, loads its body as a block and attaches block and
 * article data to the component. The work on a list of ids is kept apart from selection and
 * messages, so it can be called without user input. The two current-choice strings are also held
 * here, shared with the dialog by reference.
 */
#include "nvkEquInsuCommands.h"

#include <cwchar>


#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "Catabase.h"
#include "CEquInsuDlg.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "SolidbaseUiWrapper.h"
#include "WinMessageBox.h"
#include "nvkBauteildaten.h"
#include "nvkDbNetComponent.h"
#include "nvkEquInsuStore.h"
#include "nvkTubeplanModule.h"
#include "resbuf.h"
#include "sformat.h"

namespace {


// The selected network components (the filter lets nothing else through); false unless the
// selection ended normally.
bool selectComponents(std::vector<AcDbObjectId>& ids)
{
    // Group code 0 filters by entity type. The filter list belongs to this function and is
    // released before the result is looked at, so the early return leaks nothing.
    resbuf* filter = acutNewRb(0);
    acutRbSetString(filter, L"NVKDBNETCOMPONENT");
    ads_name set;
    const int result = acedSSGet(nullptr, nullptr, nullptr, filter, set);
    acutRelRb(filter);
    if (result != RTNORM) return false;
    const bool ok = arxSelectionSetIds(set, ids);
    // The set is freed whether or not its ids could be read; the ids are all that is needed from
    // it.
    acedSSFree(set);
    return ok;
}

std::wstring materialText(int (*reader)(std::wstring&, unsigned long), unsigned long id)
{
    std::wstring text;
    // Id 0 stands for a material that was not found and gives an empty text without a query.
    if (id != 0) reader(text, id);
    return text;
}

}  // namespace

std::wstring& equInsuCurrentManufacturer()
{
    static std::wstring value;
    return value;
}

std::wstring& equInsuCurrentSystem()
{
    static std::wstring value;
    return value;
}

int makeEquipmentInsulationsOn(const std::vector<AcDbObjectId>& components, const std::wstring& manufacturer,
                               const std::wstring& system)
{
    int insulated = 0;
    for (const AcDbObjectId& id : components) {
        nvkDbNetComponent* component = nullptr;
        if (acdbOpenObject(component, id, AcDb::kForWrite) != Acad::eOk) continue;
        // The store's key for the component: short code "AB" and article "4711" give "AB_4711".
        const std::wstring key = component->getCatalogKuerzel() + L"_" + component->getArtikelNummer();
        EquInsuLookup item;
        if (!findEquInsuItem(manufacturer, system, key, item)) {
            // The component is open for write from here on, so every way out of the loop body has
            // to close it; left open, it would refuse later opens.
            component->close();
            continue;
        }
        const AcDbObjectId block =
            SolidbaseUiWrapper::BlockDefLoad(item.blockFile, item.kdxId + item.article, component->database());
        if (block.isNull()) {
            component->close();
            continue;
        }
        nvkBauteildaten data;
        data.setHeadData(3, 2040, 0, item.manufacturer);
        const std::wstring unit = nvkTubeplanText(L"St.");
        data.setMainData(item.kdxId, item.article, 1.0, unit, 1.0, unit, 0.0);
        // The material key separates the same two parts with a backslash, unlike the block name.
        const unsigned long material = matIdOfKey((item.kdxId + L"\\" + item.article).c_str());
        const std::wstring shortText = materialText(&matShortText, material);
        data.setTextData(shortText, materialText(&matLongText, material), shortText, L"");
        // Only a successful attachment counts, so the result can be smaller than the number of
        // components with an item.
        if (component->setInsulation(block, data) == Acad::eOk) ++insulated;
        component->close();
    }
    return insulated;
}

void removeEquipmentInsulationsOn(const std::vector<AcDbObjectId>& components)
{
    for (const AcDbObjectId& id : components) {
        nvkDbNetComponent* component = nullptr;
        if (acdbOpenObject(component, id, AcDb::kForWrite) != Acad::eOk) continue;
        component->removeInsulation();
        component->close();
    }
}

void cmdMakeEquipmentInsulations()
{
    std::vector<AcDbObjectId> ids;
    if (!selectComponents(ids)) return;
    std::wstring manufacturer, system;
    if (NORVAKVARS* vars = nvkTubeplanVars()) {
        manufacturer = vars->getString(L"EQUINSU_MANU", L"", VST_DECLARED);
        system = vars->getString(L"EQUINSU_GRP", L"", VST_DECLARED);
    }
    const int insulated = makeEquipmentInsulationsOn(ids, manufacturer, system);
    // An empty selection ends without a message.
    if (ids.empty()) return;
    // The size is cast because %i takes an int. With three components selected and two insulated
    // the text reads "2 von 3".
    std::wstring message = sformat(nvkTubeplanText(L"Es sind %i von %i Bauteilen gedämmt worden").c_str(), insulated,
                  static_cast<int>(ids.size()));
    MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK);
}

void cmdRemoveEquipmentInsulations()
{
    std::vector<AcDbObjectId> ids;
    if (selectComponents(ids)) removeEquipmentInsulationsOn(ids);
}

void cmdShowEquipmentInsulationDlg()
{
    // The dialog is built from the template id, so the template has to be registered beforehand.
    CEquInsuDlg::registerTemplate();
    CEquInsuDlg dialog;
    dialog.DoModal();
}


