/*
 * Lets the user pick a part, shows its properties in a dialog and writes the confirmed answer back
 * to the part and on to its neighbours. The command sorts the pick: pipe parts go to the property
 * editing, net components to the catalogue display, and anything else gets a message. The editing
 * works in three phases: read everything into a request, run the dialog with the part closed, then
 * reopen the part for writing. The part's class and kind select the dialog setup, and that setup
 * also decides whether the part can be edited here. Neighbours are updated last, after the part
 * has been changed and closed.
 */
#include "nvkPipeProp.h"

#include "AcEdInput.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "WinMessageBox.h"
#include "nvkBezug.h"
#include "nvkCatalogCmds.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkPipePropDialog.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbNetComponent.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"
#include "nvkInsertMoveHooks.h"

namespace {

// A part without a port 0 reports a pressure of 0.0, so callers need no null check of their own.
double pnAtPort0(const nvkDbPipeBaseObject* part)
{
    const NvkAnschluss* port = part->getAnschluss(0);
    return port ? port->getPn() : 0.0;
}

std::wstring materialName(const nvkDbPipeBaseObject* part)
{
    // The returned buffer belongs to the caller and is freed here with delete[] once the text is
    // copied. A null name becomes an empty string.
    wchar_t* name = part->material();
    std::wstring text = name ? name : L"";
    delete[] name;
    return text;
}

// The dialog's insulation values into the part, by its class.
void writeInsulation(nvkDbPipeBaseObject* part, const double insulation[4])
{
    if (auto* pipe = nvkDbRohr::cast(part)) {
        pipe->setIsostaerke(insulation[0]);
    } else if (auto* hose = nvkDbFlexRohr::cast(part)) {
        hose->setFlexIsostaerke(insulation[0]);
    } else if (auto* bend = nvkDbBogen::cast(part)) {
        bend->setIsostaerke(insulation[0]);
    } else if (auto* tee = nvkDbTStueck::cast(part)) {
        // A tee takes all three values and a transition the first two, while the classes with a
        // single thickness use only insulation[0]. With {30, 25, 20} a tee gets 30, 25 and 20, but
        // a pipe just 30.
        tee->setIsostaerken(insulation[0], insulation[1], insulation[2]);
    } else if (auto* transition = nvkDbUebergang::cast(part)) {
        transition->setIsostaerken(insulation[0], insulation[1]);
    } else if (auto* end = nvkDbEndbauteil::cast(part)) {
        end->setIsostaerke(insulation[0]);
    }
}

}  // namespace

// Tries the part classes in turn and fills values to suit the setup it returns, so the meaning of
// an index depends on that setup. All three values are zeroed first, which leaves the unused ones
// at 0.0. kNone tells the caller that there is no dialog for this part.
nvkPipePropSetup nvkPipePropSetupFor(const nvkDbPipeBaseObject* part, double values[3])
{
    values[0] = values[1] = values[2] = 0.0;
    if (auto* pipe = nvkDbRohr::cast(part)) {
        values[0] = pipe->getIsostaerke();
        return nvkPipePropSetup::kRohr;
    }
    if (nvkDbFlexRohr::cast(part)) return nvkPipePropSetup::kRohr;
    if (auto* bend = nvkDbBogen::cast(part)) {
        values[0] = bend->getIsostaerke();
        return nvkPipePropSetup::kBogen;
    }
    if (auto* tee = nvkDbTStueck::cast(part)) {
        values[0] = tee->isostaerkeA();
        values[1] = tee->isostaerkeE();
        values[2] = tee->isostaerkeT();
        return nvkPipePropSetup::kTStueck;
    }
    if (auto* transition = nvkDbUebergang::cast(part)) {
        const int kind = transition->getUebergangArt();
        if (kind == 3) {
            // In this setup index 0 carries the pressure at port 0, and the thickness moves to
            // index 1. The flange below uses the same layout, unlike the other setups, where
            // thicknesses start at index 0.
            values[0] = pnAtPort0(part);
            values[1] = transition->getIsostaerke0();
            return nvkPipePropSetup::kDichtung;
        }
        values[0] = transition->getIsostaerke0();
        values[1] = transition->getIsostaerke1();
        // Kinds 0 and 1 share one setup, 2 and 4 another. A kind such as 5 ends in kNone even
        // though the two thicknesses are already filled in, so values must not be read without
        // checking the setup.
        if (kind == 0 || kind == 1) return nvkPipePropSetup::kReduzierung;
        if (kind == 2 || kind == 4) return nvkPipePropSetup::kUebergang;
        return nvkPipePropSetup::kNone;
    }
    if (auto* flange = nvkDbFlansch::cast(part)) {
        values[0] = pnAtPort0(part);
        values[1] = flange->getIsostaerke();
        return nvkPipePropSetup::kFlansch;
    }
    if (auto* end = nvkDbEndbauteil::cast(part)) {
        const int kind = end->kind();
        // Only kinds 0 and 2 can be edited. Kind 1, for example, returns kNone with all values
        // still zero.
        if (kind != 0 && kind != 2) return nvkPipePropSetup::kNone;
        values[0] = end->getIsostaerke();
        return nvkPipePropSetup::kKappeBoden;
    }
    return nvkPipePropSetup::kNone;
}

// Expects the part to be closed, because it opens the part itself, first for reading and later for
// writing. A failed first open ends it silently.
void editPipePartProperties(AcDbObjectId partId)
{
    nvkDbPipeBaseObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return;
    nvkPipePropRequest request;
    request.setup = nvkPipePropSetupFor(part, request.values);
    request.systemPressure = part->getSystemDruckAt(0);
    request.material = materialName(part);
    request.recordId = part->getPartRecId();
    request.unitFactor = part->objZeinh();
    request.bezugType = part->getBezugTypeAt(0);
    request.insulationRecordId = part->getIsoDictRecId();
    // The part's own thickness rule: the dialog recomputes an existing part's thicknesses only
    // when the planner picks a rule, and the rule picked is kept with the part.
    request.insulationThicknessType = part->getIsoDescription();
    // Closed before the setup is tested, so the early return leaves nothing open, and the part is
    // not held open while the dialog waits for the user.
    part->close();
    if (request.setup == nvkPipePropSetup::kNone) return;
    nvkPipePropAnswer answer;
    // An answer that says nothing of the insulation keeps the part's.
    answer.insulationRecordId = request.insulationRecordId;
    answer.insulationThicknessType = request.insulationThicknessType;
    // Up to here the part has only been read, so leaving the dialog without OK changes nothing.
    if (runPipePropDialog(request, answer) != IDOK) return;
    if (acdbOpenObject(part, partId, AcDb::kForWrite) != Acad::eOk) {
        // A part that keeps its values must not hand the dialog's changes to its neighbours.
        acutPrintError(L"\n%ls\n", nvkTubeplanText(L"Das Bauteil konnte nicht geändert werden.").c_str());
        return;
    }
    part->setBezugTypeAt(0, answer.bezugType);
    part->setSystemDruckAt(0, answer.systemPressure);
    // The record is exchanged only for a valid id that differs from the part's present one. A null
    // id in the answer means the part keeps its record.
    if (!answer.recordId.isNull() && answer.recordId != part->getPartRecId()) part->changePartRecord(answer.recordId, true);
    part->setObjZeinh(answer.unitFactor);
    // An empty name leaves the material as it is. This also covers a part that had no material
    // name, since that was read as an empty string.
    if (!answer.material.empty()) static_cast<AcDbEntity*>(part)->setMaterial(answer.material.c_str());
    writeInsulation(part, answer.insulation);
    // The thickness setters only store the value, and the parts lay their reference edge again
    // only when its type changes: an edge on the insulation's surface, laid with the old
    // thickness above, is laid again with the new one by way of the axis.
    if (answer.bezugType != kBezugAchse) {
        part->setBezugTypeAt(0, kBezugAchse);
        part->setBezugTypeAt(0, answer.bezugType);
    }
    if (answer.insulationRecordId != part->getIsoDictRecId()) part->setIsoDictRecId(answer.insulationRecordId);
    if (answer.insulationThicknessType != part->getIsoDescription()) part->setIsoDescription(answer.insulationThicknessType);
    // The part is closed before the neighbours are handled, as the propagation receives its id and
    // not the open pointer.
    part->close();
    connectedObjectModifyFlags flags;
    Adesk::Int32* switches = &flags.reserved0;
    for (int i = 0; i < 13; ++i) switches[i] = answer.modifyFlags[i];
    NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour,
                                                      nullptr, 0);
}

void cmdPipeProp()
{
    ads_name name;
    ads_point pickPoint;
    // A cancelled or missed pick ends the command without a message.
    if (acedEntSel(nvkTubeplanText(L"\nBauteil wählen: ").c_str(), name, pickPoint) != RTNORM) return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) return;
    if (nvkRefusePlaceholder(id)) return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return;
    if (nvkDbPipeBaseObject::cast(entity)) {
        // The entity must be closed before the editing starts: while it is still open for reading
        // here, opening it for writing there would fail.
        entity->close();
        editPipePartProperties(id);
        return;
    }
    if (auto* component = nvkDbNetComponent::cast(entity)) {
        // Both texts are kept in local strings so that they outlive the entity, which is closed
        // before the catalogue is shown.
        const std::wstring catalogue = component->getCatalogKuerzel();
        const std::wstring article = component->getArtikelNummer();
        entity->close();
        nvkCatalogCmds::showCatalogProduct(catalogue.c_str(), article.c_str());
        return;
    }
    entity->close();
    MessageBoxW(nullptr, nvkTubeplanText(L"Das gewählte Bauteil kann mit dieser Funktion nicht editiert werden").c_str(),
                nullptr, MB_OK);
}
