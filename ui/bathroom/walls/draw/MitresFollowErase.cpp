#include "MitresFollowErase.h"

#include <cmath>
#include <set>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcApDocManager.h"
#include "AcEditor.h"
#include "CVorwand.h"
#include "PreWallDrawing.h"
#include "resbuf.h"

namespace {

constexpr double kPointTolerance = 1.1;
constexpr double kExtensionTolerance = 0.1;

bool samePlanPoint(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) <= kPointTolerance;
}

bool touches(const std::vector<AcGePoint3d>& corners, const AcGePoint3d& point)
{
    for (const AcGePoint3d& corner : corners)
        if (samePlanPoint(corner, point)) return true;
    return false;
}

// Pre-walls near the erased bodies whose end touches one of them and keeps a mitre its
// joins no longer give are drawn again with their joins.
void squareFreedEnds(const std::vector<AcGePoint3d>& corners)
{
    AcDbExtents box;
    for (const AcGePoint3d& point : corners) box.addPoint(point);
    box.expandBy(AcGeVector3d(kPointTolerance, kPointTolerance, kPointTolerance));
    for (const AcDbObjectId& id : selectWallBodiesNear(box)) {
        if (id.isErased()) continue;
        CVorwand stored;
        stored.entityId = id;
        if (!stored.load(0) || !stored.placed) continue;
        const bool startFreed = touches(corners, stored.startPoint) && std::fabs(stored.startExtension) > kExtensionTolerance;
        const bool endFreed = touches(corners, stored.endPoint) && std::fabs(stored.endExtension) > kExtensionTolerance;
        if (!startFreed && !endFreed) continue;
        CVorwand joined;
        joined.entityId = id;
        if (!joined.load(1)) continue;
        const bool startChanged = std::fabs(joined.startExtension - stored.startExtension) > kExtensionTolerance;
        const bool endChanged = std::fabs(joined.endExtension - stored.endExtension) > kExtensionTolerance;
        if ((startFreed && startChanged) || (endFreed && endChanged)) drawPreWall(joined);
    }
}

// One wall body erased by the command: its corners and its layer (the wall's number).
struct ErasedBody {
    std::vector<AcGePoint3d> corners;
    AcDbObjectId layer;
};

// A body drawn again (a redraw erases the old body after making the new one) leaves a live
// body of its wall on its layer at its place; only bodies whose wall is gone are removed.
bool wallIsGone(const ErasedBody& body)
{
    AcDbExtents box;
    for (const AcGePoint3d& point : body.corners) box.addPoint(point);
    box.expandBy(AcGeVector3d(kPointTolerance, kPointTolerance, kPointTolerance));
    for (const AcDbObjectId& id : selectWallBodiesNear(box)) {
        if (id.isErased()) continue;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() == Acad::eOk && entity->layerId() == body.layer) return false;
    }
    return true;
}

class MitresFollowErase : public AcDbDatabaseReactor, public AcEditorReactor {
public:
    void start(AfterWallsErased afterErased)
    {
        m_afterErased = afterErased;
        if (m_editorAttached) return;
        AcEditor::instance().addReactor(this);
        m_editorAttached = true;
    }

    void stop()
    {
        for (const AcDbDatabase* db : m_drawings) db->removeReactor(this);
        m_drawings.clear();
        if (m_editorAttached) AcEditor::instance().removeReactor(this);
        m_editorAttached = false;
        m_erased.clear();
        m_afterErased = nullptr;
    }

    void commandWillStart(const wchar_t*) override
    {
        if (AcEditor::instance().commandDepth() == 0) m_erased.clear();
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (db && m_drawings.insert(db).second) db->addReactor(this);
    }

    void commandEnded(const wchar_t*) override { settle(); }
    // What a cancelled command erased stays erased: its neighbours are settled as well.
    void commandCancelled(const wchar_t*) override { settle(); }
    void commandFailed(const wchar_t*) override
    {
        if (AcEditor::instance().commandDepth() == 0) m_erased.clear();
    }

    void settle()
    {
        // Nested commands end inside the outer one; the outer one's end settles the neighbours.
        if (AcEditor::instance().commandDepth() > 0 || m_erased.empty() || m_busy) return;
        std::vector<ErasedBody> erased;
        erased.swap(m_erased);
        std::vector<AcGePoint3d> corners;
        for (const ErasedBody& body : erased) corners.insert(corners.end(), body.corners.begin(), body.corners.end());
        m_busy = true;
        {
            // The command has ended and given back its lock: the changes take it themselves.
            AcAxDocLock lock;
            squareFreedEnds(corners);
            std::vector<AcGePoint3d> removed;
            for (const ErasedBody& body : erased)
                if (wallIsGone(body)) removed.insert(removed.end(), body.corners.begin(), body.corners.end());
            if (m_afterErased && !removed.empty()) m_afterErased(removed);
        }
        m_busy = false;
    }

    void goodbye(const AcDbDatabase* db) override { m_drawings.erase(db); }

    void objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erasing) override
    {
        // UNDO and a drawing being read set every body back themselves.
        if (!erasing || m_busy || !db || !object || !db->undoGroupOpen()) return;
        if (db != acdbHostApplicationServices()->workingDatabase()) return;
        const AcDbPolyFaceMesh* mesh = AcDbPolyFaceMesh::cast(object);
        if (!mesh) return;
        resbuf* wallData = object->xData(L"NORVAK_Iwand");
        if (!wallData) return;
        acutRelRb(wallData);
        ErasedBody body;
        body.layer = mesh->layerId();
        for (int k = 1; k <= mesh->numVertices(); ++k) {
            AcGePoint3d point;
            if (mesh->getVertexAt(k, point) == Acad::eOk) body.corners.push_back(point);
        }
        m_erased.push_back(std::move(body));
    }

private:
    std::set<const AcDbDatabase*> m_drawings;
    std::vector<ErasedBody> m_erased;
    bool m_editorAttached = false;
    bool m_busy = false;
    AfterWallsErased m_afterErased = nullptr;
};

// Never destroyed: drawings that outlive the module's statics still tell it goodbye.
MitresFollowErase& follower()
{
    static MitresFollowErase* instance = new MitresFollowErase();
    return *instance;
}

}  // namespace

void followErasedMitres(AfterWallsErased afterErased) { follower().start(afterErased); }

void stopFollowingErasedMitres() { follower().stop(); }

void squareCopiedWallsFreedEnds(AcDbObjectId body)
{
    CVorwand stored, joined;
    stored.entityId = joined.entityId = body;
    if (!stored.load(0) || !joined.load(1)) return;
    // Only an end that kept a mitre its joins no longer give is drawn again.
    const bool startFreed = std::fabs(stored.startExtension) > kExtensionTolerance &&
                            std::fabs(joined.startExtension) <= kExtensionTolerance;
    const bool endFreed = std::fabs(stored.endExtension) > kExtensionTolerance &&
                          std::fabs(joined.endExtension) <= kExtensionTolerance;
    if (!startFreed && !endFreed) return;
    CVorwand wall;
    wall.entityId = body;
    if (!wall.load(0)) return;
    joinPreWall(wall);
    drawPreWall(wall);
}

void squareNeighboursOfErasedBody(const std::vector<AcGePoint3d>& corners)
{
    if (!corners.empty()) squareFreedEnds(corners);
}
