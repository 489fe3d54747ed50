#include "WallPartsFollow.h"

#include <set>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEditor.h"
#include "CInstwand.h"
#include "resbuf.h"

namespace {

class PartsFollowWall : public AcDbDatabaseReactor, public AcEditorReactor {
public:
    void start()
    {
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
    }

    // Every erase of a wall happens in a command (or under a modeless dialog's lock, which
    // counts as one): watching the drawing a command starts in finds them all.
    void commandWillStart(const wchar_t*) override
    {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (db && m_drawings.insert(db).second) db->addReactor(this);
    }

    void goodbye(const AcDbDatabase* db) override { m_drawings.erase(db); }

    void objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erasing) override
    {
        // Only a change that is recorded for undo carries the parts along: UNDO (and a drawing
        // being read) sets every object back itself, parts included.
        if (!erasing || m_busy || !db || !object || !db->undoGroupOpen()) return;
        // The link index answers for the working drawing only.
        if (db != acdbHostApplicationServices()->workingDatabase()) return;
        if (!AcDbPolyFaceMesh::cast(object)) return;
        resbuf* wallData = object->xData(L"NORVAK_Iwand");
        if (!wallData) return;
        acutRelRb(wallData);
        // Parts already moved to another body (a wall drawn again) no longer name this one.
        const std::wstring handle = handleTextOf(object->objectId());
        if (handle.empty()) return;
        m_busy = true;
        for (const AcDbObjectId& id : linkedPartBlocksOf(handle)) {
            AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForWrite);
            if (part.openStatus() == Acad::eOk) part->erase();
        }
        m_busy = false;
    }

private:
    std::set<const AcDbDatabase*> m_drawings;
    bool m_editorAttached = false;
    bool m_busy = false;
};

// Never destroyed: drawings that outlive the module's statics still tell it goodbye.
PartsFollowWall& follower()
{
    static PartsFollowWall* instance = new PartsFollowWall();
    return *instance;
}

}  // namespace

void followWallErases() { follower().start(); }

void stopFollowingWallErases() { follower().stop(); }
