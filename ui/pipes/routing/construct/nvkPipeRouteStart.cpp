/*
 * Decides where a pipe route begins and hands the construction a data object describing that first
 * step. A seed supplies the start directly; otherwise a prompt loop takes a point or a keyword. A
 * point leads through the route definition to a new route, while a keyword leads to a selection
 * that is analysed, checked and then either continued or given tees. The definition and the
 * per-pipe lists travel through jig settings, not through the returned object. A null result means
 * cancelled or refused.
 */
#include "nvkPipeRouteStart.h"

#include "nvkTubeplanLimits.h"

#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CDialog.h"
#include "CDlg3DRohrTrasseMain.h"
#include "CModuleResourceSwitch.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvkConstructInput.h"
#include "nvkDbConnectedObject.h"
#include "nvkJigSettings.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeConstructItems.h"

#include "nvkRouteSelection.h"
#include "nvkTrasseLines.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr const wchar_t* kRoutePrompt =
    L"Startposition wählen oder rechte Maustaste:|CMD|<WEITER||Trasse weiterzeichnen... ><TSTUECK||T-Stück Anbindung... >";

// The selected pipes of a continued route or a tee connection of a route ("WEITER",
// "TSTUECK"): checked first, then the route goes on from their neighbours or from new tees.
nvk3dBaseConstructData* continueRoute(std::unique_ptr<nvkPipeConstructData> data, const std::vector<AcDbObjectId>& selected,
                                      bool teeConnection)
{
    nvkRouteSelection route = nvkAnalyseRouteSelection(selected);
    // A selected pipe joined at both ends has no free end to go on from, so WEITER is then handled
    // as a tee connection too.
    if (route.teeMode) teeConnection = true;
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMP"), route.pressures);
    // Each pipe that could be read adds one entry ending in a semicolon, so a definition without
    // one means there are no pipes. Stopping here also protects the front() call further down.
    if (route.definition.find(L';') == std::wstring::npos) return nullptr;
    nvkJigSetSetting(L"TRASSE_DEF", route.definition);
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_ISOST_TEMP"), route.thicknesses);
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_ISOMAT_TEMP"), route.materials);
    // This loop runs to its end before anything is erased or any tee is set, so one pipe without a
    // 90-degree bend refuses the whole selection.
    for (const nvkRoutePipe& p : route.pipes) {
        if (p.bend90.isNull()) {
            nvkJigMessage(L"Verbindung konnte nicht hergestellt werden. Kein passende Bogen gefunden!");
            return nullptr;
        }
    }
    if (teeConnection) {
        if (!nvkRouteTeeConnection(route, *data)) return nullptr;
        return data.release();
    }
    // The checks passed: the segment is drawn again from the neighbours, so its pipes go (and
    // free the neighbours' connections the new pipes join).
    for (const nvkRoutePipe& p : route.pipes) nvkRouteErasePipe(p.id);
    // The records come from the copies in route, which stay usable after the pipes themselves are
    // erased.
    AcDbObjectIdArray pipeRecords, bendRecords;
    for (const nvkRoutePipe& p : route.pipes) {
        pipeRecords.append(p.pipeRecord);
        bendRecords.append(p.bend90);
    }
    const nvkRoutePipe& first = route.pipes.front();
    nvkDbConnectedObject* neighbour = nullptr;
    bool atNeighbour = false;
    // The port pointer comes from the open neighbour, so the neighbour is closed only after
    // setBasicData has used it.
    if (!first.neighbour.isNull() && acdbOpenObject(neighbour, first.neighbour, AcDb::kForRead) == Acad::eOk) {
        if (const NvkAnschluss* port = neighbour->getAnschluss(first.neighbourPort)) {
            data->setBasicData(kItemRoutePipes, *port, first.neighbour, first.neighbourPort, false, pipeRecords,
                               bendRecords, route.referenceEdge);
            atNeighbour = true;
        }
        neighbour->close();
    }
    // Reached when the first pipe has no neighbour, or the neighbour does not open or lacks that
    // port. The route then begins at the pipe's old start point, and the reference edge is set
    // separately because this overload does not take it.
    if (!atNeighbour) {
        data->setBasicData(kItemRoutePipes, first.start, pipeRecords, bendRecords);
        data->referenceEdge = route.referenceEdge;
    }
    // Begins at 1 because the first pipe's neighbour is already the start. A null neighbour is
    // appended as well, which keeps entry i - 1 belonging to pipe i.
    for (std::size_t i = 1; i < route.pipes.size(); ++i) data->previousParts.append(route.pipes[i].neighbour);
    return data.release();
}

}  // namespace

nvk3dBaseConstructData* nvkPipeRouteStartData(nvk3dBaseConstructData* seed)
{
    CModuleResourceSwitch resources;
    auto data = std::make_unique<nvkPipeConstructData>();
    // Preset to the end item, so the later returns that hand data back unchanged, after Enter or a
    // declined route definition, finish without drawing.
    data->setBasicData(kItemEnd);
    AcGePoint3d start = seed ? (seed->connected ? seed->connection.getPosition() : seed->startPoint) : AcGePoint3d();
    if (!seed) {
        NvkKeyWordManager keywords(true);
        keywords.init(CString(nvkTubeplanText(kRoutePrompt).c_str()), false);
        const std::wstring promptText =
            L"\n" + std::wstring(keywords.getPrompt().GetString()) + NKWM::GetContextMenuHint().GetString();
        for (;;) {
            // The keyword list holds for a single input call only, so it is set again on every
            // pass. Flag 0 leaves Enter allowed, which arrives as RTNONE.
            acedInitGet(0, keywords.getKeyWordList().GetString());
            ads_point picked;
            const int result = acedGetPoint(nullptr, promptText.c_str(), picked);
            if (result == RTNORM) {
                start = AcGePoint3d(picked[0], picked[1], picked[2]);
                // A start beyond the drawing's range is refused with a message and asked again.
                if (!nvkCheckPointLimit(start)) continue;
                // On a free connection the route starts exactly there, as a single run does.
                nvkSnapToAnschluss(start);
                break;
            }
            if (result == RTCAN) return nullptr;
            // Enter ends the command, nothing drawn.
            if (result == RTNONE) return data.release();
            if (result != RTKWORD) continue;
            wchar_t input[512] = {0};
            acedGetInput(input, 512);
            const std::wstring keyword = keywords.getInternalKeyWordFor(CString(input)).GetString();
            // rfind with position 0 can match only at the beginning, so this is a prefix test.
            const bool tee = keyword.rfind(L"TSTUECK", 0) == 0;
            if (tee || keyword.rfind(L"WEITER", 0) == 0) {
                const wchar_t* prompts[2] = {L"Trasse wählen: ", L"Objekte entfernen: "};
                ads_name set;
                // The ":$" mode makes acedSSGet use the two given prompts, the first for adding
                // objects and the second for removing them.
                if (acedSSGet(L":$", prompts, nullptr, nullptr, set) != RTNORM) return nullptr;
                std::vector<AcDbObjectId> ids;
                arxSelectionSetIds(set, ids);
                acedSSFree(set);
                return continueRoute(std::move(data), ids, tee);
            }
        }
    }
    // A new route: the working lists of a continued route no longer apply.
    for (const wchar_t* key : {L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMP", L"TRASSE_CURRENT_PARTS_ISOST_TEMP",
                               L"TRASSE_CURRENT_PARTS_ISOMAT_TEMP"})
        nvkJigSetSetting(nvkTrasseTradeKey(key), std::wstring());
    AcDbObjectIdArray pipeRecords, bendRecords;
    if (!nvkRunRouteDefinition(pipeRecords, bendRecords)) return data.release();
    data->setBasicData(kItemRoutePipes, start, pipeRecords, bendRecords);
    data->heightDirection = AcGeVector3d(0, 0, 0);
    return data.release();
}
