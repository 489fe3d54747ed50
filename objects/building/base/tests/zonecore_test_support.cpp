/*
 * Drives the module through its ObjectARX entry point and gives tests a temporary working database
 * to append entities to.
 */
#include "zonecore_test_support.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbEntity.h"
#include "AcDbSymbolTables.h"
#include "AcRx.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

bool g_initialised = false;

}  // namespace

void zonecoreInit()
{
    // Each WorkingDrawing calls this; the flag lets one init message through until an unload
    // resets it.
    if (g_initialised) return;
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
    g_initialised = true;
}

void zonecoreUnload()
{
    if (!g_initialised) return;
    acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr);
    g_initialised = false;
}

WorkingDrawing::WorkingDrawing() : m_db(std::make_unique<AcDbDatabase>(true, true))
{
    zonecoreInit();
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
}

// The body runs before m_db is freed, so the host is not left with a deleted database; nested
// fixtures must end in reverse order.
WorkingDrawing::~WorkingDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

AcDbObjectId appendEntity(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    // On failure the entity stays open and still belongs to the caller.
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}
