/*
 * Turns a fixed table of class descriptions into decorator objects that exist from make to drop.
 * Each row's names and function pointers go to one NvkRxClassDecorator, held in a single list that
 * both public functions share. Dropping empties the list, so a later make builds it anew.
 */
#include "nvkZonecoreClassRecords.h"

#include <memory>
#include <vector>

#include "NvkRxClassDecorator.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"
#include "ZonecoreRaumbauteilRecord.h"
#include "nvkContourAreaDispRep.h"
#include "nvkDbContourArea.h"
#include "nvkDbMarkerArea.h"
#include "nvkMarkerAreaDispRep.h"

namespace {

struct ClassRecord {
    const wchar_t* name;
    const wchar_t* parent;
    void (*initialiser)();
    AcRxClass* (*desc)();
};

// The parent is used only as text, so its header isn't needed here: (nvkDbMarkerArea,
// nvkDbBaseArea) gives both names as wide strings, then &nvkDbMarkerArea::rxInit and
// &nvkDbMarkerArea::desc.
#define ZONECORE_CLASS(cls, parent) {L"" #cls, L"" #parent, &cls::rxInit, &cls::desc}

const ClassRecord kRecords[] = {
    ZONECORE_CLASS(nvkContourAreaDispRep, NvkDbDispRep),
    ZONECORE_CLASS(nvkMarkerAreaDispRep, NvkDbDispRep),
    ZONECORE_CLASS(nvkDbContourArea, nvkDbBaseObject),
    ZONECORE_CLASS(nvkDbMarkerArea, nvkDbBaseArea),
    ZONECORE_CLASS(ZonecoreBauabschnittRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreGebaeudeRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreBaseRecord, AcDbObject),
    ZONECORE_CLASS(ZonecoreGeschossRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreProjektRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreRaumbauteilRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreRaumRecord, ZonecoreBaseRecord),
    ZONECORE_CLASS(ZonecoreWohnungRecord, ZonecoreBaseRecord),
};

#undef ZONECORE_CLASS

// Built on the first call, so the list is ready even if a static object in another file asks for
// it during start-up.
std::vector<std::unique_ptr<NvkRxClassDecorator>>& classRecords()
{
    static std::vector<std::unique_ptr<NvkRxClassDecorator>> records;
    return records;
}

}  // namespace

void zonecoreMakeClassRecords(HINSTANCE* moduleInstance)
{
    auto& records = classRecords();
    // While the records exist, a second call changes nothing, and its moduleInstance is ignored.
    if (!records.empty()) return;
    for (const ClassRecord& record : kRecords) {
        records.push_back(std::make_unique<NvkRxClassDecorator>(record.name, record.parent, record.initialiser,
                                                                record.desc, moduleInstance, -1, -1));
    }
}

void zonecoreDropClassRecords() { classRecords().clear(); }
