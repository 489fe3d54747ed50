// Commands of the example session:
//   TRAYSETLOAD <name> loads the parts set of that name into the drawing;
//   TRAYRUN <set>   places a straight tray, a 90° bend, a tee, a reducer and a narrower straight
//                   tray with a cut-out, each sized from a catalogue row of the parts set and
//                   joined port to port;
//   TRAYLADDER <set> places a cable-ladder run beside it: a straight ladder, a 90° ladder
//                   bend and a second straight ladder, joined port to port;
//   TRAYLIST        lists the quantity take-off of every cable tray of the drawing (kind, size,
//                   length, area, billed area, weight, billing group) and the totals;
//   TRAYMIRRORCHECK <p1> <p2> pairs each cable tray with the one whose ports lie where the
//                   mirror line p1-p2 (in plan, as MIRROR takes it) puts its ports, and
//                   compares their bodies as drawn: every face of one must be the mirror image
//                   of a face of the other.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGiDrawRecorder.h"
#include "AcRx.h"
#include "HostLog.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

const wchar_t* const kGroup = L"TRAYCORE_EXAMPLE";

struct Placement {
    int kind;
    int ports;
    int style;
    const wchar_t* table;
    double height;
    double width;
    std::vector<std::pair<int, double>> values;
};

// The row of the table for a height and width (null when the set lacks it).
AcDbObjectId rowFor(AcDbObjectId setId, const wchar_t* tableName, double height, double width)
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId tableId = set->getDataDictId(tableName);
    set->close();
    nvkDbCabletrayDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    double rowWidth = 0.0;
    AcDbObjectId row;
    table->getClosestHoehe(height, rowWidth, row);
    table->getClosestBreite(width, row);
    table->close();
    return row;
}

// Builds one part in the order the UI modules use and appends it; answers its id.
AcDbObjectId place(const Placement& p, AcDbObjectId row, const AcGePoint3d& start, const AcGeVector3d& d,
                   const AcGeVector3d& b)
{
    auto* part = new nvkDbCableTray();
    part->setBauteilTyp(p.kind);
    part->setBauteilStyle(p.style);
    for (int i = 0; i < p.ports; ++i) part->addAnschluss();
    for (const auto& [index, value] : p.values) part->setParameterDouble(index, value);
    part->setDataWithStartPoint(row, start, d, b);
    part->setMaterialId(row);
    // Style, rung spacing and width given here win over the row's (the bend rows are trays
    // and have no ladder values).
    part->setBauteilStyle(p.style);
    for (const auto& [index, value] : p.values) {
        if (index == 21 || index == 22) part->setParameterDouble(index, value);
    }
    part->setGraphicsDirty(true, true);
    AcDbObjectId id;
    AcDbBlockTableRecord* space = nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete part;
        return id;
    }
    space->appendAcDbEntity(id, part);
    space->close();
    part->close();
    return id;
}

// The position and outward normal of a port of a placed part.
bool portOf(AcDbObjectId id, int port, AcGePoint3d& position, AcGeVector3d& normal, AcGeVector3d& xAxis)
{
    nvkDbCableTray* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return false;
    const nvkDbCableTrayAnschluss* anschluss = part->getKanalAnschluss(port);
    if (anschluss) {
        position = anschluss->getPosition();
        normal = anschluss->getNormal();
        xAxis = anschluss->getXVec();
    }
    part->close();
    return anschluss != nullptr;
}

void loadPartsSet()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set to load: ", name, 256) != RTNORM || name[0] == 0) return;
    if (nvkPartsSetsManager::instance()->loadPartsSet(name).isNull()) {
        acutPrintf(L"\nParts set \"%ls\" could not be loaded.", name);
    } else {
        acutPrintf(L"\nParts set \"%ls\" loaded.", name);
    }
}

// Places the parts one after the other, each starting at the end port of the one before and
// joined to it; false when a row is missing or a part could not be placed.
bool placeChain(AcDbObjectId setId, const std::vector<Placement>& run, AcGePoint3d start, AcDbObjectId& previous,
                int& placed, int& joints)
{
    AcGeVector3d d(1, 0, 0), b(0, -1, 0);
    for (const Placement& p : run) {
        const AcDbObjectId row = rowFor(setId, p.table, p.height, p.width);
        if (row.isNull()) {
            acutPrintf(L"\nNo row of %ls for %.0fx%.0f.", p.table, p.width, p.height);
            return false;
        }
        const AcDbObjectId id = place(p, row, start, d, b);
        if (id.isNull()) return false;
        ++placed;
        if (!previous.isNull() && nvkDbConnectedObject::connectAnschluesse(previous, 1, id, 0) == Acad::eOk) {
            ++joints;
        }
        previous = id;
        AcGeVector3d normal, xAxis;
        if (!portOf(id, 1, start, normal, xAxis)) return false;
        // The next part starts at this port, runs on along its normal and has the opposite X.
        d = normal;
        b = -xAxis;
    }
    return true;
}

void placeRun()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set: ", name, 256) != RTNORM || name[0] == 0) return;
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(name);
    if (setId.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" is not loaded.", name);
        return;
    }
    const std::vector<Placement> run = {
        {kEtKanal, 2, kEsKabelrinne, L"NTK_RINNE", 60, 200, {{0, 3000}, {1, 60}, {2, 200}, {16, -1}}},
        {kEtBogen, 2, kEsKabelrinne, L"NTK_BOGEN90", 60, 200, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, 90}}},
        {kEtTStueck, 3, kEsKabelrinne, L"NTK_TSTUECK", 60, 200,
         {{0, 600}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 50}}},
        {kEtUebergangSym, 2, kEsKabelrinne, L"NTK_REDUZIERUNG", 60, 200, {{0, 300}, {1, 60}, {2, 200}, {3, 60}, {4, 100}}},
        {kEtKanal, 2, kEsKabelrinne, L"NTK_RINNE", 60, 100, {{0, 2000}, {1, 60}, {2, 100}, {16, -1}}},
    };
    AcDbObjectId previous;
    int placed = 0, joints = 0;
    if (!placeChain(setId, run, AcGePoint3d(0, 0, 0), previous, placed, joints)) return;
    // A cut-out in the side of the last tray, where a stub may join later.
    nvkDbCableTray* last = nullptr;
    if (acdbOpenObject(last, previous, AcDb::kForWrite) == Acad::eOk) {
        last->addAusschnitt(100.0, 40.0, 1000.0, 30.0, 0.0, 0.0);
        last->recalcAusschnitt(-1);
        last->close();
    }
    acutPrintf(L"\nPlaced %d cable-tray part(s) with %d joint(s) and 1 cut-out.", placed, joints);
}

void placeLadderRun()
{
    wchar_t name[256] = {};
    if (acedGetString(0, L"Parts set: ", name, 256) != RTNORM || name[0] == 0) return;
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->findPartsSet(name);
    if (setId.isNull()) {
        acutPrintf(L"\nParts set \"%ls\" is not loaded.", name);
        return;
    }
    const std::vector<Placement> run = {
        {kEtKanal, 2, kEsKabelleiter, L"NTK_LEITER", 60, 200, {{0, 3000}, {1, 60}, {2, 200}, {16, -1}}},
        {kEtBogen, 2, kEsKabelleiter, L"NTK_BOGEN90", 60, 200,
         {{1, 60}, {2, 200}, {4, 200}, {11, 300}, {15, 90}, {21, 270}, {22, 30}}},
        {kEtKanal, 2, kEsKabelleiter, L"NTK_LEITER", 60, 200, {{0, 2000}, {1, 60}, {2, 200}, {16, -1}}},
    };
    AcDbObjectId previous;
    int placed = 0, joints = 0;
    if (!placeChain(setId, run, AcGePoint3d(0, -1500, 0), previous, placed, joints)) return;
    acutPrintf(L"\nPlaced a cable-ladder run of %d part(s) with %d joint(s).", placed, joints);
}

void listTakeoff()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    int count = 0;
    double area = 0.0, weight = 0.0;
    for (const AcDbObjectId& id : ids) {
        nvkDbCableTray* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        elektroAufmassEntry entry = part->getAufmassDaten(false, 0.0, std::wstring());
        entry.setAbrechnungsGruppe();
        const std::wstring kind = part->bauteilTypKuerzel(part->bauteilTyp());
        part->close();
        ++count;
        area += entry.flaeche;
        weight += entry.gesamtGewicht;
        acutPrintf(L"\n%-3ls %-12ls %-10ls L=%6.0f mm  A=%.3f m2 (billed %.3f)  G=%.2f kg  %ls", kind.c_str(),
                   entry.zeile.artikelNummer.c_str(), entry.zeile.querschnittKennung.c_str(), entry.laenge,
                   entry.flaeche, entry.abrechnungsFlaeche, entry.gesamtGewicht,
                   entry.zeile.abrechnungsGruppeText.c_str());
        if (!entry.zeile.zusatztext.empty()) acutPrintf(L"\n    %ls", entry.zeile.zusatztext.c_str());
    }
    acutPrintf(L"\nTake-off: %d cable-tray part(s), %.3f m2, %.2f kg.", count, area, weight);
}

using Loop = std::vector<AcGePoint3d>;

// Every loop (face or hole) of the shells the part draws, as world points.
std::vector<Loop> drawnLoops(AcGiDrawRecorder& recorder, AcDbObjectId id)
{
    std::vector<Loop> loops;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return loops;
    recorder.clear();
    recorder.drawEntity(entity);
    entity->close();
    for (const DrawPrimitive& primitive : recorder.record().primitives) {
        if (primitive.kind != PrimitiveKind::Shell) continue;
        const std::vector<AcGePoint3d> points = worldPoints(primitive);
        std::vector<ShellFace> faces;
        if (!parseShellFaces(primitive.faceList.data(), primitive.faceList.size(), points.size(), faces)) continue;
        const auto add = [&](const std::vector<Adesk::Int32>& indices) {
            Loop loop;
            for (Adesk::Int32 index : indices) loop.push_back(points[static_cast<std::size_t>(index)]);
            loops.push_back(loop);
        };
        for (const ShellFace& face : faces) {
            add(face.outer);
            for (const auto& hole : face.holes) add(hole);
        }
    }
    return loops;
}

bool sameCorners(const Loop& a, const Loop& b)
{
    if (a.size() != b.size()) return false;
    const AcGeTol tol(1e-6, 1e-6);
    return std::all_of(a.begin(), a.end(), [&](const AcGePoint3d& p) {
        return std::any_of(b.begin(), b.end(), [&](const AcGePoint3d& q) { return p.isEqualTo(q, tol); });
    });
}

// Loops of either body that are not the mirror image of a loop of the other.
int loopsNotMirrored(std::vector<Loop> original, const std::vector<Loop>& copy, const AcGeMatrix3d& mirror)
{
    for (Loop& loop : original) {
        for (AcGePoint3d& point : loop) point.transformBy(mirror);
    }
    int wrong = 0;
    for (const Loop& loop : copy) {
        if (std::none_of(original.begin(), original.end(), [&](const Loop& o) { return sameCorners(loop, o); })) ++wrong;
    }
    for (const Loop& loop : original) {
        if (std::none_of(copy.begin(), copy.end(), [&](const Loop& c) { return sameCorners(loop, c); })) ++wrong;
    }
    return wrong;
}

std::vector<AcGePoint3d> portPositions(AcDbObjectId id)
{
    std::vector<AcGePoint3d> positions;
    nvkDbCableTray* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return positions;
    for (int i = 0; i < part->kanalAnschlussAnzahl(); ++i) positions.push_back(part->getKanalAnschluss(i)->getPosition());
    part->close();
    return positions;
}

void checkMirroredCopies()
{
    ads_point first = {0, 0, 0}, second = {0, 0, 0};
    if (acedGetPoint(nullptr, L"First point of the mirror line: ", first) != RTNORM) return;
    if (acedGetPoint(first, L"Second point of the mirror line: ", second) != RTNORM) return;
    const AcGeVector3d along(second[0] - first[0], second[1] - first[1], 0.0);
    if (along.isZeroLength()) {
        acutPrintf(L"\nThe two points of the mirror line must differ.");
        return;
    }
    // The plane MIRROR uses: through the line and the view direction (world Z).
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(
        AcGePlane(AcGePoint3d(first[0], first[1], 0.0), along.crossProduct(AcGeVector3d::kZAxis).normal()));
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    std::vector<AcDbObjectId> trays;
    for (const AcDbObjectId& id : space->entityIds()) {
        nvkDbCableTray* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        part->close();
        trays.push_back(id);
    }
    space->close();
    AcGiDrawRecorder recorder;
    recorder.setDatabase(db);
    std::vector<bool> paired(trays.size(), false);
    int pairs = 0, wrongFaces = 0, faces = 0;
    for (std::size_t i = 0; i < trays.size(); ++i) {
        if (paired[i]) continue;
        std::vector<AcGePoint3d> mirrored = portPositions(trays[i]);
        for (AcGePoint3d& point : mirrored) point.transformBy(mirror);
        for (std::size_t j = i + 1; j < trays.size(); ++j) {
            const std::vector<AcGePoint3d> other = portPositions(trays[j]);
            const bool match = !paired[j] && other.size() == mirrored.size() &&
                               std::equal(other.begin(), other.end(), mirrored.begin(), [](const AcGePoint3d& a, const AcGePoint3d& b) {
                                   return a.isEqualTo(b, AcGeTol(1e-6, 1e-6));
                               });
            if (!match) continue;
            paired[i] = paired[j] = true;
            ++pairs;
            const std::vector<Loop> original = drawnLoops(recorder, trays[i]);
            faces += static_cast<int>(original.size());
            wrongFaces += loopsNotMirrored(original, drawnLoops(recorder, trays[j]), mirror);
            break;
        }
    }
    acutPrintf(L"\nMirror check: %d pair(s) of %d cable-tray part(s), %d face(s), %d not mirrored.", pairs,
               static_cast<int>(trays.size()), faces, wrongFaces);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        const char* data = std::getenv("NORVAK_DATA_DIR");
        std::string folder = std::string(data ? data : "data") + "/partssets";
        nvkPartsSetsManager::instance()->addPartsSetsFolder(std::wstring(folder.begin(), folder.end()));
        acedRegCmds->addCommand(kGroup, L"TRAYSETLOAD", L"TRAYSETLOAD", 0, &loadPartsSet);
        acedRegCmds->addCommand(kGroup, L"TRAYRUN", L"TRAYRUN", 0, &placeRun);
        acedRegCmds->addCommand(kGroup, L"TRAYLADDER", L"TRAYLADDER", 0, &placeLadderRun);
        acedRegCmds->addCommand(kGroup, L"TRAYLIST", L"TRAYLIST", 0, &listTakeoff);
        acedRegCmds->addCommand(kGroup, L"TRAYMIRRORCHECK", L"TRAYMIRRORCHECK", 0, &checkMirroredCopies);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
