/*
 * Removes from copied parts the list entries that name objects not copied along with them. While a
 * copying command runs, a watcher collects the ids appended to the working database; when that
 * command ends, is cancelled or fails, it detaches and has the lists trimmed.
 */
#include "nvkCopiedDependents.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcEditor.h"
#include "nvkDbConnectedObject.h"
#include "nvkKeptValues.h"

void nvkDropUncopiedDependents(const std::vector<AcDbObjectId>& copies)
{
    const std::set<AcDbObjectId> copied(copies.begin(), copies.end());
    for (const AcDbObjectId& id : copies) {
        nvkDbConnectedObject* part = nullptr;
        // The ids cover whatever the command appended; opening through a part pointer fails for
        // other classes, which skips them.
        if (id.isNull() || id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        // Every list the part holds, on whichever port (cut-out ports too).
        for (const auto& [port, name] : part->extIdArrayNames()) {
            bool listed = false;
            for (const KeptValueRow& row : nvkTubeplanKeptValues())
                listed = listed || (row.store == KeptStore::kPortList && row.rule == KeptRule::kFollowsCopies &&
                                    name == row.name);
            // Lists without a kFollowsCopies row in the table stay untouched.
            if (!listed) continue;
            AcDbObjectIdArray ids;
            if (!part->getExtIdArrayData(port, name, ids)) continue;
            AcDbObjectIdArray kept;
            for (const AcDbObjectId& entry : ids) {
                if (copied.count(entry)) kept.append(entry);
            }
            // kept is a subset of ids, so equal lengths mean nothing was dropped and no write is
            // needed.
            if (kept.length() == ids.length()) continue;
            if (part->upgradeOpen() != Acad::eOk) continue;
            part->setExtIdArrayData(port, name, kept);
            // Back to read, so that the next list can upgrade again.
            part->downgradeOpen();
        }
        part->close();
    }
}

namespace {

bool isCopyCommand(const wchar_t* name)
{
    if (!name) return false;
    const std::wstring command(name);
    return command == L"COPY" || command == L"MIRROR" || command == L"PASTECLIP";
}

class CopyWatch : public AcEditorReactor, public AcDbDatabaseReactor {
public:
    ~CopyWatch() override { stopWatching(); }

    void commandWillStart(const wchar_t* name) override
    {
        // A set m_db means a watch is running; a command started inside it must not replace its
        // name or ids.
        if (m_db || !isCopyCommand(name)) return;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (!db) return;
        m_db = db;
        m_command = name;
        m_appended.clear();
        m_db->addReactor(this);
    }
    void commandEnded(const wchar_t* name) override { finish(name); }
    void commandCancelled(const wchar_t* name) override { finish(name); }
    void commandFailed(const wchar_t* name) override { finish(name); }

    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override
    {
        if (object) m_appended.push_back(object->objectId());
    }
    void goodbye(const AcDbDatabase* db) override
    {
        if (db != m_db) return;
        // Forgetting the database here keeps stopWatching from calling into one that is gone.
        m_db = nullptr;
        m_appended.clear();
    }

private:
    void finish(const wchar_t* name)
    {
        if (!m_db || !name || m_command != name) return;
        // Detached before the lists are edited, so the trimming runs unobserved.
        stopWatching();
        // A cancelled copy keeps what it placed before the cancel: those copies are put right too.
        std::vector<AcDbObjectId> copies;
        copies.swap(m_appended);
        nvkDropUncopiedDependents(copies);
    }
    void stopWatching()
    {
        if (m_db) m_db->removeReactor(this);
        m_db = nullptr;
    }

    AcDbDatabase* m_db = nullptr;
    std::wstring m_command;
    std::vector<AcDbObjectId> m_appended;
};

std::unique_ptr<CopyWatch> g_watch;

}  // namespace

void nvkCopiedDependentsAttach()
{
    if (g_watch) return;
    g_watch = std::make_unique<CopyWatch>();
    AcEditor::instance().addReactor(g_watch.get());
}

void nvkCopiedDependentsDetach()
{
    if (!g_watch) return;
    // Must come before the reset, or the editor would keep a pointer to a destroyed watcher.
    AcEditor::instance().removeReactor(g_watch.get());
    g_watch.reset();
}
