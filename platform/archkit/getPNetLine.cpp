/*
 * Measures the distance from the point to the sides of the mesh faces and keeps the ends of the
 * nearest one. The meshes are either the caller's single id or those found by walking model space,
 * and each is read into a tNetGeometry whose vertex numbers start at 1.
 */
#include "getPNetLine.h"

#include <cfloat>
#include <cstdlib>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbPolyFaceMesh.h"
#include "tNetGeometry.h"

namespace {

double distanceToSegment(const AcGePoint3d& point, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d ab = b - a;
    const double lengthSquared = ab.dotProduct(ab);
    if (lengthSquared <= 0.0) return point.distanceTo(a);
    double t = (point - a).dotProduct(ab) / lengthSquared;
    // Keeps the foot on the segment: with a at 0, b at 10 and the point at 15, t is 1.5 and
    // becomes 1, so the distance runs to b.
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return point.distanceTo(a + ab * t);
}

std::vector<AcDbObjectId> allMeshes()
{
    std::vector<AcDbObjectId> meshes;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return meshes;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return meshes;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        AcDbPolyFaceMesh* mesh = nullptr;
        // The typed open doubles as the kind test: entities that are no polyface mesh fail it and
        // are passed over.
        if (acdbOpenObject(mesh, id, AcDb::kForRead) != Acad::eOk) continue;
        mesh->close();
        meshes.push_back(id);
    }
    delete it;
    space->close();
    return meshes;
}

}  // namespace

bool getPNetLine(const AcDbObjectId* entity, const AcGePoint3d& point, AcGePoint3d& p1, AcGePoint3d& p2)
{
    const std::vector<AcDbObjectId> meshes = entity ? std::vector<AcDbObjectId>{*entity} : allMeshes();
    double best = 1.0;
    bool found = false;
    for (const AcDbObjectId& id : meshes) {
        tNetGeometry net;
        if (!getPNet(id, net)) continue;
        for (const auto& face : net.faces) {
            for (int k = 0; k < 4; ++k) {
                const int a = std::abs(face[k]), b = std::abs(face[(k + 1) % 4]);
                if (a == 0 || b == 0 || a == b || a > net.vertexCount || b > net.vertexCount) continue;
                const double d = distanceToSegment(point, net.vertices[a], net.vertices[b]);
                // A side exactly 1 away counts only while nothing is found; afterwards only a
                // strictly nearer one replaces it.
                if (d < best || (!found && d <= best)) {
                    best = d;
                    found = true;
                    p1 = net.vertices[a];
                    p2 = net.vertices[b];
                }
            }
        }
    }
    return found;
}
