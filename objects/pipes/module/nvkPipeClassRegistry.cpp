#include "nvkPipeClassRegistry.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>

#include "AcRx.h"
#include "AcRxDictionary.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPendingClasses.h"
#include "NvkRxClassDecorator.h"
#include <memory>

namespace {

// Values of the noticeAsAppName column: nvkInitPipeClass registers a kNotice class with the long
// text of nvkPipeProxyNotice as its application name, and a kApp class with nvkPipeAppName().
constexpr bool kNotice = true;
constexpr bool kApp = false;

// Record order of the static registration records. Entries marked pending are registered with
// a stand-in body until their class is written (nvkPendingClasses.h).
#define NVK_PENDING(index) &nvkPendingInit<index>, &nvkPendingDesc<index>, true
#define NVK_CLASS(cls) &cls::rxInit, &cls::desc, false

struct nvkAnnouncedClass {
    void (*initialiser)();
    AcRxClass* (*desc)();
};

std::map<std::wstring, nvkAnnouncedClass>& announcedClasses()
{
    // A function-local static is made on first use, so an announcement from a static initialiser
    // of another source file finds the map ready whatever the initialisation order.
    static std::map<std::wstring, nvkAnnouncedClass> announced;
    return announced;
}

std::vector<nvkPipeClassRecord> withAnnouncedClasses(std::vector<nvkPipeClassRecord> table)
{
    const auto& announced = announcedClasses();
    for (auto& record : table) {
        if (!record.pending) continue;
        auto found = announced.find(record.name);
        if (found == announced.end()) continue;
        record.initialiser = found->second.initialiser;
        record.desc = found->second.desc;
        record.pending = false;
    }
    return table;
}

const std::vector<nvkPipeClassRecord>& buildTable()
{
    static const std::vector<nvkPipeClassRecord> table = withAnnouncedClasses({
        {L"nvkDbFlexRohr", L"nvkDbPipeBaseObject", L"nvkDbFlexRohr", kNotice, false, NVK_PENDING(0)},
        {L"nvkDbFlexRohrBodyDispRep", L"NvkDbDispRep", L"NVK_ROHRBODY_DISPREP", kNotice, false, NVK_PENDING(1)},
        {L"nvkDbFlexRohrSingleLineDispRep", L"NvkDbDispRep", L"NVK_ROHR_SINGLE_LINE_DISPREP", kApp, false, NVK_PENDING(2)},
        {L"nvkDbFlexRohrFlatBodyDispRep", L"nvkDbFlexRohrBodyDispRep", L"NVK_ROHRFLATBODY_DISPREP", kNotice, false, NVK_PENDING(3)},
        {L"nvkDbFlexRohrInsulationDispRep", L"NvkDbDispRep", L"NVK_ROHRINSULATION_DISPREP", kApp, false, NVK_PENDING(4)},
        {L"nvkDbFlexRohrAxisDispRep", L"NvkDbDispRep", L"NVK_ROHRAXIS_DISPREP", kApp, false, NVK_PENDING(5)},
        {L"nvkDbFlexRohrBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(6)},
        {L"nvkDbPipeBaseObject", L"nvkDbMediumObject", nullptr, false, true, NVK_CLASS(nvkDbPipeBaseObject)},
        {L"nvkDbRohr", L"nvkDbPipeBaseObject", L"nvkDbRohr", kNotice, false, NVK_PENDING(8)},
        {L"nvkDbRohrBodyDispRep", L"NvkDbDispRep", L"NVK_ROHRBODY_DISPREP", kNotice, false, NVK_PENDING(9)},
        {L"nvkDbRohrSingleLineDispRep", L"NvkDbDispRep", L"NVK_ROHR_SINGLE_LINE_DISPREP", kApp, false, NVK_PENDING(10)},
        {L"nvkDbRohrFlatBodyDispRep", L"nvkDbRohrBodyDispRep", L"NVK_ROHRFLATBODY_DISPREP", kNotice, false, NVK_PENDING(11)},
        {L"nvkDbRohrInsulationDispRep", L"NvkDbDispRep", L"NVK_ROHRINSULATION_DISPREP", kApp, false, NVK_PENDING(12)},
        {L"nvkDbRohrAxisDispRep", L"NvkDbDispRep", L"NVK_ROHRAXIS_DISPREP", kApp, false, NVK_PENDING(13)},
        {L"nvkDbRohrBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(14)},
        {L"nvkDbRohrDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBROHRDATADICT", kNotice, false, NVK_CLASS(nvkDbRohrDataDict)},
        {L"nvkDbRohrDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbRohrDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbRohrDataDictRecord)},
        {L"nvkDbBogenDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbBogenDATADICT", kNotice, false, NVK_CLASS(nvkDbBogenDataDict)},
        {L"nvkDbBogenDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbBogenDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbBogenDataDictRecord)},
        {L"nvkDbBogen", L"nvkDbPipeBaseObject", L"nvkDbBogen", kNotice, false, NVK_PENDING(19)},
        {L"nvkDbBogenBodyDispRep", L"NvkDbDispRep", L"NVK_BOGENBODY_DISPREP", kApp, false, NVK_PENDING(20)},
        {L"nvkDbBogenSingleLineDispRep", L"NvkDbDispRep", L"NVK_BOGEN_SINGLE_LINE_DISPREP", kApp, false, NVK_PENDING(21)},
        {L"nvkDbBogenInsulationDispRep", L"NvkDbDispRep", L"NVK_BOGENINSULATION_DISPREP", kApp, false, NVK_PENDING(22)},
        {L"nvkDbBogenAxisDispRep", L"NvkDbDispRep", L"NVK_BOGENAXIS_DISPREP", kApp, false, NVK_PENDING(23)},
        {L"nvkDbBogenBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(24)},
        {L"nvkDbTStueck", L"nvkDbPipeBaseObject", L"nvkDbTStueck", kNotice, false, NVK_PENDING(25)},
        {L"nvkDbTStueckBodyDispRep", L"NvkDbDispRep", L"NVK_TSTUECKBODY_DISPREP", kNotice, false, NVK_PENDING(26)},
        {L"nvkDbTStueckSingleLineDispRep", L"NvkDbDispRep", L"NVK_TSTUECKSingleLine_DISPREP", kNotice, false, NVK_PENDING(27)},
        {L"nvkDbTStueckInsulationDispRep", L"NvkDbDispRep", L"NVK_TSTUECKINSULATION_DISPREP", kApp, false, NVK_PENDING(28)},
        {L"nvkDbTStueckAxisDispRep", L"NvkDbDispRep", L"NVK_TSTUECKAXIS_DISPREP", kApp, false, NVK_PENDING(29)},
        {L"nvkDbTStueckBezugDispRep", L"NvkDbDispRep", L"NVK_TSTUECKBEZUG_DISPREP", kApp, false, NVK_PENDING(30)},
        {L"nvkDbTStueckDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbTStueckDATADICT", kNotice, false, NVK_CLASS(nvkDbTStueckDataDict)},
        {L"nvkDbTStueckDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbTStueckDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbTStueckDataDictRecord)},
        {L"nvkDbUebergang", L"nvkDbPipeBaseObject", L"NVKDBUEBERGANG", kNotice, false, NVK_PENDING(33)},
        {L"nvkDbUebergangBodyDispRep", L"NvkDbDispRep", L"NVK_UebergangBODY_DISPREP", kApp, false, NVK_PENDING(34)},
        {L"nvkDbUebergangSingleLineDispRep", L"NvkDbDispRep", L"NVK_UebergangSingleLine_DISPREP", kApp, false, NVK_PENDING(35)},
        {L"nvkDbUebergangInsulationDispRep", L"NvkDbDispRep", L"NVK_UebergangINSULATION_DISPREP", kApp, false, NVK_PENDING(36)},
        {L"nvkDbUebergangAxisDispRep", L"NvkDbDispRep", L"NVK_UebergangAXIS_DISPREP", kApp, false, NVK_PENDING(37)},
        {L"nvkDbUebergangBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(38)},
        {L"nvkDbUebergangDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBUEBERGANGDATADICT", kNotice, false, NVK_CLASS(nvkDbUebergangDataDict)},
        {L"nvkDbUebergangDataDictRecord", L"nvkPartsDataDictRecord", L"NVKDBUEBERGANGDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbUebergangDataDictRecord)},
        {L"nvkDbEndbauteil", L"nvkDbPipeBaseObject", L"NVKDBENDBAUTEIL", kNotice, false, NVK_PENDING(41)},
        {L"nvkDbEndbauteilBodyDispRep", L"NvkDbDispRep", L"NVK_EndbauteilBODY_DISPREP", kApp, false, NVK_PENDING(42)},
        {L"nvkDbEndbauteilSingleLineDispRep", L"NvkDbDispRep", L"NVK_Endbauteil_SINGLE_LINE_DISPREP", kApp, false, NVK_PENDING(43)},
        {L"nvkDbEndbauteilInsulationDispRep", L"NvkDbDispRep", L"NVK_EndbauteilINSULATION_DISPREP", kApp, false, NVK_PENDING(44)},
        {L"nvkDbEndbauteilAxisDispRep", L"NvkDbDispRep", L"NVK_EndbauteilAXIS_DISPREP", kApp, false, NVK_PENDING(45)},
        {L"nvkDbEndbauteilBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(46)},
        {L"nvkDbEndbauteilDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBENDBAUTEILDATADICT", kNotice, false, NVK_CLASS(nvkDbEndbauteilDataDict)},
        {L"nvkDbEndbauteilDataDictRecord", L"nvkPartsDataDictRecord", L"NVKDBENDBAUTEILDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbEndbauteilDataDictRecord)},
        {L"nvkDbFlansch", L"nvkDbPipeBaseObject", L"NVKDBFlansch", kNotice, false, NVK_PENDING(49)},
        {L"nvkDbFlanschBodyDispRep", L"NvkDbDispRep", L"NVK_FlanschBODY_DISPREP", kApp, false, NVK_PENDING(50)},
        {L"nvkDbFlanschSingleLineDispRep", L"NvkDbDispRep", L"NVK_FlanschSingleLine_DISPREP", kApp, false, NVK_PENDING(51)},
        {L"nvkDbFlanschAxisDispRep", L"NvkDbDispRep", L"NVK_FlanschAXIS_DISPREP", kApp, false, NVK_PENDING(52)},
        {L"nvkDbFlanschBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_PENDING(53)},
        {L"nvkDbFlanschDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbFlanschDATADICT", kNotice, false, NVK_CLASS(nvkDbFlanschDataDict)},
        {L"nvkDbFlanschDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbFlanschDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbFlanschDataDictRecord)},
        {L"nvkDbPipeBaseDataDict", L"nvkPartsDataDict", L"NVKDBPIPEBASEDATADICT", kNotice, false, NVK_CLASS(nvkDbPipeBaseDataDict)},
    });
    return table;
}

#undef NVK_PENDING
#undef NVK_CLASS

// Holds the addresses of the cache pointers, not the descriptors, since the pointers themselves
// are reset later. Each tracked pointer must still exist whenever nvkForgetPipeClassCaches runs.
std::vector<AcRxClass**>& trackedCaches()
{
    static std::vector<AcRxClass**> caches;
    return caches;
}

}  // namespace

const std::vector<nvkPipeClassRecord>& nvkPipeClassTable() { return buildTable(); }

// Must run before the table is first read, because the table is built once. Announcing a name
// twice keeps the later pair. The constant true lets a call initialise a namespace-scope variable,
// which runs it while the library loads.
bool nvkAnnouncePipeClass(const wchar_t* name, void (*initialiser)(), AcRxClass* (*desc)())
{
    announcedClasses()[name] = {initialiser, desc};
    return true;
}

// Exact, case-sensitive search by class name; the DXF name does not count. The result points into
// the static table and so stays valid; null means the name has no row.
const nvkPipeClassRecord* nvkFindPipeClassRecord(const wchar_t* name)
{
    for (const auto& record : buildTable()) {
        if (std::wcscmp(record.name, name) == 0) return &record;
    }
    return nullptr;
}

const std::wstring& nvkPipeProxyNotice()
{
    static const std::wstring notice =
        L"Norvak pipe systems\n"
        L"Pipe parts and catalogue data made by Norvak.\n"
        L"Load the Norvak pipe systems module (Tubecore) to display and edit these objects.";
    return notice;
}

void nvkTrackPipeClassCache(AcRxClass** cache)
{
    auto& caches = trackedCaches();
    if (std::find(caches.begin(), caches.end(), cache) == caches.end()) caches.push_back(cache);
}

// Asks the host's dictionary once and answers from the cache afterwards. A failed lookup leaves
// the cache null, so the next call searches again and can succeed once the class has been
// registered. A found class is tracked, or the cache would keep pointing at it after its removal.
AcRxClass* nvkPipeClassDesc(const wchar_t* name, AcRxClass*& cache)
{
    if (cache) return cache;
    cache = acrxFindClass(name);
    if (cache) nvkTrackPipeClassCache(&cache);
    return cache;
}

// Creates the host class from its table row, or answers the one already made. A name without a row
// gives null and leaves the cache as it was.
AcRxClass* nvkInitPipeClass(const wchar_t* name, AcRxClass*& cache, AcRxPseudoConstructor constructor)
{
    nvkTrackPipeClassCache(&cache);
    // A filled cache has three outcomes: the dictionary holds the same class and nothing is made;
    // it holds another class under this name and the program aborts; or it no longer knows the
    // name and the class is made again below.
    if (cache) {
        if (AcRxClass* registered = acrxFindClass(name)) {
            if (registered == cache) return registered;
            acrx_abort(L"Class mismatch");
        }
    }
    const nvkPipeClassRecord* record = nvkFindPipeClassRecord(name);
    if (!record) return nullptr;
    // The short form passes no constructor, DXF name or application name. nvkDbPipeBaseObject is
    // the one row that takes it, and a constructor given for it is ignored.
    if (record->abstractShortForm) {
        cache = newAcRxClass(record->name, record->parent, 0);
    } else {
        const wchar_t* appName = record->noticeAsAppName ? nvkPipeProxyNotice().c_str() : nvkPipeAppName();
        cache = newAcRxClass(record->name, record->parent, 25, 0, 1, constructor, record->dxfName, appName);
    }
    return cache;
}

void nvkForgetPipeClassCaches()
{
    // Nulls the pointers but keeps the list, so the caches stay tracked through a later
    // registration. The null makes nvkInitPipeClass create the class again and nvkPipeClassDesc
    // look it up again.
    for (AcRxClass** cache : trackedCaches()) *cache = nullptr;
}

namespace {

std::vector<std::unique_ptr<NvkRxClassDecorator>>& classRecords()
{
    static std::vector<std::unique_ptr<NvkRxClassDecorator>> records;
    return records;
}

}  // namespace

void nvkMakePipeClassRecords(HINSTANCE* moduleInstance)
{
    auto& records = classRecords();
    // A second call adds nothing while the records exist; after nvkDropPipeClassRecords the list
    // is empty and they are made anew.
    if (!records.empty()) return;
    for (const auto& record : buildTable()) {
        records.push_back(std::make_unique<NvkRxClassDecorator>(record.name, record.parent, record.initialiser,
                                                                record.desc, moduleInstance, -1, -1));
    }
}

void nvkDropPipeClassRecords() { classRecords().clear(); }
