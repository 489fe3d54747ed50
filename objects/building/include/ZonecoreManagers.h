// The managers of the record kinds, one process-wide instance each (made on first use, which
// scans the working drawing). The dictionaries are "NVK_GE_PROJEKTE", "NVK_GE_GEBAEUDE",
// "NVK_GE_BAUABSCHNITTE", "NVK_GE_GESCHOSSE", "NVK_GE_WOHNUNGEN", "NVK_GE_RAEUME",
// "NVK_GE_RAUMBAUTEILE" and "NVK_GE_SUBRAUMBAUTEILE" (no record class of its own).
//
// collectRoomComponents walks the tree from a record of the manager's kind down: project to
// building, building to construction section, section to storey, storey to flat, flat to
// room; the room manager appends the room's children (its components). An id of another kind
// contributes nothing.
#pragma once

#include "ZonecoreBaseManager.h"

class ZonecoreProjektManager : public ZonecoreBaseManager {
public:
    static ZonecoreProjektManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
private:
    ZonecoreProjektManager();
};

class ZonecoreGebaeudeManager : public ZonecoreBaseManager {
public:
    static ZonecoreGebaeudeManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
private:
    ZonecoreGebaeudeManager();
};

class ZonecoreBauabschnittManager : public ZonecoreBaseManager {
public:
    static ZonecoreBauabschnittManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
private:
    ZonecoreBauabschnittManager();
};

class ZonecoreGeschossManager : public ZonecoreBaseManager {
public:
    static ZonecoreGeschossManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
private:
    ZonecoreGeschossManager();
};

class ZonecoreWohnungManager : public ZonecoreBaseManager {
public:
    static ZonecoreWohnungManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
private:
    ZonecoreWohnungManager();
};

// Counts on every addRecord, also when the dictionary is not available (the record then stays
// the caller's, as with the other managers).
class ZonecoreRaumManager : public ZonecoreBaseManager {
public:
    static ZonecoreRaumManager* instance();
    void collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids) override;
    AcDbObjectId addRecord(ZonecoreBaseRecord* record, AcDbDatabase* database) override;
private:
    ZonecoreRaumManager();
};

class ZonecoreRaumbauteilManager : public ZonecoreBaseManager {
public:
    static ZonecoreRaumbauteilManager* instance();
private:
    ZonecoreRaumbauteilManager();
};

class ZonecoreSubbauteilManager : public ZonecoreBaseManager {
public:
    static ZonecoreSubbauteilManager* instance();
private:
    ZonecoreSubbauteilManager();
};
