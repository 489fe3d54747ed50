#include "nvkPipeRouteStart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbSymbolTableRecord.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CDialog.h"
#include "CModuleResourceSwitch.h"
#include "HostLog.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvkConstructInput.h"
#include "nvkDbRohr.h"
#include "nvkIsoManager.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeJigSeams.h"
#include "nvkTrasseLines.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr const wchar_t* kRoutePrompt =
    L"Startposition wählen oder rechte Maustaste:|CMD|<WEITER||Trasse weiterzeichnen... ><TSTUECK||T-Stück Anbindung... >";

std::wstring printf1(const wchar_t* format, double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, format, value);
    return text;
}

struct RoutePipe {
    AcDbObjectId id;
    AcGePoint3d start, mid;
    AcGeVector3d dir, normal;
};

// The first 90 and 45 degree bend rows (a free-angle row serves as both) of the pipe's parts set
// for its nominal size at its pressure (0 counts as 10).
void bendRows(AcDbObjectId setId, double dn, double pressure, AcDbObjectId& bend90, AcDbObjectId& bend45)
{
    bend90 = bend45 = AcDbObjectId();
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return;
    AcDbObjectIdArray tables;
    set->getDataDicts(L"Boegen", pressure == 0.0 ? 10.0 : pressure, tables);
    set->close();
    for (int t = 0; t < tables.length() && (bend90.isNull() || bend45.isNull()); ++t) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[t], AcDb::kForRead) != Acad::eOk) continue;
        std::vector<double> angles;
        AcDbObjectIdArray rows;
        table->getL2DataArray(dn, angles);
        table->getL2RecordIds(dn, rows);
        table->close();
        for (std::size_t i = 0; i < angles.size() && static_cast<int>(i) < rows.length(); ++i) {
            if (angles[i] == 0.0) {
                bend90 = bend45 = rows[static_cast<int>(i)];
                return;
            }
            if (angles[i] == 90.0 && bend90.isNull()) bend90 = rows[static_cast<int>(i)];
            if (angles[i] == 45.0 && bend45.isNull()) bend45 = rows[static_cast<int>(i)];
        }
    }
}

// Trade and medium from a route layer name.
void layerKeys(const std::wstring& name, std::wstring& trade, std::wstring& medium)
{
    const std::size_t first = name.find(L'_');
    const std::size_t last = name.rfind(L'_');
    if (first == std::wstring::npos || last == first) {
        trade = name;
        medium.clear();
        return;
    }
    trade = name.substr(0, first);
    medium = name.substr(last + 1);
}

double distanceToPlane(const AcGePoint3d& p, const AcGePoint3d& origin, const AcGeVector3d& normal)
{
    return std::abs((p - origin).dotProduct(normal.normal()));
}

nvk3dBaseConstructData* continueRoute(std::unique_ptr<nvkPipeConstructData> data, const std::vector<AcDbObjectId>& selected)
{
    // Order: the first straight pipe is the reference, the others by their distance from its axis.
    std::vector<RoutePipe> pipes;
    for (AcDbObjectId id : selected) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) continue;
        RoutePipe p{id, pipe->startPoint(), pipe->midpoint(), (pipe->endPoint() - pipe->startPoint()).normal(), pipe->normal()};
        pipe->close();
        pipes.push_back(p);
    }
    if (pipes.empty()) return nullptr;
    const RoutePipe reference = pipes.front();
    AcGeVector3d lateral = reference.dir.crossProduct(reference.normal).normal();
    if (pipes.size() > 1) {
        const AcGeVector3d planeNormal = reference.dir.crossProduct(reference.normal).normal();
        const AcGeVector3d toPlane = planeNormal * (reference.mid - pipes[1].mid).dotProduct(planeNormal);
        if (toPlane.length() > 1e-4) lateral = toPlane.normal();
    }
    auto axisDistance = [&](const RoutePipe& p) {
        const AcGeVector3d v = p.mid - reference.mid;
        return (v - reference.dir * v.dotProduct(reference.dir)).length();
    };
    std::vector<RoutePipe> ordered{reference};
    for (std::size_t i = 1; i < pipes.size(); ++i) {
        auto at = ordered.begin() + 1;
        while (at != ordered.end() && axisDistance(*at) < axisDistance(pipes[i])) ++at;
        ordered.insert(at, pipes[i]);
    }

    std::wstring definition, pressuresText, thicknessText, materialText;
    AcDbObjectIdArray pipeRecords, bendRecords;
    std::vector<AcDbObjectId> used;
    double spacingSum = 0.0;
    bool vertical = false;
    std::vector<AcGePoint3d> axes, tops, bottoms;
    const AcGeVector3d measureNormal = lateral;
    for (const RoutePipe& p : ordered) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, p.id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbSymbolTableRecord* layer = nullptr;
        std::wstring layerName;
        if (acdbOpenObject(layer, pipe->layerId(), AcDb::kForRead) != Acad::eOk) {
            pipe->close();
            continue;  // left out of the route, and of every per-line list
        }
        const wchar_t* name = nullptr;
        layer->getName(name);
        layerName = name ? name : L"";
        layer->close();
        const double pressure = pipe->getSystemDruckAt(0);
        const double thickness = pipe->isostaerke();
        const std::wstring material = nvkIsoManager::getIsoStrId(pipe->getIsoDictRecId());
        AcDbObjectId bend90, bend45;
        bendRows(pipe->getPartsSetId(), pipe->dn(), pressure, bend90, bend45);
        const double r = pipe->radius();
        pipe->close();
        if (p.dir.isParallelTo(AcGeVector3d::kZAxis)) vertical = true;
        std::wstring trade, medium;
        layerKeys(layerName, trade, medium);
        pressuresText += printf1(L"%.0f", pressure) + L";";
        pipeRecords.append(AcDbObjectId());
        {
            nvkDbRohr* again = nullptr;
            if (acdbOpenObject(again, p.id, AcDb::kForRead) == Acad::eOk) {
                pipeRecords[pipeRecords.length() - 1] = again->getPartRecId();
                again->close();
            }
        }
        thicknessText += printf1(L"%f", thickness) + L";";
        materialText += material + L";";
        if (used.empty()) {
            definition += L"0:" + trade + L":" + medium + L";";
        } else {
            const double d = distanceToPlane(p.mid, reference.mid, measureNormal);
            const double spacing = d - spacingSum;
            spacingSum += spacing;
            definition += printf1(L"%f", spacing) + L":" + trade + L":" + medium + L";";
        }
        if (!bend90.isNull()) bendRecords.append(bend90);
        axes.push_back(p.mid);
        tops.push_back(p.mid + AcGeVector3d::kZAxis * (r + thickness));
        bottoms.push_back(p.mid - AcGeVector3d::kZAxis * (r + thickness));
        used.push_back(p.id);
    }
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMP"), pressuresText);
    if (definition.find(L';') == std::wstring::npos) return nullptr;
    nvkJigSetSetting(L"TRASSE_DEF", definition);
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_ISOST_TEMP"), thicknessText);
    nvkJigSetSetting(nvkTrasseTradeKey(L"TRASSE_CURRENT_PARTS_ISOMAT_TEMP"), materialText);
    int edge = 0;
    auto level = [](const std::vector<AcGePoint3d>& points) {
        for (std::size_t i = 1; i < points.size(); ++i)
            if (std::abs(points[i].z - points[i - 1].z) > 0.001) return false;
        return true;
    };
    if (!vertical && used.size() >= 2) edge = level(axes) ? 0 : level(tops) ? 2 : level(bottoms) ? 1 : 0;
    if (bendRecords.length() != static_cast<int>(used.size())) {
        nvkJigMessage(L"Verbindung konnte nicht hergestellt werden. Kein passende Bogen gefunden!");
        return nullptr;
    }
    // The checks passed: the route goes on from the reference pipe's start, and the selected
    // segment is drawn again by the pass.
    data->setBasicData(kItemRoutePipes, ordered.front().start, pipeRecords, bendRecords);
    data->referenceEdge = edge;
    for (AcDbObjectId id : used) {
        AcDbEntity* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForWrite) == Acad::eOk) {
            pipe->erase();
            pipe->close();
        }
    }
    return data.release();
}

}  // namespace

nvk3dBaseConstructData* nvkPipeRouteStartData(nvk3dBaseConstructData* seed)
{
    CModuleResourceSwitch resources;
    auto data = std::make_unique<nvkPipeConstructData>();
    data->setBasicData(kItemEnd);
    AcGePoint3d start = seed ? (seed->connected ? seed->connection.getPosition() : seed->startPoint) : AcGePoint3d();
    if (!seed) {
        NvkKeyWordManager keywords(true);
        keywords.init(CString(nvkTubeplanText(kRoutePrompt).c_str()), false);
        const std::wstring promptText =
            L"\n" + std::wstring(keywords.getPrompt().GetString()) + NKWM::GetContextMenuHint().GetString();
        for (;;) {
            acedInitGet(0, keywords.getKeyWordList().GetString());
            ads_point picked;
            const int result = acedGetPoint(nullptr, promptText.c_str(), picked);
            if (result == RTNORM) {
                start = AcGePoint3d(picked[0], picked[1], picked[2]);
                break;
            }
            if (result == RTCAN) return nullptr;
            if (result != RTKWORD) continue;
            wchar_t input[512] = {0};
            acedGetInput(input, 512);
            const std::wstring keyword = keywords.getInternalKeyWordFor(CString(input)).GetString();
            if (keyword.rfind(L"TSTUECK", 0) == 0) {
                HostLog::instance().write(L"\n" + nvkTubeplanText(L"Trasse: not available yet (tee connection)") + L"\n");
                return nullptr;
            }
            if (keyword.rfind(L"WEITER", 0) == 0) {
                const wchar_t* prompts[2] = {L"Trasse wählen: ", L"Objekte entfernen: "};
                ads_name set;
                if (acedSSGet(L":$", prompts, nullptr, nullptr, set) != RTNORM) return nullptr;
                std::vector<AcDbObjectId> ids;
                arxSelectionSetIds(set, ids);
                acedSSFree(set);
                return continueRoute(std::move(data), ids);
            }
        }
    }
    // A new route: the working lists of a continued route no longer apply.
    for (const wchar_t* key : {L"TRASSE_CURRENT_PARTS_SYSDRUCK_TEMP", L"TRASSE_CURRENT_PARTS_ISOST_TEMP",
                               L"TRASSE_CURRENT_PARTS_ISOMAT_TEMP"})
        nvkJigSetSetting(nvkTrasseTradeKey(key), std::wstring());
    AcDbObjectIdArray pipeRecords, bendRecords;
    if (!nvkTrasseSeams().routeDialog(pipeRecords, bendRecords)) return data.release();
    data->setBasicData(kItemRoutePipes, start, pipeRecords, bendRecords);
    data->heightDirection = AcGeVector3d(0, 0, 0);
    return data.release();
}
