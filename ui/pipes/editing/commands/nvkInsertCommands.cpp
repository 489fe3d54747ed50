// Tee insert and valve insert.
#include "nvkInsertCommands.h"

#include "AcDbGroup.h"
#include "AcEdInput.h"
#include "CDialog.h"
#include "CModuleResourceSwitch.h"
#include "HostLog.h"
#include "InsertAndMoveManager.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "SolidbaseDbData.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkEditCommandSupport.h"
#include "nvkNewNetComponent.h"
#include "nvkPartCreation.h"
#include "nvkPipePropExpDlg.h"
#include "nvkTubeplanModule.h"

using namespace nvkEditCmd;

namespace {

// The pipe as the tee dialog and placement need it, read once so nothing stays open while
// the dialog runs.
struct PipeData {
    double dn = 0.0;
    double pressure = 0.0;
    AcDbObjectId table;
    AcDbObjectId partsSet;
    AcDbObjectId isoRecord;
    std::wstring isoType;
    double isoThickness = 0.0;
    int bezug = 4;
    bool reversed = false;
    AcGePoint3d midpoint;
    AcGeVector3d entry;
    AcGeVector3d normal;
};

// The connection type of the table's end (0 start, 1 end); -2 when the table does not open.
int tableType(AcDbObjectId tableId, int end)
{
    nvkDbPipeBaseDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return -2;
    const int type = table->getVerbindungstypAt(end);
    table->close();
    return type;
}

// A new component (not in the drawing) from the product's drawing in its catalogue's folder;
// null when the drawing is missing (`drawingPath` names what was looked for). A catalogue whose
// folder was not scanned keeps its drawings below the folder, so the folder is searched.
nvkDbNetComponent* componentOfProduct(const nvkCatalogProduct& product, std::wstring& drawingPath)
{
    const nvkCatalogRoot* root = product.getRootItem();
    const nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(product.getCatalogueId());
    const std::wstring folder = root ? root->getLocation() : info ? info->getStrRootPath() : std::wstring();
    const std::wstring drawing = product.getDwgBaseName(false);
    drawingPath = folder + L"/" + drawing;
    if (folder.empty()) return nullptr;
    nvkDbNetComponent* component = nullptr;
    if (!newNetComponent(component, 1.0, folder, drawing, root && !root->isScanned())) return nullptr;
    return component;
}

// Places the component interactively in a picked run as the insertion class, with the
// installation position and the possible positions (the manager owns it from here); its id,
// null on cancel.
AcDbObjectId placeComponent(nvkDbNetComponent* component, const std::wstring& insertClass, int position,
                            int possiblePositions)
{
    CString why;
    const AcDbObjectId id =
        InsertAndMoveManager::startInsert(component, insertClass.c_str(), 128, position, possiblePositions, &why);
    // A refused insertion says why; a cancelled one (no reason) says nothing.
    if (id.isNull() && !why.IsEmpty()) AfxMessageBox(nvkTubeplanText(why.str()).c_str());
    return id;
}

// The technical insertion names of a catalogue item: heating, drinking water, waste water,
// gas, air (empty where it has none); false when it has none at all.
bool insertionNames(const nvkCatalogProduct& item, std::wstring names[5])
{
    const nvkDtExtCatalogItemData& data = item.getExtCatalogData();
    names[0] = data.getTecInsNameHz();
    names[1] = data.getTecInsNameTw();
    names[2] = data.getTecInsNameAw();
    names[3] = data.getTecInsNameGas();
    names[4] = data.getTecInsNameLuft();
    for (int i = 0; i < 5; ++i)
        if (!names[i].empty()) return true;
    return false;
}

}  // namespace

// Each part's own catalogue item is found again by its catalogue and article number; only the
// names it has are written.
void nvkWriteInsertionNames(const AcDbObjectIdArray& ids)
{
    static const wchar_t* const kKeys[5] = {L"TEC_INSNAME_HZ", L"TEC_INSNAME_TW", L"TEC_INSNAME_AW",
                                            L"TEC_INSNAME_GAS", L"TEC_INSNAME_KN"};
    NORVAKVARS vars;
    for (const AcDbObjectId& id : ids) {
        std::wstring catalogue, article;
        {
            nvkDbBaseObject* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
            catalogue = part->getCatalogKuerzel();
            article = part->getArtikelNummer();
            part->close();
        }
        const nvkCatalogProduct* item = nvkDtCatalogManager::getDtInstance()->findProduct(catalogue, article);
        std::wstring names[5];
        if (!item || !insertionNames(*item, names)) continue;
        for (int i = 0; i < 5; ++i)
            if (!names[i].empty()) vars.make_set(kKeys[i], names[i], VST_OBJECT, id);
    }
}


AcDbObjectId nvkInsertTee(AcDbObjectId pipeId)
{
    PipeData p;
    DisplayProps props;
    {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) {
            message(L"T-Stücke können nur in starre Rohrleitungen eingefügt werden.");
            return AcDbObjectId();
        }
        // The tee is a new pipe part: it takes what the display scheme gives a pipe part
        // beside the picked pipe, as the adapter chains of the edit commands do.
        props.takePipePropsFor(pipe);
        p.dn = pipe->dn();
        p.pressure = pipe->getSystemDruckAt(0);
        p.table = pipe->getPartDictId();
        p.partsSet = pipe->getPartsSetId();
        p.isoRecord = pipe->getIsoDictRecId();
        p.isoType = pipe->getIsoDescription();
        p.isoThickness = pipe->isostaerke();
        p.bezug = pipe->getBezugTypeAt(0);
        p.reversed = pipe->getSwitchedRecordUsage() != 0;
        p.midpoint = pipe->midpoint();
        p.entry = pipe->eingangVec();
        p.normal = pipe->normal();
        pipe->close();
    }
    INT_PTR answer = IDCANCEL;
    nvkPipePropRecord chosen;
    {
        CModuleResourceSwitch resources;
        nvkPipePropExpDlg dialog(nullptr);
        dialog.initFromSettings(L"TStuecke", p.dn, p.pressure, AcDbObjectId(), p.partsSet, 1, p.isoRecord,
                                p.isoType.c_str(), p.bezug);
        dialog.setupForTStueck(p.isoThickness, p.isoThickness, 0.0, 0.0);
        nvkPipePropExpDlg::setPaneStates(0, 1, 1, 0);
        answer = dialog.DoModal();
        chosen = dialog.record();
    }
    if (answer != IDOK || chosen.catalogueRecordId.isNull()) return AcDbObjectId();

    // The tee's run inlet must fit the pipe's entry side; when it only fits the other end the
    // tee is set in turned round.
    AcGeVector3d direction = p.entry;
    AcDbObjectId teeTable = chosen.dataDictId;
    if (teeTable.isNull()) {
        AcDbObject* row = nullptr;
        if (acdbOpenObject(row, chosen.catalogueRecordId, AcDb::kForRead) == Acad::eOk) {
            teeTable = row->ownerId();
            row->close();
        }
    }
    const int tt = tableType(teeTable, 0);
    const int entrySide = p.reversed ? 0 : 1;
    const int tp = tableType(p.table, entrySide);
    const int other = tableType(p.table, 1 - entrySide);
    if (tt != -2 && tp != -2 && !NvkAnschlussBauteilData::fitsVerbindungstyp(tt, tp) &&
        NvkAnschlussBauteilData::fitsVerbindungstyp(tt, other))
        direction = -direction;

    auto* tee = new nvkDbTStueck();
    initNewTStueck(tee, SolidbaseDbData::instance()->zeinh(), props.colour, props.layer, props.linetype,
                   static_cast<int>(props.lineweight), chosen.systemPressure, chosen.catalogueRecordId, 4,
                   chosen.insulationThicknessType, chosen.insulationThickness[0], chosen.insulationThickness[1],
                   chosen.insulationThickness[2], chosen.insulationRecordId, 0, p.midpoint, direction, p.normal, 0.0);
    CString why;
    const AcDbObjectId inserted = InsertAndMoveManager::startInsert(tee, pipeId, true, L"ROHRE", &why);
    // A refused insertion says why; a cancelled one (no reason) says nothing.
    if (inserted.isNull() && !why.IsEmpty()) AfxMessageBox(nvkTubeplanText(why.str()).c_str());
    return inserted;
}

AcDbObjectIdArray nvkInsertArmatur()
{
    AcDbObjectIdArray ids;
    INT_PTR answer = IDCANCEL;
    {
        CModuleResourceSwitch resources;
        nvkArmaturAuswahlDlg dialog(nullptr, nullptr, nullptr);
        answer = dialog.DoModal();
    }
    if (answer != IDOK) return ids;
    nvkCatalogProduct* product = nvkDtCatalogManager::getDtInstance()->findProduct(nvkArmaturAuswahlDlg::lastCatalog,
                                                                                    nvkArmaturAuswahlDlg::lastProduct);
    if (!product) {
        AfxMessageBox(nvkTubeplanText(L"Armatur konnte nicht erzeugt werden.").c_str(), MB_OK | MB_ICONINFORMATION);
        return ids;
    }
    std::wstring drawing;
    nvkDbNetComponent* component = componentOfProduct(*product, drawing);
    if (!component) {
        const std::wstring text = nvkTubeplanText(L"Zeichnung \"%s\" nicht vorhanden.");
        const std::size_t at = text.find(L"%s");
        AfxMessageBox((at == std::wstring::npos ? text : text.substr(0, at) + drawing + text.substr(at + 2)).c_str());
        return ids;
    }
    // The catalogue texts go on the component before it is placed: the parts list counts the
    // valve by them.
    const nvkDtExtCatalogItemData& device = product->getExtCatalogData();
    const nvkCatalogRoot* root = product->getRootItem();
    component->setCatalogKuerzel(root ? root->getKuerzel() : nvkArmaturAuswahlDlg::lastCatalog);
    component->setKDXKuerzel(product->getKDXKzl());
    component->setArtikelNummer(product->getArtNr());
    component->setHerstellerName(product->getHersteller());
    component->setKurztext(product->getKtext());
    const nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(product->getCatalogueId());
    component->setBauteilGruppenTyp(info ? info->bgt() : 0);
    component->setBauteilKlasse(device.getProductClassID());
    const std::wstring insertClass = device.getProductClass().empty() ? L"GERAET" : device.getProductClass();
    const AcDbObjectId inserted =
        placeComponent(component, insertClass, device.getBauteillage(), device.getMoeglicheEinbaulagen());
    if (inserted.isNull()) return ids;
    ids.append(inserted);
    nvkCatalogCmds::addAnbauteile(*product, ids);
    if (ids.length() > 1) arxCreateGroup(inserted.database(), ids, L"*");
    nvkWriteInsertionNames(ids);
    return ids;
}

void cmdStartPipeTstueckInsert()
{
    AcDbObjectId id;
    AcGePoint3d point;
    if (pickEntity(L"\n" + nvkTubeplanText(L"Wo soll das T-Stück eingefügt werden?"), id, point)) nvkInsertTee(id);
}

void cmdStartArmaturAuswahl() { nvkInsertArmatur(); }
