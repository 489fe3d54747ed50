#include "ProfileNumbering.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AssemblyCommands.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "CInstwand.h"
#include "EraseEntity.h"
#include "FrameworkHelpers.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkPosNr.h"
#include "RESBUFCLASS.h"
#include "ViewUtil.h"
#include "WashplanModule.h"
#include "acedSSGet.h"
#include "nvkDbLabel.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"
#include "sformat.h"

const wchar_t* const kPosNrApp = L"NORVAK_POSNR";
const wchar_t* const kPosKreisApp = L"NORVAK_POSKREIS";
const wchar_t* const kProfileLabelKind = L"BP_Profile_Label";
const wchar_t* const kHeightMarkKind = L"BP_METERRISS";

namespace {

// mm: no rail of a frame comes near this; a longer scale is damaged data.
constexpr double kLongestLabelledRail = 1e9;
// Two rails whose lengths differ by no more than this (mm) are one rail and share a number.
constexpr double kSameRailLength = 1e-9;

AcDbObjectIdArray selectAll(const RESBUFCLASS& filter)
{
    AcDbObjectIdArray ids;
    acedSSGet(L"_X", nullptr, nullptr, filter.chain(), ids);
    return ids;
}

}  // namespace

int storedLabelColour(const wchar_t* key, int defaultColour, const wchar_t* what)
{
    constexpr int kByBlock = 0, kByLayer = 256;
    const int stored = GetNorvakVarsPtr()->getInt(key, defaultColour, 2);
    if (stored >= kByBlock && stored <= kByLayer) return stored;
    acutPrintf(washplanText(L"\nDie gespeicherte Farbe %ls (%d) ist keine Farbnummer von %d bis %d; "
                            L"sie erhalten die Farbe %d.").c_str(),
               what, stored, kByBlock, kByLayer, defaultColour);
    return defaultColour;
}

int itemNumberColour()
{
    return storedLabelColour(L"POS_FARBE_NR", 1, L"der Positionsnummern");
}

std::wstring formatItemNumber(int number)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    int digits = vars->getInt(L"DIGITS_POSNR", 2, 2);
    if (digits < 0 || digits > 30) digits = 0;  // no sensible width: as many digits as needed
    std::wstring format = sformat(L"%%ls%%0%dd%%ls", digits);
    std::wstring text = sformat(format.c_str(), vars->getString(L"POSNR_PREFIX", L"", 2).c_str(), number,
                  vars->getString(L"POSNR_POSTFIX", L"", 2).c_str());
    return text;
}

int itemNumberOf(AcDbObjectId profile)
{
    RESBUFCLASS data;
    if (!data.readFrom(profile, kPosNrApp)) return 0;
    const resbuf* number = data.Find(1071, 1);
    // Stored as 32 bits, one number per distinct length of the drawing: read whole, as the saw
    // lists read it, so a label past 32,767 shows the number its rail is listed under.
    return number ? static_cast<int>(number->resval.rlong) : 0;
}

int clearItemNumbers()
{
    RESBUFCLASS references;
    references.AddString(0, L"INSERT");
    for (const AcDbObjectId& id : selectAll(references)) {
        AcDbObjectPointer<AcDbObject> reference(id, AcDb::kForWrite);
        if (reference.openStatus() != Acad::eOk) continue;
        RESBUFCLASS remove;
        remove.AddString(1001, kPosNrApp);
        remove.attachTo(reference.object());
        RESBUFCLASS removeCircle;
        removeCircle.AddString(1001, kPosKreisApp);
        removeCircle.attachTo(reference.object());
    }
    // Every item-number label goes, also those whose profile is gone already: a frame that is
    // built again erases its profiles first, and their labels would pile up beside the new ones.
    RESBUFCLASS numberLabels;
    numberLabels.AddString(0, L"NvkPosNr");
    for (const AcDbObjectId& id : selectAll(numberLabels)) eraseEntity(id);
    // Of the other labels only those that show a number go: the profile labels of the layouts.
    // The layouts' height marks show no number and stay (the plan they belong to replaces them
    // when it is drawn again), as do labels of other modules (pipe labels ...).
    RESBUFCLASS labels;
    labels.AddString(0, L"NvkDbLabel");
    for (const AcDbObjectId& id : selectAll(labels)) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForWrite);
        if (label.openStatus() != Acad::eOk) continue;
        if (label->labelClass() == kProfileLabelKind) label->erase();
    }
    return 1;
}

int numberProfiles()
{
    AcAxDocLock lock;
    if (lock.lockStatus() != Acad::eOk) return 0;
    RESBUFCLASS filter;
    filter.AddString(0, L"INSERT");
    filter.AddString(2, L"PROFIL,_PROFIL");
    const AcDbObjectIdArray profiles = selectAll(filter);
    if (profiles.isEmpty()) return 0;
    const bool edition5 = isHmVersion5Cached();
    std::vector<double> lengths;
    std::vector<int> numbers;
    std::vector<std::wstring> textLayers;
    for (const AcDbObjectId& id : profiles) {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForWrite);
        if (reference.openStatus() != Acad::eOk) continue;
        // A mirrored profile is scaled by minus its length: the number belongs to the length.
        const double length = std::fabs(reference->scaleFactors().sx);
        std::size_t index = 0;
        // A rail the host moved, turned or mirrored carries its scale with the last digit or two
        // changed: within 1e-9 mm it is the same rail. A length that is no number is a rail of
        // its own.
        while (index < lengths.size() && !(std::fabs(lengths[index] - length) <= kSameRailLength)) ++index;
        if (index == lengths.size()) lengths.push_back(length);
        numbers.push_back(static_cast<int>(index) + 1);
        if (!edition5) {
            wchar_t* layerName = reference->layer();
            std::wstring storey, plant, trade, planType, component, medium;
            nvkFrameworkManager::instance()->deComposeLayername(layerName ? layerName : L"", storey, plant, trade,
                                                                planType, component, medium);
            delete[] layerName;
            const std::wstring layer =
                nvkFrameworkManager::instance()->getLayername(storey, plant, trade, planType, L"TEXTE", medium);
            nvkLayerUtil::getLayerId(layer.c_str(), 7);
            textLayers.push_back(layer);
        }
    }
    if (numbers.size() < static_cast<std::size_t>(profiles.length())) return 0;

    for (int i = 0; i < profiles.length(); ++i) {
        AcDbObjectPointer<AcDbBlockReference> reference(profiles[i], AcDb::kForWrite);
        if (reference.openStatus() != Acad::eOk) continue;
        RESBUFCLASS data;
        data.AddString(1001, kPosNrApp);
        data.AddInt(1071, 1);
        data.AddInt(1071, numbers[static_cast<std::size_t>(i)]);
        data.attachTo(reference.object());
        const std::wstring text = formatItemNumber(numbers[static_cast<std::size_t>(i)]);
        const AcGeMatrix3d transform = reference->blockTransform();
        const AcGeVector3d halfAxis = (transform * AcGeVector3d::kXAxis) / 2.0;
        // A rail longer than any frame has is damaged data: its label stays at its insertion point,
        // in the drawing, instead of far beyond it.
        const bool plausible = halfAxis.length() <= kLongestLabelledRail / 2.0;
        const AcGePoint3d middle = reference->position() + (plausible ? halfAxis : AcGeVector3d());
        reference.close();  // the label records its handle on the profile
        if (!edition5) createPosNrLabel(middle, middle, text, profiles[i], textLayers[static_cast<std::size_t>(i)]);
    }
    return 1;
}

int renumberProfiles()
{
    clearItemNumbers();
    return numberProfiles();
}

// The plans' profile labels go with the old numbers; the existing plans show the new ones.
void cmdPositionComponent() { renumberProfilesKeepingPlans(); }

int createPosNrLabel(const AcGePoint3d& aim, const AcGePoint3d& position, const std::wstring& text,
                     AcDbObjectId part, const std::wstring& layer)
{
    const AcGeVector3d viewDirection = ViewUtil::getViewDir(0);
    AcGeMatrix3d toWorld;
    toWorld.setToPlaneToWorld(AcGePlane(position, viewDirection));
    NORVAKVARS* vars = GetNorvakVarsPtr();
    double unit = vars->getDouble(L"ZEICHNUNGSEINHEIT", 1.0, 2);
    if (!(unit > 0.0) || unit == kVarUnsetDouble) unit = 1.0;
    const AcDbObjectId layerId = nvkLayerUtil::getLayerId(layer.c_str(), 7);
    auto* label = new NvkPosNr();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db) label->setTextStyle(db->textstyle());
    label->setHeight(vars->getDouble(L"POS_TXT_HOEHE", 3.5, 2) * unit);
    label->setText(text);
    label->setColorIndex(static_cast<Adesk::UInt16>(itemNumberColour()));
    if (!layerId.isNull()) label->setLayer(layerId);
    label->transformBy(toWorld);
    label->setPosition(position);
    label->setAlignmentPoint(position);
    label->setAimPoint(aim);
    label->setFrameKind(vars->getInt(L"POSNR_RAHMEN", 0, 2));
    label->setLeaderColor(storedLabelColour(L"FARBE_POSLINIE", 7, L"der Bezugslinien"));
    label->setFrameColor(storedLabelColour(L"FARBE_POSRAHMEN", 253, L"der Positionsrahmen"));
    label->setFrameLinetype(vars->getString(L"LTYP_POSRAHMEN", L"Continuous", 2));
    label->setLeaderLinetype(vars->getString(L"LTYP_POSLINIE", L"Continuous", 2));
    label->setFrameSize(vars->getDouble(L"POSNR_RAHMEN_FAKTOR", 1.3, 2),
                        vars->getDouble(L"POSNR_RAHMEN_BREITE", 8.0, 2) * unit,
                        vars->getDouble(L"POSNR_RAHMEN_HOEHE", 5.0, 2) * unit);
    const AcDbObjectId labelId = ObjektEinfuegen(label);
    if (labelId.isNull()) return 1;
    const std::wstring handle = handleTextOf(labelId);
    RESBUFCLASS circle;
    if (circle.readFrom(part, kPosKreisApp) && circle.Find(1005)) {
        RESBUFCLASS updated;
        updated.AddString(1001, kPosKreisApp);
        const resbuf* version = circle.Find(1071);
        updated.AddInt(1071, version ? version->resval.rlong : 1);
        updated.AddString(1005, handle.c_str());
        updated.attachTo(part);
    } else {
        RESBUFCLASS record;
        record.AddString(1001, kPosKreisApp);
        record.AddInt(1071, 1);
        record.AddString(1005, handle.c_str());
        record.attachTo(part);
    }
    return 1;
}
