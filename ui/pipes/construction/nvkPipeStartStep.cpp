#include "nvkPipeStartStep.h"

#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "CModuleResourceSwitch.h"
#include "CStartDataExpDlg.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvkConstructInput.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkJigSettings.h"
#include "nvkJigSettingKeys.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstruct.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeStepServices.h"
#include "nvkWeldBranch.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr const wchar_t* kStartPrompt =
    L"Startposition wählen oder rechte Maustaste:|CMD|<BEZPOINT||Bezug... ><ANSCHWEISS||Anschweißen... >";
constexpr const wchar_t* kAxisMenu =
    L"|CMD|<Achse||Rohrende als Achspunkt verwenden><Punkt||Rohrende als Startpunkt verwenden>";
constexpr const wchar_t* kHeightMenu =
    L"|CMD|<Oben||Konstruktionshöhe ist Oberkante Rohr><Achse||Konstruktionshöhe ist Achse Rohr>"
    L"<Unten||Konstruktionshöhe ist Unterkante Rohr>";

// Keeps the connection snap on for the step; switched off for the reference-point prompts.
class SnapScope {
public:
    SnapScope() { on(); }
    ~SnapScope() { off(); }
    void on()
    {
        if (m_handle <= 0) m_handle = activateAnschlussOsnap(1, nullptr, 0, 0, 0);
    }
    void off()
    {
        if (m_handle > 0) deActivateAnschlussOsnap(m_handle);
        m_handle = 0;
    }

private:
    int m_handle = 0;
};

template <class T>
bool isA(AcDbObjectId id)
{
    T* object = nullptr;
    if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return false;
    object->close();
    return true;
}

// What the last point input snapped onto, with the connection copied.
struct SnapData {
    bool snapped = false;
    NvkAnschluss connection;
    AcDbObjectId owner;
    int index = -1;
};

SnapData lastSnap()
{
    SnapData data;
    SolidbaseDbData* dbData = SolidbaseDbData::instance();
    NvkAnschluss* port = nullptr;
    if (dbData && dbData->getAnschlussSnappingData(port, data.owner, data.index) && port) {
        data.snapped = true;
        data.connection = *port;
    }
    return data;
}

// The current parts set: whether its bend group has a last-used table and whether its last-used
// pipe table is a flexible-pipe table. False, false when it cannot be opened.
void partsSetKind(bool& bends, bool& flexible)
{
    bends = false;
    flexible = false;
    const std::wstring name = nvkJigSettingText(nvkJigKeys::partsSet, L"");
    if (name.empty()) return;
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(name, nullptr, AcDb::kForRead);
    if (!set) return;
    bends = !set->getLruDictFor(L"Boegen").isNull();
    set->close();
    flexible = nvkLastPipeTableIsFlexible();
}

std::wstring contextMenu(const wchar_t* menu)
{
    NvkKeyWordManager keywords(true);
    keywords.init(CString(nvkTubeplanText(menu).c_str()), false);
    return keywords.getCommandFromContextMenu(1).GetString();
}

// Whether the end of the straight pipe is taken as the bend's axis point; false with `dismissed`
// when the menu was dismissed.
bool axisPointAt(AcDbObjectId pipeId, const nvk3dBaseConstructData* seed, bool& dismissed)
{
    dismissed = false;
    if (seed) return seed->axisPoint;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) return false;
    const bool foreign = pipe->database() != acdbHostApplicationServices()->workingDatabase();
    // A pipe of fixed piece length (its row's condition) keeps its end: the bend starts there.
    const bool fixedLength = pipe->isCatalogRecordCondition() != 0;
    pipe->close();
    if (foreign || fixedLength) return false;
    const std::wstring answer = contextMenu(kAxisMenu);
    if (answer == L"Achse") return true;
    if (answer == L"Punkt") return false;
    dismissed = true;
    return false;
}

}  // namespace

nvk3dBaseConstructData* nvkPipeStartData(nvk3dBaseConstructData* seed, const nvkPipeStepServices& services)
{
    CModuleResourceSwitch resources;
    auto data = std::make_unique<nvkPipeConstructData>();
    data->setBasicData(kItemEnd);
    SnapScope snap;

    AcGeVector3d height = getHoehenEinbauRichtung();
    // The route start keeps the connection snap: a route picked at a free end starts on it.
    if (nvkJigSettingInt(nvkJigKeys::routeGeneration, 0) != 0) return services.routeStartData(seed);

    AcGePoint3d start;
    AcGeVector3d offsetX;
    AcGeVector3d offsetY;
    int referencePoint = 0;
    SnapData at;
    if (seed) {
        at.snapped = seed->connected;
        at.connection = seed->connection;
        at.owner = seed->connectionOwner;
        at.index = seed->connectionIndex;
        start = seed->connected ? seed->connection.getPosition() : seed->startPoint;
    } else {
        NvkKeyWordManager keywords(true);
        const std::wstring prompt = nvkTubeplanText(kStartPrompt);
        keywords.init(CString(prompt.c_str()), false);
        const std::wstring promptText =
            L"\n" + std::wstring(keywords.getPrompt().GetString()) + NKWM::GetContextMenuHint().GetString();
        for (;;) {
            acedInitGet(0, keywords.getKeyWordList().GetString());
            ads_point picked;
            const int result = acedGetPoint(nullptr, promptText.c_str(), picked);
            if (result == RTNORM) {
                start = AcGePoint3d(picked[0], picked[1], picked[2]);
                // A start beyond the drawing's range is refused with a message and asked again.
                if (!nvkCheckPointLimit(start)) continue;
                nvkSnapToAnschluss(start);
                at = lastSnap();
                break;
            }
            if (result != RTKWORD) return data.release();
            wchar_t input[512] = {0};
            acedGetInput(input, 512);
            const std::wstring keyword = keywords.getInternalKeyWordFor(CString(input)).GetString();
            if (keyword == L"BEZPOINT") {
                snap.off();
                // The reference point and its offsets may carry the start beyond the drawing's
                // range as a picked start may: refused alike, and asked again.
                if (getStartPunktMitBezugsObjekten(start, offsetX, offsetY, referencePoint)) {
                    if (nvkCheckPointLimit(start)) break;
                    referencePoint = 0;
                }
                snap.on();
            } else if (keyword == L"ANSCHWEISS") {
                snap.off();
                weldBranchOntoPipe(data.get(), nullptr);
                return data.release();
            }
        }
    }

    bool bends = false;
    bool flexible = false;
    partsSetKind(bends, flexible);

    if (at.snapped && !at.owner.isNull()) {
        int item = kItemPipe;
        bool axis = false;
        if (isA<nvkDbRohr>(at.owner)) {
            item = kItemBend;
            bool dismissed = false;
            axis = axisPointAt(at.owner, seed, dismissed);
            if (dismissed) return data.release();
        } else if (flexible) {
            item = !bends ? kItemFlexPipe : (isA<nvkDbFlexRohr>(at.owner) ? kItemBend : kItemFlexPipe);
        }
        data->setBasicData(item, at.connection, at.owner, at.index, axis);
        return data.release();
    }

    // A free start: where the picked height lies on the pipe, then the data of the run.
    const std::wstring level = contextMenu(kHeightMenu);
    if (level == L"Oben") height = -AcGeVector3d::kZAxis;
    else if (level == L"Achse") height = AcGeVector3d(0, 0, 0);
    else if (level == L"Unten") height = AcGeVector3d::kZAxis;
    else return data.release();
    {
        CStartDataExpDlg dialog;
        if (dialog.DoModal() != IDOK) return data.release();
    }
    partsSetKind(bends, flexible);
    int item = kItemPipe;
    if (flexible) {
        item = kItemFlexPipe;
        if (bends && at.snapped && !at.owner.isNull() && !isA<nvkDbBogen>(at.owner) && !isA<nvkDbTStueck>(at.owner)) {
            data->setBasicData(kItemBend, at.connection, at.owner, at.index, false);
            item = -1;
        }
    }
    if (item >= 0) data->setBasicData(item, start, AcGeVector3d(0, 0, 0));

    if (referencePoint) height += offsetX + offsetY;
    data->heightDirection = height.length() > 1e-12 ? height.normal() : AcGeVector3d(0, 0, 0);
    data->referencePointFlag = referencePoint;
    return data.release();
}
