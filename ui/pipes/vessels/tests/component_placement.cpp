/*
 * Flattens a drawn component and its joined pipes into a list of probes and compares two such
 * lists. A caller joins pipes with joinPipes, takes a first list with probeComponent, moves or
 * copies everything with transformAll, probes the result and passes both lists to
 * expectTransformed. The comparison goes by index, so both lists must be taken in the same order:
 * placement, ports, list line, block pieces, then the pipes as given. Object ids are turned into
 * names relative to the probed set, which lets a copy be compared with its source.
 */
#include "component_placement.h"

#include <gtest/gtest.h>

#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbAnschluss.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcDbObjectPointer.h"
#include "AcGePlane.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPartCreation.h"

namespace {

// With pipes {A, B}, id B reads "pipe 1", and so does its copy when looked up in the copied set. A
// copy still linked to its source reads "something else", because the source's id is not in the
// copied set, and the comparison then fails.
std::string nameOf(AcDbObjectId id, AcDbObjectId component, const std::vector<AcDbObjectId>& pipes)
{
    if (id.isNull()) return "free";
    if (id == component) return "vessel";
    for (std::size_t i = 0; i < pipes.size(); ++i)
        if (pipes[i] == id) return "pipe " + std::to_string(i);
    return "something else";
}

// Block parts are passed with the placement, since their ports are in block coordinates; the
// component and the pipes are already in drawing coordinates and get the identity. When neither a
// component nor pipes are given, the link stays empty and joints are not compared.
void addPorts(const nvkDbConnectedObject& part, const AcGeMatrix3d& to, const std::string& what,
              std::vector<Probe>& probes, AcDbObjectId component = {}, const std::vector<AcDbObjectId>& pipes = {},
              bool ownX = false)
{
    for (int i = 0; i < part.anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part.getAnschluss(i);
        // A missing port is passed over without renumbering the later ones, because the name uses
        // the port index.
        if (!port) continue;
        AcGePoint3d at = port->getPosition();
        AcGeVector3d normal = port->getNormal(), x = port->getXVec();
        at.transformBy(to);
        normal.transformBy(to);
        x.transformBy(to);
        std::string link;
        if (!pipes.empty() || !component.isNull())
            link = nameOf(port->getConBauteilId(), component, pipes) +
                   (port->isConnected() ? " port " + std::to_string(port->getConAnsNr()) : "");
        probes.push_back({what + " port " + std::to_string(i), at, normal, x, port->getDn(), link, false, ownX});
    }
}

// The parts inside the vessel's block, in drawing coordinates through the placement.
void addBlock(AcDbObjectId blockId, const AcGeMatrix3d& placement, std::vector<Probe>& probes)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    // ASSERT_EQ returns from the function, which gtest allows only where the return type is void;
    // probeComponent has to use EXPECT_EQ with a return of its own.
    ASSERT_EQ(block.openStatus(), Acad::eOk);
    int n = 0;
    for (const AcDbObjectId& id : block->entityIds()) {
        // Counted before the skip below, so an erased or unopened entry still uses up a number and
        // the names follow the block's order.
        const std::string what = "block piece " + std::to_string(n++);
        AcDbEntity* entity = nullptr;
        // Skipping here leaves nothing open; an entity that was opened runs through to the close
        // at the end of the loop, whichever branch it takes.
        if (id.isErased() || acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (auto* part = nvkDbConnectedObject::cast(entity)) {
            addPorts(*part, placement, what, probes);
        } else if (auto* reference = AcDbBlockReference::cast(entity)) {
            // A foot or plate: its insertion and its scaled axes.
            const AcGeMatrix3d to = placement * reference->blockTransform();
            AcGePoint3d at = AcGePoint3d::kOrigin;
            // The axes are not normalised after the transform: a reference scaled by 2 in Z yields
            // a z of length 2, so a wrong scale is caught as well as a wrong rotation.
            AcGeVector3d z = AcGeVector3d::kZAxis, x = AcGeVector3d::kXAxis;
            probes.push_back({what + " reference", at.transformBy(to), z.transformBy(to), x.transformBy(to), 0.0, {}});
        } else if (auto* marker = AcDbAnschluss::cast(entity)) {
            // A connection point left where no part ends the connection.
            AcGePoint3d at = marker->position();
            AcGeVector3d z = marker->normal(), x = marker->xAxis();
            probes.push_back({what + " connection point", at.transformBy(placement), z.transformBy(placement),
                              x.transformBy(placement), marker->getBauteilData().getDn(), {}});
        } else if (AcDb3dSolid::cast(entity)) {
            AcDbExtents extents;
            // The box is taken in block coordinates and its corners are transformed afterwards. A
            // box taken around the turned body would be aligned to the drawing axes again, and its
            // corners would not follow the transform.
            EXPECT_EQ(entity->getGeomExtents(extents), Acad::eOk);
            AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
            AcGeVector3d z = AcGeVector3d::kZAxis, x = AcGeVector3d::kXAxis;
            z.transformBy(placement);
            x.transformBy(placement);
            probes.push_back({what + " body low", low.transformBy(placement), z, x, 0.0, {}});
            probes.push_back({what + " body high", high.transformBy(placement), z, x, 0.0, {}});
        }
        entity->close();
    }
}

}  // namespace

// The component (placement, ports and links, its block's parts) and the pipes joined to it.
std::vector<Probe> probeComponent(AcDbObjectId componentId, const std::vector<AcDbObjectId>& pipes)
{
    std::vector<Probe> probes;
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForRead);
    EXPECT_EQ(component.openStatus(), Acad::eOk);
    // The check above only records the failure, so this return is what keeps the code below from
    // using an object that did not open.
    if (component.openStatus() != Acad::eOk) return probes;
    const AcGeMatrix3d placement = component->getTransform();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    placement.getCoordSystem(origin, x, y, z);
    probes.push_back({"placement", origin, z, x, 0.0, {}});
    addPorts(*component.object(), AcGeMatrix3d::kIdentity, "vessel", probes, componentId, pipes);
    std::unique_ptr<nvkBauteildaten> data(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    std::string line(data->getKurztext().begin(), data->getKurztext().end());
    // The text travels in the link field and is marked placeless, so a changed line is reported in
    // the "joined to" part of the message.
    probes.push_back({"list line", AcGePoint3d::kOrigin, {}, {}, 0.0, line, true});
    addBlock(component->getBlockId(0), placement, probes);
    component.close();
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        AcDbObjectPointer<nvkDbRohr> pipe(pipes[i], AcDb::kForRead);
        EXPECT_EQ(pipe.openStatus(), Acad::eOk);
        // The pipes' ports are marked ownX, which relaxes the check of their X direction under a
        // mirror.
        if (pipe.openStatus() == Acad::eOk)
            addPorts(*pipe.object(), AcGeMatrix3d::kIdentity, "pipe " + std::to_string(i), probes, componentId, pipes,
                     true);
    }
    return probes;
}

// Names the probes that are not where the transform puts them (the first few, and how many).
void expectTransformed(const std::vector<Probe>& placed, const AcGeMatrix3d& transform, const std::vector<Probe>& now)
{
    // Ends the comparison on unequal counts, as the loop reads both lists with the same index.
    ASSERT_EQ(now.size(), placed.size());
    std::string wrong;
    int count = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        AcGePoint3d at = placed[i].at;
        AcGeVector3d normal = placed[i].normal, x = placed[i].xVec;
        if (!placed[i].placeless) {
            at.transformBy(transform);
            normal.transformBy(transform);
            x.transformBy(transform);
        }
        // A negative determinant means a mirror. Taking X from the new probe makes that one
        // comparison pass; position, normal, size and link are still checked.
        if (placed[i].ownX && transform.det() < 0.0) x = now[i].xVec;
        // Far from the origin a point keeps about 1e-16 of its distance.
        const double tolerance = 1e-6 + 1e-12 * at.asVector().length();
        // The allowance grows with the distance from the origin: 1e-6 mm close to it, 2e-6 mm at
        // 1,000,000 mm.
        const double off = now[i].at.distanceTo(at);
        // The length of the difference reacts to a changed direction and to a changed vector
        // length, so "turned" can also mean wrongly scaled.
        const bool turned = (now[i].normal - normal).length() > 1e-9 || (now[i].xVec - x).length() > 1e-9;
        const bool same = now[i].what == placed[i].what && std::abs(now[i].size - placed[i].size) < 1e-9 &&
                          now[i].link == placed[i].link;
        if (same && off < tolerance && !turned) continue;
        if (++count <= 6)
            wrong += "\n" + placed[i].what + (now[i].what != placed[i].what ? " is now " + now[i].what : "") + ": " +
                     std::to_string(off) + " mm off" + (turned ? ", turned" : "") +
                     (now[i].link != placed[i].link ? ", joined to " + now[i].link + " not " + placed[i].link : "") +
                     (std::abs(now[i].size - placed[i].size) >= 1e-9 ? ", size " + std::to_string(now[i].size) : "");
    }
    EXPECT_EQ(count, 0) << count << " of " << placed.size() << " probes wrong:" << wrong;
}

// A pipe of the nozzle's own row joined to every free port of the vessel, running straight out.
std::vector<AcDbObjectId> joinPipes(AcDbDatabase* db, AcDbObjectId componentId, AcDbObjectId row)
{
    std::vector<AcDbObjectId> pipes;
    // Held open for write through the whole loop, because connectTo is handed the component object
    // itself.
    AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForWrite);
    EXPECT_EQ(component.openStatus(), Acad::eOk);
    for (int i = 0; i < component->anschlussAnzahl(true); ++i) {
        NvkAnschluss* port = component->getAnschluss(i);
        // Ports already in use get no pipe, so a pipe's index need not be its port's number: with
        // ports 0 and 2 free, pipe 1 belongs to port 2.
        if (!port || !port->isFree()) continue;
        auto* pipe = new nvkDbRohr();
        AcCmColor colour;
        const AcGeVector3d out = port->getNormal();
        // Any direction square to the pipe will do, and perpVector supplies one whichever way the
        // port faces.
        AcGeVector3d up = out.perpVector();
        EXPECT_TRUE(initNewRohr(pipe, 1.0, colour, db->layerZero(), AcDbObjectId(), -1, 6.0, 0, row, 4, L"", 0.0,
                                AcDbObjectId(), port->getPosition(), port->getPosition() + 400.0 * out, up));
        const AcDbObjectId id = addToModelSpace(db, pipe);
        EXPECT_FALSE(id.isNull());
        AcDbObjectPointer<nvkDbRohr> joined(id, AcDb::kForWrite);
        EXPECT_EQ(joined.openStatus(), Acad::eOk);
        // The pipe starts at the port's position and ends 400 further out, so its port 0 is the
        // one that meets the component.
        if (joined.openStatus() == Acad::eOk) EXPECT_EQ(joined->connectTo(0, component.object(), i), Acad::eOk);
        pipes.push_back(id);
    }
    return pipes;
}

// The host's edits: a copy is a deep clone in model space, transformed; in place, the objects
// themselves are transformed.
std::vector<AcDbObjectId> transformAll(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                       const AcGeMatrix3d& transform, bool copy)
{
    std::vector<AcDbObjectId> targets = ids;
    if (copy) {
        AcDbObjectIdArray sources;
        for (const AcDbObjectId& id : ids) sources.append(id);
        AcDbIdMapping idMap;
        // All objects go into one call, because a deep clone redirects references only among
        // objects cloned together. Cloned one by one, the copied pipes would keep their links to
        // the source component.
        EXPECT_EQ(db->deepCloneObjects(sources, db->modelSpaceId(), idMap), Acad::eOk);
        for (AcDbObjectId& id : targets) {
            // The pair goes in with the source id as key, and compute fills in the clone's id.
            // Writing it back in place keeps the order, so pipe 1 of the copy is compared with
            // pipe 1 of the source.
            AcDbIdPair pair(id, AcDbObjectId::kNull, false);
            EXPECT_TRUE(idMap.compute(pair) && pair.isCloned());
            id = pair.value();
        }
    }
    // Fresh clones still lie on top of their sources; this loop moves them, or the originals when
    // no copy was asked for.
    for (const AcDbObjectId& id : targets) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        if (entity.openStatus() == Acad::eOk) EXPECT_EQ(entity->transformBy(transform), Acad::eOk);
    }
    return targets;
}

// The normal may have any length except zero. The result has determinant -1, which is what
// switches on the ownX exception in expectTransformed.
AcGeMatrix3d mirrorAcross(const AcGePoint3d& point, const AcGeVector3d& normal)
{
    return AcGeMatrix3d::mirroring(AcGePlane(point, normal.normal()));
}

