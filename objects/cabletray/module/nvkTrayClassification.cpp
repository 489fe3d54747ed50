/*
 * Tells the classification service what a cable-tray part is in IFC terms. classify accepts an
 * entity by its runtime class, takes the group texts from the module's translation and the type
 * text from the part, and derives the IFC values from isFitting and the type code.
 */
#include "nvkTrayClassification.h"

#include "AcRxClass.h"
#include "nvkDbCableTray.h"
#include "nvkTrayModule.h"

bool classify(const AcDbEntity* entity, std::wstring* system, std::wstring* category, std::wstring* typeText,
              std::wstring*, std::wstring* ifcClass, std::wstring* ifcTypeClass, std::wstring* predefinedType)
{
    // The class test must pass before the static_cast below; nothing is written before this line,
    // so a false answer leaves the outputs as they were.
    if (!entity || !entity->isA() || !entity->isA()->isDerivedFrom(nvkDbCableTray::desc())) return false;
    const nvkDbCableTray* part = static_cast<const nvkDbCableTray*>(entity);
    if (system) *system = nvkTrayTranslate(L"Elektrotrassierung");
    if (category) *category = nvkTrayTranslate(L"Elektrokanal");
    if (typeText) *typeText = part->bauteilTypString(part->bauteilTyp());
    const int typ = part->bauteilTyp();
    const bool fitting = part->isFitting() != 0;
    if (ifcClass) *ifcClass = fitting ? L"ifcFlowFitting" : L"ifcFlowSegment";
    if (ifcTypeClass) *ifcTypeClass = fitting ? L"ifcCableCarrierFittingType" : L"ifcCableCarrierSegmentType";
    // isFitting decides before the type code does: a part that is no fitting is a segment whatever
    // its code, and a fitting whose code is not named here, such as kEtEtage, ends as .NOTDEFINED.
    if (predefinedType) {
        if (!fitting) *predefinedType = L".CABLETRAYSEGMENT.";
        else if (typ == kEtBogen || typ == kEtWinkel) *predefinedType = L".BEND.";
        else if (typ == kEtTStueck) *predefinedType = L".TEE.";
        else if (typ == kEtKreuzung) *predefinedType = L".CROSS.";
        else if (typ == kEtUebergangSym || typ == kEtUebergangAsym) *predefinedType = L".REDUCER.";
        else *predefinedType = L".NOTDEFINED.";
    }
    return true;
}

bool classifyReverse(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, int&, int&,
                     int&, int&)
{
    return false;
}
