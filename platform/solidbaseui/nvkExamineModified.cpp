// The look at the parts an editing action changed.
#include <algorithm>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "nvkApplicationManager.h"
#include "SolidbaseDbData.h"

// Merges the caller's ids with the drawing's own list of modified objects, dropping null, erased,
// foreign and repeated ones, and answers how many of the rest could be opened for reading.
int nvkApplicationManager::examineModifiedBauteile(AcDbDatabase* database, const AcDbObjectIdArray& ids)
{
    if (!database) return 0;
    std::vector<AcDbObjectId> parts;
    auto take = [&](AcDbObjectId id) {
        if (id.isNull() || id.isErased() || id.database() != database) return;
        if (std::find(parts.begin(), parts.end(), id) == parts.end()) parts.push_back(id);
    };
    for (int i = 0; i < ids.length(); ++i) take(ids[i]);
    if (SolidbaseDbData* data = SolidbaseDbData::instance(database)) {
        for (AcDbObjectId id : data->modifiedObjectIds()) take(id);
        // Emptied as soon as it is copied, so the next call does not count these again, even those
        // that fail to open below.
        data->removeAllModifiedObjectIds();
    }
    int looked = 0;
    for (AcDbObjectId id : parts) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
        object->close();
        ++looked;
    }
    return looked;
}
