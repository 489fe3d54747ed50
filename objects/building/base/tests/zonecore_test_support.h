// Shared set-up of Zonecore's tests: the module initialised once per process, a drawing made
// the working database for the life of a fixture object, and filer round trips.
#pragma once

#include <memory>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbObject.h"

void zonecoreInit();
void zonecoreUnload();

class WorkingDrawing {
public:
    WorkingDrawing();
    ~WorkingDrawing();
    AcDbDatabase* db() const { return m_db.get(); }

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous = nullptr;
};

// Appends the object to the drawing's named-object dictionary under the key (objects) or to
// model space (entities), closes it and answers its id.
AcDbObjectId appendEntity(AcDbDatabase* db, AcDbEntity* entity);
