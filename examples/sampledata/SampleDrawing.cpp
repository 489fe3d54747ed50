/*
 * Builds mesh bodies and connection markers for sample drawings and saves a list of entities as
 * one drawing file. The builders return objects made with new that belong to no database yet. The
 * caller collects them and hands them to saveSampleDrawing, which takes them over whether it
 * succeeds or not, so a caller must not use an entity or the material after that call.
 */
#include "SampleDrawing.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbMaterial.h"
#include "AcDbPolyFaceMesh.h"
#include "NvkAnschlussBauteilData.h"
#include "SolidbaseClasses.h"
#include "TextCodec.h"

Acad::ErrorStatus saveSampleDrawing(const std::vector<AcDbEntity*>& entities, const std::wstring& path,
                                    AcDbMaterial* material)
{
    solidbaseRegisterClasses();
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
    // The first error stays in es: the entity that failed and those after it are deleted here,
    // while the ones already appended go with db. The loop runs to the end even after an error, or
    // the remaining entities would leak.
    for (AcDbEntity* entity : entities) {
        if (es == Acad::eOk) {
            entity->setDatabaseDefaults(&db);
            es = space->appendAcDbEntity(entity);
        }
        if (es == Acad::eOk) {
            entity->close();
        } else {
            delete entity;
        }
    }
    if (space) space->close();
    // Starting added from es skips the dictionary steps after an earlier failure, which leaves
    // just the deletion of the material.
    if (material) {
        AcDbDictionary* materials = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus added = es;
        if (added == Acad::eOk) added = db.getMaterialDictionary(materials, AcDb::kForWrite);
        if (added == Acad::eOk) added = materials->setAt(material->name(), material, id);
        if (added == Acad::eOk) {
            material->close();
        } else {
            delete material;
        }
        if (materials) materials->close();
        if (es == Acad::eOk) es = added;
    }
    if (es != Acad::eOk) return es;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(basekit::hostPath(path)).parent_path(), ec);
    return db.saveAs(path.c_str());
}

namespace {
constexpr double kSamplePi = 3.14159265358979323846;
constexpr int kTubeSides = 16;
}  // namespace

// The points a and b must differ, since their normalised difference gives the axis. Vertices 1 to
// 16 form the ring at a, 17 to 32 the ring at b.
AcDbPolyFaceMesh* sampleTube(const AcGePoint3d& a, const AcGePoint3d& b, double radius)
{
    const AcGeVector3d axis = (b - a).normal();
    const AcGeVector3d u = axis.perpVector().normal();
    const AcGeVector3d v = axis.crossProduct(u);
    auto* mesh = new AcDbPolyFaceMesh();
    for (const AcGePoint3d& centre : {a, b})
        for (int j = 0; j < kTubeSides; ++j) {
            const double phi = 2.0 * kSamplePi * j / kTubeSides;
            mesh->appendVertex(centre + (u * std::cos(phi) + v * std::sin(phi)) * radius);
        }
    for (int j = 0; j < kTubeSides; ++j) {
        // Face indices count from 1, and the modulo closes the ring: j = 15 gives p = 16 and q =
        // 1, so the face is 16, 1, 17, 32.
        const int p = j + 1, q = (j + 1) % kTubeSides + 1;
        mesh->appendFace(static_cast<Adesk::Int16>(p), static_cast<Adesk::Int16>(q),
                         static_cast<Adesk::Int16>(q + kTubeSides), static_cast<Adesk::Int16>(p + kTubeSides));
    }
    return mesh;
}

AcDbPolyFaceMesh* sampleBox(const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    auto* mesh = new AcDbPolyFaceMesh();
    for (int i = 0; i < 8; ++i)
        mesh->appendVertex({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    const Adesk::Int16 faces[6][4] = {{1, 2, 4, 3}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 3, 7, 5}, {2, 4, 8, 6}};
    for (const auto& f : faces) mesh->appendFace(f[0], f[1], f[2], f[3]);
    return mesh;
}

AcDbAnschluss* sampleMarker(int number, const AcGePoint3d& position, const AcGeVector3d& normal, double dn,
                            double diameter, int type)
{
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector();
    auto* entity = new AcDbAnschluss();
    // With Y = n x X, the product X x Y points along n again, as the port direction requires.
    entity->setCoords(position, x, n.crossProduct(x));
    NvkAnschlussBauteilData data = entity->getBauteilData();
    data.setSwpNr(number);
    data.setDn(dn);
    if (diameter > 0.0) data.setDurchmesser(diameter);
    data.setVerbindungsTyp(type);
    entity->setBauteilData(data);
    entity->setSwpNr(number);
    return entity;
}
