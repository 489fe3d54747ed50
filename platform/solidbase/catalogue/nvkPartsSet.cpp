/*
 * Answers pressure and group questions about the tables of one dictionary and files the set's own
 * values with the drawing. Most queries collect table ids first, then open one table at a time for
 * read, take its limits or texts and close it again; a table that cannot be opened is skipped.
 * getDataDicts is the common filter behind the group queries. Offered pressures and last-used
 * tables are state of the set itself, filed after the dictionary's entries in one fixed order that
 * dwgInFields and dwgOutFields share.
 */
#include "nvkPartsSet.h"

#include <algorithm>
#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "nvkPartsDataDict.h"

// Stored sets are tied to their class by the registered name NVKPARTSSET, so changing it would cut
// existing drawings off from this code.
ACRX_DXF_DEFINE_MEMBERS(nvkPartsSet, AcDbDictionary, 25, 0, 1, NVKPARTSSET, Solidbase)

namespace {

// Upper bounds for the counts read from a drawing, checked before the entries are read. 100000
// still passes; 100001 is answered as a corrupt drawing.
constexpr Adesk::Int32 kMaxLruEntries = 100000;
constexpr Adesk::Int32 kMaxPnSuggestions = 100000;

// Values closer than 1e-9 count as one, so 16.0 and 16.0000000001 give a single entry. The first
// one met is kept; the list need not be sorted.
void addDistinct(std::vector<double>& values, double value)
{
    for (double v : values) {
        if (std::fabs(v - value) < 1e-9) return;
    }
    values.push_back(value);
}

}  // namespace

nvkPartsSet::nvkPartsSet() = default;
nvkPartsSet::~nvkPartsSet() = default;

bool nvkPartsSet::isValidSet() const
{
    assertReadEnabled();
    return !m_name.empty() && numEntries() > 0;
}

// Generates one getter and setter pair per text member. The access check stands before the member
// is touched, so a set opened only for read is caught before it changes. A new text also needs its
// place in both filing methods, or it is lost on saving.
#define NVK_SET_TEXT(GETTER, SETTER, MEMBER)                                \
    std::wstring nvkPartsSet::GETTER() const                                \
    {                                                                       \
        assertReadEnabled();                                                \
        return MEMBER;                                                      \
    }                                                                       \
    Acad::ErrorStatus nvkPartsSet::SETTER(const std::wstring& text)         \
    {                                                                       \
        assertWriteEnabled();                                               \
        MEMBER = text;                                                      \
        return Acad::eOk;                                                   \
    }

NVK_SET_TEXT(getName, setName, m_name)
NVK_SET_TEXT(getId, setId, m_id)
NVK_SET_TEXT(getKDXKuerzel, setKDXKuerzel, m_kdx)
NVK_SET_TEXT(getHersteller, setHersteller, m_hersteller)
NVK_SET_TEXT(getHerstellerKuerzel, setHerstellerKuerzel, m_herstellerKuerzel)
NVK_SET_TEXT(getWerkstoff, setWerkstoff, m_werkstoff)
NVK_SET_TEXT(getGewerk, setGewerk, m_gewerk)

#undef NVK_SET_TEXT

std::wstring nvkPartsSet::getFilePath() const
{
    assertReadEnabled();
    return m_filePath;
}

std::wstring nvkPartsSet::getCatalogueFolder() const
{
    assertReadEnabled();
    return m_catalogueFolder;
}

Acad::ErrorStatus nvkPartsSet::setSource(const std::wstring& filePath, const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    m_filePath = filePath;
    m_catalogueFolder = catalogueFolder;
    return Acad::eOk;
}

// A text set explicitly wins. Otherwise the answer is put together on each call, so it follows
// later changes of name or maker; without a maker it is the bare name with no line break.
std::wstring nvkPartsSet::getComboSelText() const
{
    assertReadEnabled();
    if (!m_comboSelText.empty()) return m_comboSelText;
    return m_hersteller.empty() ? m_name : m_name + L"\r\n" + m_hersteller;
}

Acad::ErrorStatus nvkPartsSet::setComboSelText(const std::wstring& text)
{
    assertWriteEnabled();
    m_comboSelText = text;
    return Acad::eOk;
}

// Sorted on entry because getPnSuggestionArray hands the list out as it is. Duplicates stay: 16,
// 10, 16 is kept as 10, 16, 16.
Acad::ErrorStatus nvkPartsSet::setPnSuggestions(const std::vector<double>& values)
{
    assertWriteEnabled();
    m_pnSuggestions = values;
    std::sort(m_pnSuggestions.begin(), m_pnSuggestions.end());
    return Acad::eOk;
}

// The table's id is its dictionary key, so setStrId has to come before this call. When the answer
// is not eOk the table has not been taken over and the caller still has to delete it; after eOk it
// has to be closed instead.
Acad::ErrorStatus nvkPartsSet::addDataDict(nvkPartsDataDict* table, AcDbObjectId& tableId)
{
    if (!table) return Acad::eInvalidInput;
    std::wstring key = table->getStrId();
    if (key.empty()) return Acad::eInvalidInput;
    return setAt(key.c_str(), table, tableId);
}

AcDbObjectId nvkPartsSet::getDataDictId(const std::wstring& strId) const
{
    AcDbObjectId id;
    if (getAt(strId.c_str(), id) != Acad::eOk) return AcDbObjectId();
    return id;
}

// Copies the ids out first, so callers can open tables or alter the dictionary with no iterator
// running. The iterator belongs to this method and is deleted here.
std::vector<AcDbObjectId> nvkPartsSet::allDataDictIds() const
{
    assertReadEnabled();
    std::vector<AcDbObjectId> ids;
    AcDbDictionaryIterator* it = newIterator();
    for (; it && !it->done(); it->next()) ids.push_back(it->objectId());
    delete it;
    return ids;
}

// Each test runs only while the earlier ones hold, and empty texts or a level count of 0 switch
// their test off. The answer is the number of ids; the array is emptied first.
int nvkPartsSet::getDataDicts(const std::wstring& group, double pressure, AcDbObjectIdArray& ids,
                              const std::wstring& subType, int levels, bool flangePn) const
{
    ids.removeAll();
    for (const AcDbObjectId& id : allDataDictIds()) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, id, AcDb::kForRead) != Acad::eOk) continue;
        bool match = group.empty() || table->getGroupName() == group;
        if (match && !subType.empty()) match = table->subTypeString() == subType;
        if (match && levels > 0) match = table->getLeveldataCount() == levels;
        if (match) {
            // The range test applies only to a pressure above 0; with 0 the table's own
            // servesPressure decides even when flangePn is set. The margin of 1e-9 keeps rounding
            // from excluding a limit: for a table from 10 to 16, pressure 16 matches and 25 does
            // not.
            if (flangePn && pressure > 0) {
                match = pressure >= table->minPressure() - 1e-9 && pressure <= table->maxPressure() + 1e-9;
            } else {
                match = table->servesPressure(pressure);
            }
        }
        table->close();
        if (match) ids.append(id);
    }
    return ids.length();
}

AcDbObjectId nvkPartsSet::getDataDictId(const std::wstring& group, double pressure,
                                        const std::wstring& groupText) const
{
    AcDbObjectIdArray ids;
    getDataDicts(group, pressure, ids);
    for (int i = 0; i < ids.length(); ++i) {
        // Without a group text the first hit is final, and the table need not be opened again.
        if (groupText.empty()) return ids[i];
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        bool match = table->getStrGroup1() == groupText;
        table->close();
        if (match) return ids[i];
    }
    return AcDbObjectId();
}

// The group's tables are taken at any pressure and their ranges merged: 6 to 10 and 2.5 to 16 give
// 2.5 and 16.
void nvkPartsSet::getMinMaxPn(const std::wstring& group, double& minimum, double& maximum) const
{
    minimum = -1.0;
    maximum = -1.0;
    AcDbObjectIdArray ids;
    getDataDicts(group, 0.0, ids);
    bool any = false;
    for (int i = 0; i < ids.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        double lo = table->minPressure();
        double hi = table->maxPressure();
        table->close();
        // The first table replaces the starting -1 outright. Without this step std::min would keep
        // -1 as the minimum for any group with positive limits.
        if (!any) {
            minimum = lo;
            maximum = hi;
            any = true;
        } else {
            minimum = std::min(minimum, lo);
            maximum = std::max(maximum, hi);
        }
    }
}

// Answers -1 for a group without tables, since getMinMaxPn overwrites both starting zeros.
double nvkPartsSet::getMaxPn(const std::wstring& group) const
{
    double minimum = 0;
    double maximum = 0;
    getMinMaxPn(group, minimum, maximum);
    return maximum;
}

// A stored list is answered unchanged and no table is opened. Otherwise limits of 0 or less are
// left out and shared ones merged: tables from 10 to 16 and from 16 to 25 give 10, 16, 25.
int nvkPartsSet::getPnSuggestionArray(std::vector<double>& values) const
{
    values.clear();
    assertReadEnabled();
    if (!m_pnSuggestions.empty()) {
        values = m_pnSuggestions;
        return static_cast<int>(values.size());
    }
    for (const AcDbObjectId& id : allDataDictIds()) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, id, AcDb::kForRead) != Acad::eOk) continue;
        if (table->minPressure() > 0) addDistinct(values, table->minPressure());
        if (table->maxPressure() > 0) addDistinct(values, table->maxPressure());
        table->close();
    }
    std::sort(values.begin(), values.end());
    return static_cast<int>(values.size());
}

// Only the upper limits count here: tables 6 to 10, 2.5 to 10 and 10 to 16 give 10 and 16.
int nvkPartsSet::getDictPnArray(const std::wstring& group, std::vector<double>& values) const
{
    values.clear();
    AcDbObjectIdArray ids;
    getDataDicts(group, 0.0, ids);
    for (int i = 0; i < ids.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        addDistinct(values, table->maxPressure());
        table->close();
    }
    std::sort(values.begin(), values.end());
    return static_cast<int>(values.size());
}

AcDbObjectId nvkPartsSet::getLruDictFor(const std::wstring& group) const
{
    assertReadEnabled();
    auto it = m_lru.find(group);
    // The remembered table may have left the set since it was noted. Checking that the dictionary
    // still holds it keeps such an id from reaching the caller; the entry itself stays in the map.
    if (it == m_lru.end() || !has(it->second)) return AcDbObjectId();
    return it->second;
}

// A null id forgets the group, so the map holds no null entries. Whether the table belongs to this
// set is not checked here but when getLruDictFor reads the entry.
Acad::ErrorStatus nvkPartsSet::setLruDictFor(const std::wstring& group, AcDbObjectId tableId)
{
    assertWriteEnabled();
    if (tableId.isNull()) {
        m_lru.erase(group);
    } else {
        m_lru[group] = tableId;
    }
    return Acad::eOk;
}

// The reads must follow the order of dwgOutFields exactly, as the fields carry no tags; a new
// field needs a new version and a branch on it. An early return leaves the set partly filled, so
// the caller has to heed the status.
Acad::ErrorStatus nvkPartsSet::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbDictionary::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_name);
    filer->readString(m_id);
    filer->readString(m_hersteller);
    filer->readString(m_herstellerKuerzel);
    filer->readString(m_kdx);
    filer->readString(m_werkstoff);
    filer->readString(m_gewerk);
    filer->readString(m_comboSelText);
    filer->readString(m_filePath);
    filer->readString(m_catalogueFolder);
    Adesk::Int32 pnCount = 0;
    if (filer->readInt32(&pnCount) != Acad::eOk) return filer->filerStatus();
    // The count is checked before the list is sized, so a damaged number cannot ask for a huge or
    // negative allocation.
    if (pnCount < 0 || pnCount > kMaxPnSuggestions) return Acad::eDwgCorrupt;
    m_pnSuggestions.assign(static_cast<std::size_t>(pnCount), 0.0);
    for (double& pn : m_pnSuggestions) {
        if (filer->readDouble(&pn) != Acad::eOk) return filer->filerStatus();
    }
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (count < 0 || count > kMaxLruEntries) return Acad::eDwgCorrupt;
    m_lru.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        std::wstring group;
        AcDbSoftPointerId id;
        if (filer->readString(group) != Acad::eOk || filer->readSoftPointerId(&id) != Acad::eOk) {
            return filer->filerStatus();
        }
        // A soft pointer does not keep its table alive and may come back null. Such an entry is
        // dropped, which matches setLruDictFor.
        if (!id.isNull()) m_lru[group] = id;
    }
    return filer->filerStatus();
}

// Each list is preceded by its count, which dwgInFields needs to know where the list ends.
Acad::ErrorStatus nvkPartsSet::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbDictionary::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_name);
    filer->writeString(m_id);
    filer->writeString(m_hersteller);
    filer->writeString(m_herstellerKuerzel);
    filer->writeString(m_kdx);
    filer->writeString(m_werkstoff);
    filer->writeString(m_gewerk);
    filer->writeString(m_comboSelText);
    filer->writeString(m_filePath);
    filer->writeString(m_catalogueFolder);
    filer->writeInt32(static_cast<Adesk::Int32>(m_pnSuggestions.size()));
    for (double pn : m_pnSuggestions) filer->writeDouble(pn);
    filer->writeInt32(static_cast<Adesk::Int32>(m_lru.size()));
    for (const auto& [group, id] : m_lru) {
        filer->writeString(group);
        // Soft, because the dictionary itself owns the tables; the last-used note must not claim
        // ownership or hold a table in the drawing.
        filer->writeSoftPointerId(AcDbSoftPointerId(id));
    }
    return filer->filerStatus();
}
