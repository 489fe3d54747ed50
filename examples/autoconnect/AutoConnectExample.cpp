// A small command module for the automatic-connection sessions:
//   ACPIPES     loads the sample steel set and places three DN 50 pipes with free ends to join;
//   ACCHECK     reports the bends in the drawing and which of the three pipe ends are joined;
//   ACFIXTURES  places a small bathroom (WC, washbasin, shower as blocks with "KW", "WW" and "SW"
//               attributes) beside copper cold- and hot-water pipes, and two radiators (a block
//               with its two connection lines and "VL"/"RL" attributes, a network component with
//               flow and return connections) beside steel flow and return pipes;
//   ACFIXCHECK  reports the parts in the drawing and every port that is neither joined nor on a
//               fixture connection;
//   ACFAULTS    places three fixtures beside copper and hose cold-water pipes: one beyond a pipe's
//               free start, one behind a riser, one beside a hose of a set without tees;
//   ACNEAREND   places an insulated copper flow pipe fed at its start and a radiator block whose
//               flow connection lies too near beyond the pipe's free end for a reducer;
//   ACLEGPIPES  lists the straight pipes off the network's axis with their size and insulation.
#include <cmath>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "DataFolder.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "nvkDbNetComponent.h"

namespace {

const wchar_t* const kGroup = L"AUTOCONNECT_EXAMPLE";
std::vector<AcDbObjectId> g_pipes;

AcDbObjectId pipeRow(AcDbObjectId setId, double dn, const wchar_t* tableName = L"RWB_ROHR")
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return AcDbObjectId();
    for (AcDbObjectId tableId : set->allDataDictIds()) {
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() == Acad::eOk && table->getStrId() == tableName) return table->getAt(dn);
    }
    return AcDbObjectId();
}

AcDbDatabase* workingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

AcDbObjectId appendToModelSpace(AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!workingDb() || acdbOpenObject(space, workingDb()->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    if (space->appendAcDbEntity(id, entity) == Acad::eOk) entity->close();
    else delete entity;
    space->close();
    return id;
}

AcDbObjectId layerOf(const std::wstring& name)
{
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (workingDb()->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name.c_str());
        table->add(id, record);
        record->close();
    }
    table->close();
    return id;
}

AcDbObjectId placePipe(AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end,
                       const std::wstring& layer = std::wstring())
{
    auto* pipe = new nvkDbRohr();
    if (!layer.empty()) {
        pipe->setDatabaseDefaults(workingDb());
        pipe->setLayer(layerOf(layer));
    }
    pipe->setObjZeinh(1.0);
    pipe->setDimensions(row);
    const bool vertical = std::abs(end.z - start.z) > 1e-9;
    pipe->setGeometry(start, end, vertical ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
    pipe->setSystemDruckAt(0, 6.0);
    pipe->setSystemDruckAt(1, 6.0);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete pipe;
        return id;
    }
    if (space->appendAcDbEntity(id, pipe) == Acad::eOk) pipe->close();
    else delete pipe;
    space->close();
    return id;
}

void placePipes()
{
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16");
    const AcDbObjectId row = pipeRow(setId, 50);
    if (row.isNull()) {
        acutPrintf(L"\nThe sample steel set has no DN 50 pipe.");
        return;
    }
    g_pipes.clear();
    // A run ending at (1000, 0, 0) towards +X; a riser's foot at (3000, 2000, 0) facing -Y; a pipe
    // one storey up ending at (0, 2000, 3000) facing -X.
    g_pipes.push_back(placePipe(row, {0, 0, 0}, {1000, 0, 0}));
    g_pipes.push_back(placePipe(row, {3000, 3000, 0}, {3000, 2000, 0}));
    g_pipes.push_back(placePipe(row, {1000, 2000, 3000}, {0, 2000, 3000}));
    acutPrintf(L"\nPlaced %d pipe(s) with free ends.", static_cast<int>(g_pipes.size()));
}

void check()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    int bends = 0;
    for (AcDbObjectId id : db->allObjectIds()) {
        AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
        if (bend.openStatus() == Acad::eOk) ++bends;
    }
    int joined = 0;
    for (AcDbObjectId id : g_pipes) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() == Acad::eOk && pipe->getAnschluss(1)->isConnected()) ++joined;
    }
    acutPrintf(L"\n%d bend(s); %d of %d pipe ends joined.", bends, joined, static_cast<int>(g_pipes.size()));
}

// A block of lines (the first two are a radiator's connection lines) and a reference to it with
// one attribute per (tag, point).
AcDbObjectId placeFixture(const std::wstring& name, const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines,
                          const std::vector<std::pair<std::wstring, AcGePoint3d>>& attributes)
{
    AcDbBlockTable* table = nullptr;
    AcDbObjectId blockId;
    if (workingDb()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    if (table->getAt(name.c_str(), blockId) != Acad::eOk) {
        auto* record = new AcDbBlockTableRecord();
        record->setName(name.c_str());
        table->add(blockId, record);
        for (const auto& [from, to] : lines) {
            AcDbObjectId lineId;
            auto* line = new AcDbLine(from, to);
            if (record->appendAcDbEntity(lineId, line) == Acad::eOk) line->close();
            else delete line;
        }
        record->close();
    }
    table->close();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, workingDb()->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId);
    reference->setDatabaseDefaults(workingDb());
    reference->setLayer(layerOf(L"EG_A1_S_01_OBJEKTE_$OHNE$"));
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, reference) != Acad::eOk) {
        delete reference;
        space->close();
        return id;
    }
    space->close();
    for (const auto& [tag, at] : attributes) {
        auto* attribute = new AcDbAttribute(at, L"", tag.c_str());
        AcDbObjectId attributeId;
        reference->appendAttribute(attributeId, attribute);
        attribute->close();
    }
    reference->close();
    return id;
}

// A box outline of lines in the plane y = const, from (x0, z0) to (x1, z1).
void addBox(std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines, double x0, double x1, double y, double z0,
            double z1)
{
    const AcGePoint3d a(x0, y, z0), b(x1, y, z0), c(x1, y, z1), d(x0, y, z1);
    lines.push_back({a, b});
    lines.push_back({b, c});
    lines.push_back({c, d});
    lines.push_back({d, a});
}

std::vector<AcGePoint3d> g_fixturePoints;
// Where the supply pipes come in: open by design.
std::vector<AcGePoint3d> g_feedPoints;

// A network pipe and, joined to its start, the supply pipe that feeds it from 1 m further back.
AcDbObjectId placeSupplied(AcDbObjectId row, const AcGePoint3d& start, const AcGePoint3d& end,
                           const std::wstring& layer)
{
    const AcDbObjectId pipe = placePipe(row, start, end, layer);
    const AcDbObjectId supply = placePipe(row, start - (end - start).normal() * 1000.0, start, layer);
    nvkDbConnectedObject::connectAnschluesse(supply, 1, pipe, 0);
    g_feedPoints.push_back(start - (end - start).normal() * 1000.0);
    return pipe;
}

// A radiator network component with a flow and a return connection at (xFlow | xReturn, y, z)
// facing the given way, with its body drawn as lines behind them.
void placeRadiator(AcDbObjectId sampleFlow, double xFlow, double xReturn, double y, double z,
                   const AcGeVector3d& facing)
{
    auto* radiator = new nvkDbNetComponent();
    radiator->setDatabaseDefaults(workingDb());
    radiator->setLayer(layerOf(L"EG_A1_H_01_OBJEKTE_$OHNE$"));
    radiator->setKurztext(L"Heizkörper 600 x 900");
    AcArray<NvkAnschluss*> ports;
    int type = 0;
    {
        AcDbObjectPointer<nvkDbRohr> sample(sampleFlow, AcDb::kForRead);
        if (sample.openStatus() == Acad::eOk) type = sample->getAnschluss(0)->getVerbindungsTyp();
    }
    // A port's normal is its X axis crossed with its Y axis.
    const AcGeVector3d yAxis = facing.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis
                                                                         : facing.crossProduct(AcGeVector3d::kZAxis);
    const AcGeVector3d xAxis = yAxis.crossProduct(facing);
    for (const auto& [x, kind] : {std::pair{xFlow, L"Heizung_VL"}, std::pair{xReturn, L"Heizung_RL"}}) {
        auto* port = new NvkAnschluss(type, 16.0, 15.0, xAxis, yAxis);
        port->setPosition(AcGePoint3d(x, y, z));
        port->data().setBerechnungsTyp(kind);
        ports.append(port);
        g_fixturePoints.push_back(port->getPosition());
    }
    radiator->appendNewAnschluesse(ports);
    appendToModelSpace(radiator);
    // Its body, drawn as lines for the pictures: behind the connections, or above them when they
    // face down.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> body;
    const bool down = facing.z < -0.5;
    addBox(body, xFlow - 100, xReturn + 100, down ? y : y + 100, down ? z + 100 : z - 100, down ? z + 700 : z + 500);
    for (const auto& [from, to] : body) {
        auto* line = new AcDbLine(from, to);
        line->setDatabaseDefaults(workingDb());
        line->setLayer(layerOf(L"EG_A1_H_01_OBJEKTE_$OHNE$"));
        appendToModelSpace(line);
    }
    for (const double x : {xFlow, xReturn}) {
        auto* stub = new AcDbLine(AcGePoint3d(x, y, z), AcGePoint3d(x, y, z) - facing * 100.0);
        stub->setDatabaseDefaults(workingDb());
        appendToModelSpace(stub);
    }
}

void placeFixtures()
{
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    const AcDbObjectId copper = sets->loadPartsSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId steel = sets->loadPartsSet(L"RWB_STAHL_PN16");
    const AcDbObjectId copperRow = pipeRow(copper, 20, L"KPM_ROHR");
    const AcDbObjectId steelRow = pipeRow(steel, 25);
    if (copperRow.isNull() || steelRow.isNull()) {
        acutPrintf(L"\nThe sample sets lack the DN 20 copper or DN 25 steel pipe.");
        return;
    }
    g_fixturePoints.clear();
    g_feedPoints.clear();
    // Cold water at floor height, hot water 300 higher and 150 further from the wall; each fed
    // from the left by a supply pipe joined to its start.
    placeSupplied(copperRow, {0, 0, 0}, {5000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    placeSupplied(copperRow, {0, 150, 300}, {5000, 150, 300}, L"EG_A1_S_01_ROHRE_TWW");
    struct Fixture {
        const wchar_t* name;
        double x, width, height, connection;
        std::vector<const wchar_t*> tags;
    } fixtures[] = {
        {L"WC", 1000, 400, 800, 650, {L"KW", L"SW"}},
        {L"WASCHTISCH", 2500, 600, 850, 550, {L"KW", L"WW", L"SW"}},
        {L"DUSCHE", 4000, 900, 1200, 1000, {L"KW", L"WW"}},
    };
    const double wall = 800;
    for (const Fixture& f : fixtures) {
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
        addBox(lines, f.x - f.width / 2, f.x + f.width / 2, wall, 0, f.height);
        std::vector<std::pair<std::wstring, AcGePoint3d>> attributes;
        double offset = -100;
        for (const wchar_t* tag : f.tags) {
            const AcGePoint3d at(f.x + offset, wall, std::wstring(tag) == L"SW" ? 100.0 : f.connection);
            attributes.push_back({tag, at});
            if (std::wstring(tag) != L"SW") g_fixturePoints.push_back(at);
            offset += 100;
        }
        placeFixture(f.name, lines, attributes);
    }

    // Heating: flow at floor height, return 150 higher and 150 further from the wall.
    const AcDbObjectId flow = placeSupplied(steelRow, {0, 5000, 0}, {5000, 5000, 0}, L"EG_A1_H_01_ROHRE_VL");
    placeSupplied(steelRow, {0, 5150, 150}, {5000, 5150, 150}, L"EG_A1_H_01_ROHRE_RL");
    {
        // A radiator block: its flow and return connection lines come first, then its body.
        const double y = 5800, z = 300;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines = {
            {{1500, y, z}, {1500, y + 100, z}}, {{2100, y, z}, {2100, y + 100, z}}};
        addBox(lines, 1400, 2200, y + 100, 200, 800);
        placeFixture(L"HEIZKOERPER", lines, {{L"VL", {1500, y, z}}, {L"RL", {2100, y, z}}});
        g_fixturePoints.push_back({1500, y, z});
        g_fixturePoints.push_back({2100, y, z});
    }
    // A radiator component: flow and return connections facing -Y, towards the pipes.
    placeRadiator(flow, 3500, 4100, 5800, 300, -AcGeVector3d::kYAxis);

    // A corner of its own: flow and return level with each other, both ending free before the
    // radiator. Each ends in a bend beyond its free end; the flow leg crosses the return's stub
    // and passes it in a swan neck. The connections face down.
    const AcDbObjectId flow2 = placeSupplied(steelRow, {0, 8000, 0}, {2000, 8000, 0}, L"EG_A1_H_01_ROHRE_VL");
    placeSupplied(steelRow, {0, 8300, 0}, {2000, 8300, 0}, L"EG_A1_H_01_ROHRE_RL");
    placeRadiator(flow2, 2500, 2600, 9400, 400, -AcGeVector3d::kZAxis);
    acutPrintf(L"\nPlaced a bathroom of 3 fixtures and 3 radiators beside their pipes.");
}

// Three fixtures whose connections are made or refused for a reason: a WC beyond the free start of
// a cold-water pipe whose end is fed (its tee becomes a bend there), a washbasin a hot-water riser
// stands in front of (refused: no way past a riser), and a shower beside a cold-water hose of the
// hose set (refused: the set has no tees).
void placeFaultCases()
{
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    const AcDbObjectId copper = sets->loadPartsSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId hoses = sets->loadPartsSet(L"FWM_WELLSCHLAUCH");
    const AcDbObjectId copperRow = pipeRow(copper, 20, L"KPM_ROHR");
    const AcDbObjectId hoseRow = pipeRow(hoses, 15, L"FWM_SCHLAUCH_IG");
    if (copperRow.isNull() || hoseRow.isNull()) {
        acutPrintf(L"\nThe sample sets lack the DN 20 copper pipe or the DN 15 hose.");
        return;
    }
    g_fixturePoints.clear();
    g_feedPoints.clear();
    auto fixture = [](const wchar_t* name, const AcGePoint3d& at) {
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
        addBox(lines, at.x - 200, at.x + 200, at.y, 0, 800);
        placeFixture(name, lines, {{L"KW", at}});
        g_fixturePoints.push_back(at);
    };
    // Fed at its end from the right; its start is free, the WC lies beyond it.
    const AcDbObjectId start = placePipe(copperRow, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    const AcDbObjectId feed = placePipe(copperRow, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
    nvkDbConnectedObject::connectAnschluesse(start, 1, feed, 0);
    g_feedPoints.push_back({4000, 0, 0});
    fixture(L"WC_VOR_ROHRANFANG", {-500, 800, 650});
    // Fed at both ends; a hot-water riser stands across the way to the washbasin.
    const AcDbObjectId behind = placeSupplied(copperRow, {0, 3000, 0}, {3000, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK");
    nvkDbConnectedObject::connectAnschluesse(
        behind, 1, placePipe(copperRow, {3000, 3000, 0}, {4000, 3000, 0}, L"EG_A1_S_01_ROHRE_TWK"), 0);
    g_feedPoints.push_back({4000, 3000, 0});
    placePipe(copperRow, {1000, 3400, -1000}, {1000, 3400, 2000}, L"EG_A1_S_01_ROHRE_TWW");
    g_feedPoints.push_back({1000, 3400, -1000});
    g_feedPoints.push_back({1000, 3400, 2000});
    fixture(L"WASCHTISCH_HINTER_STRANG", {1000, 3800, 550});
    // A straight hose carries the cold water to the shower.
    auto* hose = new nvkDbFlexRohr();
    hose->setDatabaseDefaults(workingDb());
    hose->setLayer(layerOf(L"EG_A1_S_01_ROHRE_TWK"));
    hose->setDimensions(hoseRow);
    AcGePoint3dArray path;
    path.append({0, 6000, 0});
    path.append({3000, 6000, 0});
    hose->setGeometry(path, AcGeVector3d::kXAxis, AcGeVector3d::kXAxis);
    appendToModelSpace(hose);
    g_feedPoints.push_back({0, 6000, 0});
    g_feedPoints.push_back({3000, 6000, 0});
    fixture(L"DUSCHE_AM_SCHLAUCH", {1500, 6800, 1000});
    acutPrintf(L"\nPlaced 3 fixtures: beyond a free pipe start, behind a riser, beside a hose.");
}

// A connection 150 beside the leg's way and 300 above, just beyond the free end of a DN 20 flow
// pipe: no reducer to DN 15 and pipes fit between the end bend and the corner under it.
void placeNearEnd()
{
    const AcDbObjectId copper = nvkPartsSetsManager::instance()->loadPartsSet(L"KPM_KUPFER_PRESS");
    const AcDbObjectId copperRow = pipeRow(copper, 20, L"KPM_ROHR");
    if (copperRow.isNull()) {
        acutPrintf(L"\nThe sample sets lack the DN 20 copper pipe.");
        return;
    }
    g_fixturePoints.clear();
    g_feedPoints.clear();
    const AcDbObjectId flow = placeSupplied(copperRow, {0, 0, 0}, {2000, 0, 0}, L"EG_A1_H_01_ROHRE_VL");
    {
        AcDbObjectPointer<nvkDbRohr> pipe(flow, AcDb::kForWrite);
        if (pipe.openStatus() == Acad::eOk) {
            pipe->setIsoDescription(L"MW 13");
            pipe->setIsostaerke(13.0);
        }
    }
    const AcGePoint3d at(2500, 150, 300);
    // Its body only, behind the connection (no connection lines).
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
    addBox(lines, at.x - 100, at.x + 500, at.y + 100, at.z + 100, at.z + 700);
    placeFixture(L"HEIZKOERPER_AM_ROHRENDE", lines, {{L"VL", at}});
    g_fixturePoints.push_back(at);
    acutPrintf(L"\nPlaced an insulated flow pipe and a radiator just beyond its free end.");
}

// The straight pipes off the network's axis (y = 0): the legs.
void listLegPipes()
{
    for (AcDbObjectId id : workingDb()->allObjectIds()) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk || pipe->isErased()) continue;
        const AcGePoint3d a = pipe->startPoint(), b = pipe->endPoint();
        if (std::abs(a.y) < 1e-6 && std::abs(b.y) < 1e-6) continue;
        acutPrintf(L"\nLeg pipe DN %.0f from %.1f,%.1f,%.1f to %.1f,%.1f,%.1f, insulation %.0f \"%ls\", %ls.", pipe->dn(),
                   a.x, a.y, a.z, b.x, b.y, b.z, pipe->isostaerke(), pipe->getIsoDescription().c_str(),
                   pipe->getAnschluss(0)->isConnected() && pipe->getAnschluss(1)->isConnected() ? L"joined at both ends"
                                                                                              : L"open");
    }
}

void checkFixtures()
{
    int parts = 0, open = 0, feeds = 0;
    std::vector<bool> reached(g_fixturePoints.size(), false);
    for (AcDbObjectId id : workingDb()->allObjectIds()) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk || part->isErased()) continue;
        ++parts;
        for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
            const NvkAnschluss* port = part->getAnschluss(k);
            if (!port) continue;
            bool onFixture = false;
            for (std::size_t f = 0; f < g_fixturePoints.size(); ++f)
                if (port->getPosition().isEqualTo(g_fixturePoints[f])) onFixture = reached[f] = true;
            if (port->isConnected() || onFixture) continue;
            bool feed = false;
            for (const AcGePoint3d& p : g_feedPoints) feed |= port->getPosition().isEqualTo(p);
            if (feed) {
                ++feeds;
                continue;
            }
            ++open;
            const AcGePoint3d at = port->getPosition();
            acutPrintf(L"\nOpen port %d of %ls at %.1f,%.1f,%.1f", k, part->isA()->name(), at.x, at.y, at.z);
        }
    }
    if (open == 0)
        acutPrintf(L"\n%d part(s); every port joined or on its fixture connection (%d supply end(s) open).", parts,
                   feeds);
    else
        acutPrintf(L"\n%d part(s); %d open port(s).", parts, open);
    int made = 0;
    for (bool r : reached) made += r ? 1 : 0;
    acutPrintf(L"\n%d of %d fixture connection(s) reached.", made, static_cast<int>(reached.size()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        nvkPartsSetsManager::instance()->addPartsSetsFolder(basekit::norvakDataFolder() + L"/partssets");
        acedRegCmds->addCommand(kGroup, L"ACPIPES", L"ACPIPES", 0, &placePipes);
        acedRegCmds->addCommand(kGroup, L"ACCHECK", L"ACCHECK", 0, &check);
        acedRegCmds->addCommand(kGroup, L"ACFIXTURES", L"ACFIXTURES", 0, &placeFixtures);
        acedRegCmds->addCommand(kGroup, L"ACFIXCHECK", L"ACFIXCHECK", 0, &checkFixtures);
        acedRegCmds->addCommand(kGroup, L"ACFAULTS", L"ACFAULTS", 0, &placeFaultCases);
        acedRegCmds->addCommand(kGroup, L"ACNEAREND", L"ACNEAREND", 0, &placeNearEnd);
        acedRegCmds->addCommand(kGroup, L"ACLEGPIPES", L"ACLEGPIPES", 0, &listLegPipes);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
