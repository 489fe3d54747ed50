/*
 * Opens the pipe dialogs one at a time and prints what each left behind, and ties their templates
 * and commands to loading and unloading of the module. Each command handler forwards to a run
 * function, which shows the dialog modally and reports on the command line. The current settings
 * come from the variables object that tubeplanDialogs::vars() returns, and the code here only
 * reads them. Templates have to be registered before a dialog that uses them is opened.
 */
#include "TubeplanDialogs.h"

#include <cfloat>

#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AfxResourceImages.h"
#include "CBezugskanteRollDlg.h"
#include "CExpandingDialog.h"
#include "CIsoPropRollDlg.h"
#include "CModuleResourceSwitch.h"
#include "CStartDataExpDlg.h"
#include "PipesRohrnetzMaterialDlg.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkBauteilDimensionenRollDlg.h"
#include "nvkDialogPipeServices.h"
#include "nvkMaterialRollDlg.h"
#include "nvkPartPropertiesRunner.h"
#include "nvkPipePropExpDlg.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "TubeplanDialogSupport.h"
#include "TubeplanToolkitResources.h"
#include "nvkBezug.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {
// Used both to add the commands and to remove them, so the two always name the same group.
constexpr wchar_t kGroup[] = L"NORVAK-3D-ROHRLEITUNG-DIALOGE";

// Command handlers return nothing, so the dialog result is dropped here; callers that need it use
// the run function directly.
void startDataCommand()
{
    runStartDataDialog();
}

void materialCommand()
{
    runMaterialDialog();
}

void fittingCommand()
{
    runFittingDialog();
}

void partPropertiesCommand()
{
    runPartPropertiesDialog();
}

// Gives a dash for an id that does not open, a null id included, so callers can pass a lookup
// result on without testing it first.
std::wstring tableText(AcDbObjectId id)
{
    AcDbObjectPointer<nvkPartsDataDict> table(id, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return L"-";
    return table->getStrId();
}
}  // namespace

// Every template goes in under the same module handle, the toolkit's resources first. A new dialog
// or pane needs its template added to one of these loops.
void registerTubeplanDialogResources(HINSTANCE module)
{
    registerTubeplanToolkitResources(module);
    for (const DlgTemplate& t : {startDataDialogTemplate(), classesPaneTemplate(), insulationPaneTemplate(), materialDialogTemplate(),
                               fittingDialogTemplate()})
        mfcRegisterDialogTemplate(t, module);
    for (const DlgTemplate& t : dimensionsPaneTemplates()) mfcRegisterDialogTemplate(t, module);
    for (const DlgTemplate& t : {partPropertiesDialogTemplate(), referenceEdgePaneTemplate(), materialPaneTemplate()})
        mfcRegisterDialogTemplate(t, module);
    for (const DlgTemplate& t : insulationPropertiesPaneTemplates()) mfcRegisterDialogTemplate(t, module);
    mfcRegisterBitmapResource(module, 3004, makeReferenceEdgeSectionBitmap());
}

void unregisterTubeplanDialogResources(HINSTANCE module)
{
    // The module's templates leave together when the shell unregisters them at unload (they
    // are registered again at the next load); what stays is forgotten here.
    (void)module;
    CExpandingDialog::forgetLastRect();
}

void registerTubeplanDialogCommands()
{
    // The module's assortment check joins the UI base library's.
    nvkDialogPipeServicesAttach();
    // The installation's parts sets, unless the host named its own folders.
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    // The default folder is added only while the list is empty, so registering again does not add
    // it twice. The name is appended without a separator, so dataRoot() has to end in one for this
    // to be a subfolder.
    if (sets->partsSetsFolders().empty()) sets->addPartsSetsFolder(NvkAppDbx::dataRoot() + L"partssets");
    (void)acedRegCmds->addCommand(kGroup, L"tpStartdaten", L"tpStartdaten", 0, &startDataCommand);
    (void)acedRegCmds->addCommand(kGroup, L"tpMaterialauswahl", L"tpMaterialauswahl", 0, &materialCommand);
    (void)acedRegCmds->addCommand(kGroup, L"tpArmaturAuswahl", L"tpArmaturAuswahl", 0, &fittingCommand);
    (void)acedRegCmds->addCommand(kGroup, L"tpBauteileigenschaften", L"tpBauteileigenschaften", 0,
                                  &partPropertiesCommand);
}

void unregisterTubeplanDialogCommands()
{
    nvkDialogPipeServicesDetach();
    // Removing the group drops all four commands at once, so a command added to it later needs no
    // line of its own here.
    acedRegCmds->removeGroup(kGroup);
}

int runStartDataDialog()
{
    INT_PTR result = IDCANCEL;
    {
        // Declared before the dialog so that it is destroyed after it: the resource switch covers
        // the dialog's whole life and ends with this block, before anything is printed. The other
        // dialog blocks follow the same order.
        CModuleResourceSwitch resources;
        CStartDataExpDlg dialog(nullptr);
        result = dialog.DoModal();
    }
    if (result == IDOK)
        printStartData();
    else
        acutPrintf(L"\nStartdaten: abgebrochen, nichts geändert.\n");
    return static_cast<int>(result);
}

void printStartData()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    if (!v) return;
    const std::wstring setName = v->getString(L"3DT_CURRENT_PARTS_SET", L"", 2);
    acutPrintf(L"\nStartdaten:\n");
    acutPrintf(L"  3DT_CURRENT_PARTS_SET = %ls\n", setName.c_str());
    acutPrintf(L"  3DT_CURRENT_SYS_PN = %g\n", v->getDouble(L"3DT_CURRENT_SYS_PN", DBL_MAX, 2));
    // DBL_MAX is the default for a missing value and so doubles as the mark for no nominal width;
    // a stored DBL_MAX reads the same way and prints as "(keine)".
    const double dn = v->getDouble(L"3DT_CURRENT_L1_DATA", DBL_MAX, 2);
    if (dn == DBL_MAX)
        acutPrintf(L"  3DT_CURRENT_L1_DATA = (keine)\n");
    else
        acutPrintf(L"  3DT_CURRENT_L1_DATA = %g\n", dn);
    acutPrintf(L"  3DT_START_WITH_REVERSED_PIPE = %d\n", v->getInt(L"3DT_START_WITH_REVERSED_PIPE", 0, 2));
    // If the current set cannot be opened, the two last-used table lines are left out and the rest
    // is still printed.
    AcDbObjectPointer<nvkPartsSet> set(nvkPartsSetsManager::instance()->findPartsSet(setName), AcDb::kForRead);
    if (set.openStatus() == Acad::eOk) {
        acutPrintf(L"  Rohre (zuletzt) = %ls\n", tableText(set->getLruDictFor(L"Rohre")).c_str());
        acutPrintf(L"  Boegen (zuletzt) = %ls\n", tableText(set->getLruDictFor(L"Boegen")).c_str());
    }
    acutPrintf(L"  3DT_CUR_ISOMAT = %ls\n", v->getString(L"3DT_CUR_ISOMAT", L"", 2).c_str());
    acutPrintf(L"  3DT_CUR_ISOSTAERKE = %g\n", v->getDouble(L"3DT_CUR_ISOSTAERKE", 0.0, 2));
    acutPrintf(L"  3DT_CUR_ISOTHICKNESS_TYPE = %ls\n", v->getString(L"3DT_CUR_ISOTHICKNESS_TYPE", L"", 2).c_str());
}

int runMaterialDialog()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    AcDbObjectId rigid = v ? nvkPartsSetsManager::instance()->findPartsSet(v->getString(L"3DT_CURRENT_PARTS_SET", L"", 2))
                           : AcDbObjectId();
    // Stays null, so the dialog is handed no preset for the flexible pipe, while both pipe kinds
    // start from the same pressure.
    AcDbObjectId flexible;
    // 6.0 is the starting pressure both when the variables object is missing and when the setting
    // is.
    double pressure = v ? v->getDouble(L"3DT_CURRENT_SYS_PN", 6.0, 2) : 6.0;
    INT_PTR result = IDCANCEL;
    std::wstring rigidName, flexibleName;
    double chosen = -1;
    {
        CModuleResourceSwitch resources;
        PipesRohrnetzMaterialDlg dialog(nullptr);
        dialog.setData(pressure, rigid, pressure, flexible);
        result = dialog.DoModal();
        // The choices are members of the dialog, so they are copied out before the block destroys
        // it. This also happens on cancel, where the copies go unused.
        rigidName = nvkPartsSetsManager::instance()->partsSetName(dialog.rigidSet);
        flexibleName = nvkPartsSetsManager::instance()->partsSetName(dialog.flexibleSet);
        chosen = dialog.pressure;
    }
    if (result != IDOK) {
        acutPrintf(L"\nMaterialauswahl: abgebrochen, nichts geändert.\n");
        return static_cast<int>(result);
    }
    acutPrintf(L"\nMaterialauswahl:\n  starres Rohr = %ls\n  flexibles Rohr = %ls\n  Betriebsdruck = %g\n",
               rigidName.empty() ? L"(keins)" : rigidName.c_str(), flexibleName.empty() ? L"(keins)" : flexibleName.c_str(),
               chosen);
    // Reads the setting again after the dialog, so the output shows the stored pressure beside the
    // chosen one.
    if (v) acutPrintf(L"  3DT_CURRENT_SYS_PN = %g\n", v->getDouble(L"3DT_CURRENT_SYS_PN", DBL_MAX, 2));
    return static_cast<int>(result);
}

int runFittingDialog()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    // These locals live outside the block because the dialog receives their addresses. Whatever it
    // may write to them is not used afterwards.
    double pn = v ? v->getDouble(L"3DT_CURRENT_SYS_PN", 0.0, 2) : 0.0;
    double dn = v ? v->getDouble(L"3DT_CURRENT_L1_DATA", 0.0, 2) : 0.0;
    // A stored DBL_MAX means no value; the dialog is given 0 instead, the same as for a missing
    // setting.
    if (pn == DBL_MAX) pn = 0.0;
    if (dn == DBL_MAX) dn = 0.0;
    INT_PTR result = IDCANCEL;
    {
        CModuleResourceSwitch resources;
        nvkArmaturAuswahlDlg dialog(nullptr, &pn, &dn);
        result = dialog.DoModal();
    }
    if (result != IDOK) {
        acutPrintf(L"\nBauteil - Auswahl: abgebrochen.\n");
        return static_cast<int>(result);
    }
    // Catalogue, product and direction are static members of the dialog class, so they can still
    // be read after the dialog object is gone.
    acutPrintf(L"\nBauteil - Auswahl:\n  Katalog = %ls\n  Produkt = %ls\n  Einbaurichtung = %d\n",
               nvkArmaturAuswahlDlg::lastCatalog.c_str(), nvkArmaturAuswahlDlg::lastProduct.c_str(),
               nvkArmaturAuswahlDlg::einbaurichtung);
    return static_cast<int>(result);
}

int runPartPropertiesDialog()
{
    NORVAKVARS* v = tubeplanDialogs::vars();
    // Without the variables object there is nothing to preset, so this ends as a cancel and prints
    // nothing.
    if (!v) return IDCANCEL;
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(v->getString(L"3DT_CURRENT_PARTS_SET", L"", 2));
    AcDbObjectId table;
    {
        // The block closes the set before the dialog is shown, and only the table id is kept. If
        // the set does not open, that id stays null.
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) table = set->getLruDictFor(L"Rohre");
    }
    double pressure = v->getDouble(L"3DT_CURRENT_SYS_PN", DBL_MAX, 2);
    // The unset mark differs by field: a missing pressure goes in as -1, a thickness of DBL_MAX as
    // 0, while the nominal width below is passed on as DBL_MAX unchanged.
    if (pressure == DBL_MAX) pressure = -1;
    double thickness = v->getDouble(L"3DT_CUR_ISOSTAERKE", 0.0, 2);
    if (thickness == DBL_MAX) thickness = 0;
    const std::wstring material = v->getString(L"3DT_CUR_ISOMAT", L"", 2);
    // An empty material name skips the lookup and leaves the insulation id null.
    const AcDbObjectId insulation = material.empty() ? AcDbObjectId() : nvkIsoManager::findIsoDictRec(material);
    nvkPartPropertiesDialogRequest shown;
    shown.group = L"Rohre";
    // Only the first thickness entry is preset; any others keep what the request's own
    // construction gave them.
    shown.isoThickness[0] = thickness;
    shown.dn = v->getDouble(L"3DT_CURRENT_L1_DATA", DBL_MAX, 2);
    shown.pressure = pressure;
    shown.tableId = table;
    shown.partsSetId = setId;
    shown.isoRecord = insulation;
    shown.isoType = v->getString(L"3DT_CUR_ISOTHICKNESS_TYPE", L"", 2);
    shown.bezug = kBezugAchse;
    nvkPipePropRecord chosen;
    const INT_PTR result = nvkShowPartPropertiesDialog(shown, chosen) ? IDOK : IDCANCEL;
    if (result != IDOK) {
        // A result other than OK has two meanings: a filled exchange command says the user left to
        // swap the part, an empty one is a plain cancel. Both return IDCANCEL, so the caller can
        // tell them apart only by the printed text.
        if (!chosen.exchangeCommand.empty())
            acutPrintf(L"\nBauteileigenschaften: Bauteilwechsel %ls.\n", chosen.exchangeCommand.c_str());
        else
            acutPrintf(L"\nBauteileigenschaften: abgebrochen.\n");
        return static_cast<int>(result);
    }
    // The record holds ids rather than readable values, so the width is fetched from the chosen
    // catalogue row. It prints as 0 if that row does not open.
    double dn = 0;
    {
        AcDbObjectPointer<nvkPartsDataDictRecord> row(chosen.catalogueRecordId, AcDb::kForRead);
        if (row.openStatus() == Acad::eOk) dn = row->getDimValue(1);
    }
    // Remains the printed text when no insulation record opens, which covers a null id as well.
    std::wstring insulationName = L"(ohne)";
    {
        AcDbObjectPointer<nvkIsoDictRec> record(chosen.insulationRecordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) insulationName = record->langBezeichnung();
    }
    acutPrintf(L"\nBauteileigenschaften:\n  Materialset = %ls\n  Ausführung = %ls\n  Nennweite = %g\n  Betriebsdruck = %g\n",
               nvkPartsSetsManager::instance()->partsSetName(chosen.partsSetId).c_str(), tableText(chosen.dataDictId).c_str(),
               dn, chosen.systemPressure);
    acutPrintf(L"  Isolierung = %ls\n  Isolierstärke = %g\n  Bezugskante = %ls\n", insulationName.c_str(),
               chosen.insulationThickness[0], nvkBezug::bezeichnung(chosen.referenceEdgeType).c_str());
    return static_cast<int>(result);
}
