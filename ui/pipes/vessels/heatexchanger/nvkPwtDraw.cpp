/*
 * Turns a heat exchanger record into drawing entities, gathers them in an anonymous block and
 * shows that block through a net component. Body and connections are collected as raw pointers in
 * a vector, which whoever called the builders owns until the block takes them over. Drawing either
 * inserts a new component or gives an existing one a fresh block, then stores the record text on
 * it as a variable. Picking goes the other way and rebuilds the record from that variable, so
 * geometry is never measured back.
 */
#include "nvkPwtDraw.h"

#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "BlockDefEinfuegen.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "InsertAndMoveManager.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "nvkArmaturLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPwtConfig.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

namespace {

constexpr int kGroupType = 3;
constexpr int kPartClass = 100;
constexpr int kExternalThread = 3;  // connection type "Außengewinde"
constexpr wchar_t kVariable[] = L"PWT_DATEN";
const AcGeVector3d& kX = AcGeVector3d::kXAxis;
const AcGeVector3d& kY = AcGeVector3d::kYAxis;
const AcGeVector3d& kZ = AcGeVector3d::kZAxis;

// Colour by block on layer "0": the drawn exchanger shows its component's layer and colour.
void byBlock(AcDbEntity* entity)
{
    entity->setColorIndex(0);
    entity->setLayer(L"0");
}

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// Only for entities that are not yet in a database; once appended to a block they must be closed
// instead of deleted.
void deleteAll(std::vector<AcDbEntity*>& entities)
{
    for (AcDbEntity* entity : entities) delete entity;
    entities.clear();
}

}  // namespace

// One lookup serves flanges and pipes alike; it is built on the first call and kept until the
// module ends.
nvkArmaturLookup& pwtLookup()
{
    static nvkArmaturLookup lookup;
    return lookup;
}

// The origin is the centre of the pack, with the front face at negative Y. For B 400, H 800, T
// 200, connection 1 (front, right upper) with offsets 50 and 60 and length 100 gives x = 200 - 50
// = 150 and z = 400 - 60 = 340, with face at y -100 and end at y -200.
void pwtConnectionPoints(const tPwtConfig& config, int i, AcGePoint3d& face, AcGePoint3d& end)
{
    const tPwtConnection& c = config.connections[i];
    const double B = config.width, H = config.height, T = config.depth;
    const double x = pwtIsLeft(i) ? c.offsetX - B / 2.0 : B / 2.0 - c.offsetX;
    const double z = pwtIsUpper(i) ? H / 2.0 - c.offsetY : c.offsetY - H / 2.0;
    const double outward = pwtIsFront(i) ? -1.0 : 1.0;
    face.set(x, outward * T / 2.0, z);
    end.set(x, outward * (T / 2.0 + c.length), z);
}

bool pwtBuildBody(const tPwtConfig& config, std::vector<AcDbEntity*>& entities)
{
    const double B = config.width, H = config.height, T = config.depth;
    auto box = std::make_unique<AcDb3dSolid>();
    if (box->createBox(B, T, H) != Acad::eOk) return false;
    // The radius is 98 % of the half diagonal, so intersecting with the cylinder trims the
    // corners: for 400 x 300 the corners lie 250 from the centre and r is 245. The frustum is
    // created along Z and has to be turned onto Y, the depth axis, first. If the cylinder fails,
    // the plain box remains.
    const double r = std::hypot(0.98 * B / 2.0, 0.98 * H / 2.0);
    AcDb3dSolid cylinder;
    if (cylinder.createFrustum(T, r, r, r) == Acad::eOk &&
        cylinder.transformBy(AcGeMatrix3d::rotation(M_PI / 2.0, kX, AcGePoint3d::kOrigin)) == Acad::eOk)
        box->booleanOper(AcDb::kBoolIntersect, &cylinder);
    entities.push_back(box.release());
    return true;
}

// Works from the outside inwards: the flange is placed first, because its inner port decides where
// the stub ends. A flanged connection whose PN and DN match no flange row is finished with a
// connection point, like a threaded one.
bool pwtBuildConnections(const tPwtConfig& config, std::vector<AcDbEntity*>& entities)
{
    const double pn = config.pressureStage.Value();
    for (int i = 0; i < kPwtConnections; ++i) {
        const tPwtConnection& c = config.connections[i];
        if (!c.present) continue;
        const double dn = c.dn.Value();
        const bool front = pwtIsFront(i);
        AcGePoint3d F, E;
        pwtConnectionPoints(config, i, F, E);

        nvkDbFlansch* flange = nullptr;
        if (c.flanged) {
            const AcDbObjectId row = pwtLookup().findArmaturFlansch(pn, dn);
            if (!row.isNull()) {
                flange = new nvkDbFlansch();
                flange->setObjZeinh(1.0);
                flange->setSystemDruckAt(0, pn);
                flange->setDataWithStartPoint(row, E, front ? kY : -kY, kZ);
                // A connection shorter than its flange would put the flange into the plate pack:
                // it is moved out until its far port lies on the face, and no stub is drawn.
                const AcGeVector3d outward = front ? -kY : kY;
                if (const NvkAnschluss* far = flange->getAnschluss(1)) {
                    // Negative when the flange reaches into the pack. With the face at y -100,
                    // length 30 and a flange 45 long, the far port lies at -85 and beyondFace is
                    // -15; the start moves from -130 to -145, which brings the far port to -100.
                    const double beyondFace = (far->getPosition() - F).dotProduct(outward);
                    if (beyondFace < 0.0) flange->setDataWithStartPoint(row, E - outward * beyondFace, -outward, kZ);
                }
                byBlock(flange);
                if (NvkAnschluss* far = flange->getAnschluss(1)) {
                    // The inner port meets the stub or the pack, so it is marked occupied; the
                    // outer port is left as it is for the pipework.
                    far->setPermanentlyOccupied(true);
                    // From here E is the stub's outer end: length 100 with a 45 long flange leaves
                    // a stub of 55.
                    E = far->getPosition();
                }
            }
        }
        nvkDbRohr* pipe = nullptr;
        // A gap of 10 or less gets no stub, which also covers a flange that was moved out onto the
        // face.
        if (F.distanceTo(E) > 10.0) {
            const AcDbObjectId row = pwtLookup().findArmaturRohr(pn, dn);
            if (!row.isNull()) {
                pipe = new nvkDbRohr();
                pipe->setObjZeinh(1.0);
                pipe->setDimensions(row);
                if (pipe->setGeometry(F, E, kZ)) {
                    // Both stub ends lie inside the exchanger, so neither may be offered as a
                    // port; the outer one comes from the flange or the connection point.
                    for (int port = 0; port < 2; ++port)
                        if (NvkAnschluss* end = pipe->getAnschluss(port)) end->setPermanentlyOccupied(true);
                    byBlock(pipe);
                } else {
                    delete pipe;
                    pipe = nullptr;
                }
            }
        }
        AcDbAnschluss* point = nullptr;
        // Without a flange nothing at the outer end carries DN and PN, so a connection point is
        // added there to hold them.
        if (!flange) {
            point = new AcDbAnschluss();
            point->setCoords(E, front ? kX : -kX, kZ);
            NvkAnschlussBauteilData& data = point->bauteilData();
            data.setDn(dn);
            data.setDurchmesser(dn);
            data.setPn(pn);
            data.setVerbindungsTyp(kExternalThread);
            byBlock(point);
        }
        if (flange) entities.push_back(flange);
        if (pipe) entities.push_back(pipe);
        if (point) entities.push_back(point);
    }
    return true;
}

// Answers a null id when the record is refused, the body fails or the block cannot be opened, and
// then frees what was built. Each call asks for a new "*U" block, the prefix of anonymous blocks,
// so a block already in use is not edited.
AcDbObjectId pwtBuildBlock(const tPwtConfig& config)
{
    if (!pwtValidate(config)) return AcDbObjectId();
    std::vector<AcDbEntity*> entities;
    if (!pwtBuildBody(config, entities)) return AcDbObjectId();
    pwtBuildConnections(config, entities);

    AcDbDatabase* db = workingDatabase();
    const AcDbObjectId blockId = db ? BlockDefEinfuegen(L"*U", db) : AcDbObjectId();
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) {
        deleteAll(entities);
        return AcDbObjectId();
    }
    for (AcDbEntity* entity : entities) {
        byBlock(entity);
        AcDbObjectId id;
        // Appending hands the entity to the database, which leaves only closing it; one that was
        // refused still belongs to this function.
        if (block->appendAcDbEntity(id, entity) == Acad::eOk) entity->close();
        else delete entity;
    }
    block->close();
    return blockId;
}

// A null existing id inserts a new component; otherwise that component only receives the new block
// and keeps its id. A null result means nothing was drawn or changed.
AcDbObjectId pwtDraw(const tPwtConfig& config, AcDbObjectId existing)
{
    const AcDbObjectId blockId = pwtBuildBlock(config);
    if (blockId.isNull()) return AcDbObjectId();
    NORVAKVARS* vars = nvkTubeplanVars();
    AcDbObjectId componentId;
    if (existing.isNull()) {
        auto* component = new nvkDbNetComponent();
        component->setDatabaseDefaults(workingDatabase());
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        component->setBauteilGruppenTyp(kGroupType);
        component->setBauteilKlasse(kPartClass);
        {
            const nvkMediumLayerOff mediumLayerOff(vars);
            componentId = InsertAndMoveManager::startInsert(component, L"GERAET", 1, 1, 1);
        }
        if (componentId.isNull()) return AcDbObjectId();
    } else {
        // An erased exchanger, or one that cannot be opened, is not changed and not reported
        // as changed.
        AcDbObjectPointer<nvkDbNetComponent> component(existing, AcDb::kForWrite);
        if (component.openStatus() != Acad::eOk) return AcDbObjectId();
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        // The component is closed at the end of this branch. It has to be, since it is opened for
        // writing again below and a second open while the first lasts would fail.
        componentId = existing;
    }
    if (vars) {
        std::wstring text;
        pwtToString(config, text);
        // pwtPickFromDrawing finds the record under this same variable name, so an exchanger
        // without it cannot be taken over.
        vars->make(kVariable, std::wstring(), VST_OBJECT, componentId);
        vars->set(kVariable, text, VST_OBJECT, componentId);
    }
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForWrite);
    if (component.openStatus() == Acad::eOk) {
        std::wstring description;
        pwtDescription(config, description);
        component->setKurztext(description);
    }
    return componentId;
}

// A cancelled pick, an entity without the variable or a refused text returns current and leaves
// config alone. On success the caller must keep the returned id itself, because assigning a record
// does not touch drawnExchanger.
AcDbObjectId pwtPickFromDrawing(tPwtConfig& config, AcDbObjectId current)
{
    ads_name picked;
    ads_point at;
    if (acedEntSel(nvkTubeplanText(L"Wählen Sie einen Wärmetauscher: ").c_str(), picked, at) != RTNORM) return current;
    AcDbObjectId id;
    if (acdbGetObjectId(id, picked) != Acad::eOk) return current;
    NORVAKVARS* vars = nvkTubeplanVars();
    std::wstring text;
    if (!vars || !vars->get(kVariable, text, VST_OBJECT, id)) return current;
    tPwtConfig read;
    if (!pwtFromString(read, text)) return current;
    config = read;
    return id;
}
