// Commands of the example session:
//   BUILDINGTREE  builds a project with one building, one construction section, two storeys
//                 with a flat each and three rooms; every room gets a room component with its
//                 outline and a filled room contour in model space (the living room has a
//                 shaft cut out of it);
//   BUILDINGLIST  writes the tree of every project of the drawing to the command line, with
//                 the area of each room's contour and the extents of each project.
#include <cstdio>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "HostLog.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecoreManagers.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"
#include "ZonecoreRaumbauteilRecord.h"
#include "nvkDbContourArea.h"
#include "sformat.h"

namespace {

// addCommand files both commands under this name and removeGroup takes them out by it, so
// registering and unloading must use the same string.
const wchar_t* const kGroup = L"ZONECORE_EXAMPLE";

// Returns the four corners in order round the rectangle, at height z, without repeating the first
// one at the end. For the room "Wohnen" they are (0, 0), (6000, 0), (6000, 4500) and (0, 4500);
// with positive width and depth the order is counter-clockwise seen from above.
AcGePoint3dArray rectangle(double x, double y, double width, double depth, double z)
{
    AcGePoint3dArray points;
    points.append(AcGePoint3d(x, y, z));
    points.append(AcGePoint3d(x + width, y, z));
    points.append(AcGePoint3d(x + width, y + depth, z));
    points.append(AcGePoint3d(x, y + depth, z));
    return points;
}

// Stores a record through its manager and links it below its parent.
AcDbObjectId addBelow(ZonecoreBaseManager* manager, ZonecoreBaseRecord* record, AcDbObjectId parentId,
                      AcDbDatabase* db)
{
    // The parent id goes in before addRecord, while the caller still holds the new record as a
    // plain object that is in no database.
    record->parentId = parentId;
    const AcDbObjectId id = manager->addRecord(record, db);
    // A null id means the manager did not take the record, so it is freed here. Either way the
    // caller must not use its record pointer after this call, only the returned id.
    if (id.isNull()) {
        delete record;
        return id;
    }
    // The link is kept at both ends: parentId in the child and a child id in the parent.
    // listRecord walks down by the child ids, so a record without this entry would not show up
    // below its parent. The project is added with a null parent and skips the step.
    if (!parentId.isNull()) {
        AcDbObjectPointer<ZonecoreBaseRecord> parent(parentId, AcDb::kForWrite);
        if (parent.openStatus() == Acad::eOk) parent->addChild(id);
    }
    return id;
}

// Takes over the entity: the caller keeps only the id. If model space cannot be opened the entity
// is deleted and the id comes back null.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbObjectId id;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    space->appendAcDbEntity(id, entity);
    space->close();
    // An appended entity stays open for write until it is closed. Left open, it would make the
    // later open for read in listRecord fail.
    entity->close();
    return id;
}

// Position and size of one room in drawing units, here millimetres. x and y are absolute positions
// in model space; the height comes from the storey, and colour is a colour index.
struct RoomPlan {
    const wchar_t* name;
    double x, y, width, depth;
    Adesk::UInt16 colour;
    bool shaft;
};

// Works in the order the ids are needed: the contour is drawn first because the room record stores
// its id, and the component comes last because it hangs below the finished room record.
void addRoom(AcDbDatabase* db, AcDbObjectId flatId, const RoomPlan& plan, int number, double floorLevel)
{
    const AcGePoint3dArray outline = rectangle(plan.x, plan.y, plan.width, plan.depth, floorLevel);
    auto* contour = new nvkDbContourArea();
    contour->setDatabaseDefaults(db);
    contour->setContour(outline);
    // Runs after setContour, as the index counts the points of the outline just set. All four get
    // the same 2500 mm that the room record carries as its clear height.
    for (int i = 0; i < outline.length(); ++i) contour->modifyHeight(i, 2500.0);
    if (plan.shaft) {
        // The shaft is a 500 by 500 square set 600 in from the room's lower left corner, from
        // (600, 600) to (1100, 1100) for "Wohnen". A room that gets one must be more than 1100
        // wide and deep to hold it.
        contour->addHole(rectangle(plan.x + 600, plan.y + 600, 500, 500, floorLevel));
    }
    contour->setColorIndex(plan.colour);
    const AcDbObjectId contourId = appendToModelSpace(db, contour);

    auto* room = new ZonecoreRaumRecord();
    room->numberText = std::to_wstring(number);
    room->nameText = plan.name;
    room->values[0] = 2500.0;  // clear height in mm
    // Ties the record to its drawn contour; listRecord opens this id to print area, points and
    // holes.
    room->objectId = contourId;
    const AcDbObjectId roomId = addBelow(ZonecoreRaumManager::instance(), room, flatId, db);

    auto* floor = new ZonecoreRaumbauteilRecord();
    floor->numberText = std::to_wstring(number);
    floor->nameText = std::wstring(L"Boden ") + plan.name;
    floor->direction = AcGeVector3d(0, 0, 1);
    // The component gets the plain rectangle, as the shaft is cut only out of the contour entity.
    floor->setKonturPoints(outline, false);
    addBelow(ZonecoreRaumbauteilManager::instance(), floor, roomId, db);
}

// Builds from the top down, because addBelow needs the id of a parent that is already stored. Each
// returned id is handed on as the parent of the next level: project, building, section, storey,
// flat, room.
void buildTree()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    auto* project = new ZonecoreProjektRecord();
    project->numberText = L"1";
    project->nameText = L"Neubau Lindenstraße";
    const AcDbObjectId projectId = addBelow(ZonecoreProjektManager::instance(), project, AcDbObjectId(), db);
    auto* building = new ZonecoreGebaeudeRecord();
    building->numberText = L"1";
    building->nameText = L"Haus A";
    const AcDbObjectId buildingId = addBelow(ZonecoreGebaeudeManager::instance(), building, projectId, db);
    auto* section = new ZonecoreBauabschnittRecord();
    section->numberText = L"1";
    section->nameText = L"BA 1";
    const AcDbObjectId sectionId = addBelow(ZonecoreBauabschnittManager::instance(), section, buildingId, db);

    // Room coordinates are absolute, so the plans of the storeys lie side by side: "Küche" ends at
    // x = 9000 and "Bad" starts at 11000, which leaves 2000 between them.
    const struct {
        const wchar_t* name;
        double level;
        double offsetX;
        std::vector<RoomPlan> rooms;
    } storeys[] = {
        {L"EG", 0.0, 0.0, {{L"Wohnen", 0, 0, 6000, 4500, 3, true}, {L"Küche", 6000, 0, 3000, 4500, 2, false}}},
        {L"OG", 2800.0, 11000.0, {{L"Bad", 11000, 0, 3000, 2500, 5, false}}},
    };
    int storeyNumber = 0;
    int roomNumber = 0;
    int rooms = 0;
    // The flat takes the number of its storey, while room numbers run on through the whole
    // building: "Wohnen" is 1, "Küche" 2 and "Bad" 3.
    for (const auto& plan : storeys) {
        auto* storey = new ZonecoreGeschossRecord();
        storey->numberText = std::to_wstring(++storeyNumber);
        storey->nameText = plan.name;
        // The level is also passed to addRoom as the z of every outline. The ground floor's 0 plus
        // the 2800 in values[1] gives the level of the upper storey.
        storey->values[0] = plan.level;
        storey->values[1] = 2800.0;
        const AcDbObjectId storeyId = addBelow(ZonecoreGeschossManager::instance(), storey, sectionId, db);
        auto* flat = new ZonecoreWohnungRecord();
        flat->numberText = std::to_wstring(storeyNumber);
        flat->nameText = std::wstring(L"Wohnung ") + plan.name;
        const AcDbObjectId flatId = addBelow(ZonecoreWohnungManager::instance(), flat, storeyId, db);
        for (const RoomPlan& room : plan.rooms) {
            addRoom(db, flatId, room, ++roomNumber, plan.level);
            ++rooms;
        }
    }
    acutPrintf(L"\nBuilding tree made: 1 project, 2 storeys, %d rooms.", rooms);
}

// The table is indexed by kindNumber(), so its order must follow those numbers and the bound 7
// must grow with it. A number outside 0 to 6 gives "?".
const wchar_t* kindName(const ZonecoreBaseRecord* record)
{
    static const wchar_t* const names[] = {L"Projekt", L"Gebäude", L"Bauabschnitt", L"Geschoss",
                                           L"Wohnung", L"Raum",    L"Raumbauteil"};
    const int kind = record->kindNumber();
    return kind >= 0 && kind < 7 ? names[kind] : L"?";
}

// Prints a record before its children, depth first. The child ids are copied out and the record is
// closed at the end of the inner block, so no parent stays open during the recursion. The room
// count is passed by reference and adds up over the whole tree.
void listRecord(AcDbObjectId id, int depth, int& rooms)
{
    AcDbObjectIdArray children;
    {
        AcDbObjectPointer<ZonecoreBaseRecord> record(id, AcDb::kForRead);
        // A record that cannot be opened ends this branch, and nothing below it is listed.
        if (record.openStatus() != Acad::eOk) return;
        // Two spaces per level: a room, five levels below its project, is indented by ten.
        std::wstring line = std::wstring(static_cast<std::size_t>(depth) * 2, L' ') + kindName(record.object()) +
                            L" " + record->numberText + L" \"" + record->nameText + L"\"";
        // The cast gives null for other kinds of record, so only rooms are counted and get the
        // contour details.
        if (auto* room = ZonecoreRaumRecord::cast(record.object())) {
            ++rooms;
            AcDbObjectPointer<nvkDbContourArea> contour(room->objectId, AcDb::kForRead);
            if (contour.openStatus() == Acad::eOk) {
                // Areas come in square millimetres; dividing by 1e6 gives square metres, so 6000
                // by 4500 becomes 27.00.
                std::wstring area = sformat(L", contour %.2f m², %d point(s), %d hole(s)",
                              contour->polygon().getArea(true) / 1e6, contour->polygon().konturPointCount(),
                              contour->polygon().lochCount());
                line += area;
            }
        }
        acutPrintf(L"\n%ls", line.c_str());
        record->getChildIds(children);
    }
    for (const AcDbObjectId& child : children) listRecord(child, depth + 1, rooms);
}

void listTree()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    ZonecoreProjektManager* projects = ZonecoreProjektManager::instance();
    AcDbDictionaryIterator* iterator = projects->newIterator(0, db);
    int projectCount = 0;
    int rooms = 0;
    int components = 0;
    // The null test lets a missing iterator pass as an empty drawing: the loop is skipped and the
    // totals print as zero.
    for (; iterator && !iterator->done(); iterator->next()) {
        ++projectCount;
        listRecord(iterator->objectId(), 0, rooms);
        AcDbObjectIdArray ids;
        // The array is new for each project, so its length adds only this project's components to
        // the total.
        projects->collectRoomComponents(iterator->objectId(), ids);
        components += ids.length();
        AcDbObjectPointer<ZonecoreBaseRecord> project(iterator->objectId(), AcDb::kForRead);
        AcDbExtents box;
        // The tests run from left to right: the project is used only once it is open, and the box
        // is read only if it was filled and is valid. Otherwise no extents line is printed.
        if (project.openStatus() == Acad::eOk && project->collectExtents(box, false) && box.isValid()) {
            acutPrintf(L"\nExtents: (%.0f, %.0f, %.0f) - (%.0f, %.0f, %.0f)", box.minPoint().x, box.minPoint().y,
                       box.minPoint().z, box.maxPoint().x, box.maxPoint().y, box.maxPoint().z);
        }
    }
    // newIterator hands the iterator to the caller, who must delete it; deleting null does
    // nothing.
    delete iterator;
    acutPrintf(L"\nBuilding tree: %d project(s), %d room(s), %d room component(s).", projectCount, rooms, components);
}

}  // namespace

// The host calls this by its plain C name, which extern "C" and the default visibility keep
// findable in the loaded module.
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(kGroup, L"BUILDINGTREE", L"BUILDINGTREE", 0, &buildTree);
        acedRegCmds->addCommand(kGroup, L"BUILDINGLIST", L"BUILDINGLIST", 0, &listTree);
    } else if (message == AcRx::kUnloadAppMsg) {
        // The command stack holds pointers to functions of this module, so they must be gone
        // before its code is unloaded.
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}
