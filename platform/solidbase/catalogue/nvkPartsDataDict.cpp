#include "nvkPartsDataDict.h"

#include <algorithm>
#include <cmath>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcRxMembers.h"
#include "CLeaf.h"
#include "CNode.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "SolidbaseDxf.h"
#include "nvkPartsDataDictDecorator.h"
#include "nvkPartsDataDictRecord.h"
#include "sformat.h"

ACRX_DXF_DEFINE_MEMBERS(nvkPartsDataDict, AcDbObject, 25, 0, 1, NVKPARTSDATADICT, Solidbase)

namespace {

// Counts read from a drawing above this are damage, not tables.
constexpr Adesk::Int32 kMaxRecords = 10000000;

bool sameKey(double a, double b)
{
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

std::wstring formatNumber(const std::wstring& format, double value)
{
    // A format that gives nothing (a conversion the number cannot fill) falls back to all digits.
    std::wstring text = sformat(format.empty() ? L"%.20g" : format.c_str(), value);
    if (text.empty()) text = sformat(L"%.20g", value);
    return text;
}

double toDouble(const std::wstring& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

// Keys of the table texts in the parts-set file.
const wchar_t* const kLevelFormatKeys[4] = {L"FORMAT_L1", L"FORMAT_L2", L"FORMAT_L3", L"FORMAT_L4"};
const wchar_t* const kTextFormatKeys[nvkPartsDataDict::kTextFormatCount] = {L"KTEXT", L"LTEXT", L"PLTEXT",
                                                                             L"DIMTEXT", L"STLTEXT"};

}  // namespace

nvkPartsDataDict::nvkPartsDataDict()
{
    m_materialColor.setColorMethod(AcCmEntityColor::kNone);
}

nvkPartsDataDict::~nvkPartsDataDict() = default;

nvkPartsDataDictRecord* nvkPartsDataDict::createRecord()
{
    return new nvkPartsDataDictRecord();
}

std::wstring nvkPartsDataDict::getGroupName() const
{
    assertReadEnabled();
    return m_group1;
}

// --- Fill ---

bool nvkPartsDataDict::readCatalogueText(std::wstring& value, CNode* data, CNode* defaults, const std::wstring& key)
{
    value.clear();
    if (data) {
        if (CLeaf* leaf = data->FindLeaf(key)) {
            std::wstring text;
            if (leaf->GetOnlyValue(text) && !text.empty()) {
                value = text;
                return true;
            }
        }
    }
    if (defaults) {
        if (CLeaf* leaf = defaults->FindLeaf(key)) leaf->GetOnlyValue(value);
    }
    return !value.empty();
}

void nvkPartsDataDict::readTableTexts(CNode* data, CNode* defaults)
{
    std::wstring text;
    if (readCatalogueText(text, data, defaults, L"GRUPPE")) m_group1 = text;
    if (readCatalogueText(text, data, defaults, L"UNTERTYP")) m_subType = text;
    if (readCatalogueText(text, data, defaults, L"BESCHREIBUNG")) m_descr = text;
    if (readCatalogueText(text, data, defaults, L"KATEGORIE")) m_dataCategory = text;
    if (readCatalogueText(text, data, defaults, L"HERSTELLER")) m_herstellerName = text;
    if (readCatalogueText(text, data, defaults, L"HERSTELLER_KZ")) m_herstellerKuerzel = text;
    if (readCatalogueText(text, data, defaults, L"KDX")) m_kdxKuerzel = text;
    if (readCatalogueText(text, data, defaults, L"WERKSTOFF")) m_werkstoff = text;
    if (readCatalogueText(text, data, defaults, L"MATERIAL")) m_materialName = text;
    if (readCatalogueText(text, data, defaults, L"PN_MIN")) m_minPressure = toDouble(text);
    if (readCatalogueText(text, data, defaults, L"PN_MAX")) m_maxPressure = toDouble(text);
    if (readCatalogueText(text, data, defaults, L"AUSWAHLTEXT")) m_comboSelText = text;
    if (readCatalogueText(text, data, defaults, L"AUSWAHLBILD")) m_selectionBmpName = text;
    for (int i = 0; i < 4; ++i) {
        if (readCatalogueText(text, data, defaults, kLevelFormatKeys[i])) m_levelFormats[i] = text;
    }
    for (int i = 0; i < kTextFormatCount; ++i) {
        if (readCatalogueText(text, data, defaults, kTextFormatKeys[i])) m_textFormats[i] = text;
    }
    if (readCatalogueText(text, data, defaults, L"MATERIALFARBE")) {
        AcCmEntityColor colour;
        if (parseMaterialColor(text, colour)) {
            m_materialColor = colour;
        } else {
            reportLoadProblem(L"table \"" + m_strId + L"\": material colour \"" + text + L"\" not understood");
        }
    }
}

bool nvkPartsDataDict::parseMaterialColor(const std::wstring& text, AcCmEntityColor& colour)
{
    CLeaf leaf(L"MATERIALFARBE", text);
    int count = leaf.NrOfValues(L':');
    auto value = [&](int n) { return static_cast<int>(toDouble(leaf.GetStrLeafValue(n, L':'))); };
    switch (count > 0 ? value(1) : -1) {
    case AcCmEntityColor::kByColor:
        if (count < 4) return false;
        colour.setRGB(static_cast<std::uint8_t>(std::clamp(value(2), 0, 255)),
                      static_cast<std::uint8_t>(std::clamp(value(3), 0, 255)),
                      static_cast<std::uint8_t>(std::clamp(value(4), 0, 255)));
        return true;
    case AcCmEntityColor::kByACI:
        if (count < 2 || value(2) < 0 || value(2) > 256) return false;
        colour.setColorIndex(static_cast<Adesk::Int16>(value(2)));
        return true;
    case AcCmEntityColor::kByLayer:
    case AcCmEntityColor::kByBlock:
    case AcCmEntityColor::kNone:
        colour.setColorMethod(static_cast<AcCmEntityColor::ColorMethod>(value(1)));
        return true;
    default:
        return false;
    }
}

int nvkPartsDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                   const std::wstring& catalogueFolder)
{
    (void)root;
    assertWriteEnabled();
    if (!database()) {
        reportLoadProblem(L"table \"" + m_strId + L"\": not in a drawing, no rows made");
        return 0;
    }
    m_kindName = kindName;
    readTableTexts(data, defaults);
    if (!data) return 0;
    CNode* rows = data->GetChildAt(0);
    if (!rows || rows->GetName() != L"DATEN") {
        reportLoadProblem(L"table \"" + m_strId + L"\": the node \"DATEN\" is missing or not the first child");
        return 0;
    }
    std::vector<CLeaf*> path;
    return walkLevel(rows, 1, path, kindName, catalogueFolder, L"table \"" + m_strId + L"\"");
}

int nvkPartsDataDict::walkLevel(CNode* levelNode, int depth, std::vector<CLeaf*>& path,
                                const std::wstring& kindName, const std::wstring& catalogueFolder,
                                const std::wstring& place)
{
    int created = 0;
    if (levelNode->NrOfChildren() > 0) {
        for (int i = 0; i < levelNode->NrOfChildren(); ++i) {
            CNode* entry = levelNode->GetChildAt(i);
            std::wstring entryPlace = place + L", level " + std::to_wstring(depth) + L" entry " +
                                      std::to_wstring(i + 1) + L" [" + entry->GetName() + L"]";
            CLeaf* own = entry->GetLeafAt(0);
            if (!own) {
                reportLoadProblem(entryPlace + L": entry without a leaf");
                continue;
            }
            path.push_back(own);
            if (depth >= m_levelCount) {
                created += createRowFor(path, kindName, catalogueFolder, entryPlace);
            } else if (entry->NrOfChildren() > 0) {
                created += walkLevel(entry, depth + 1, path, kindName, catalogueFolder, entryPlace);
            } else if (depth + 1 == m_levelCount && entry->NrOfLeaves() > 1) {
                // Short form of the last level: the entry's further leaves.
                for (int k = 1; k < entry->NrOfLeaves(); ++k) {
                    CLeaf* leaf = entry->GetLeafAt(k);
                    path.push_back(leaf);
                    created += createRowFor(path, kindName, catalogueFolder,
                                            entryPlace + L", level " + std::to_wstring(depth + 1) + L" leaf " +
                                                std::to_wstring(k) + L" \"" + leaf->GetKey() + L"\"");
                    path.pop_back();
                }
            } else {
                reportLoadProblem(entryPlace + L": no entries of level " + std::to_wstring(depth + 1));
            }
            path.pop_back();
        }
        return created;
    }
    for (int i = 0; i < levelNode->NrOfLeaves(); ++i) {
        CLeaf* leaf = levelNode->GetLeafAt(i);
        std::wstring leafPlace = place + L", level " + std::to_wstring(depth) + L" leaf " + std::to_wstring(i + 1) +
                                 L" \"" + leaf->GetKey() + L"\"";
        if (depth < m_levelCount) {
            reportLoadProblem(leafPlace + L": no entries of level " + std::to_wstring(depth + 1));
            continue;
        }
        path.push_back(leaf);
        created += createRowFor(path, kindName, catalogueFolder, leafPlace);
        path.pop_back();
    }
    return created;
}

int nvkPartsDataDict::createRowFor(const std::vector<CLeaf*>& path, const std::wstring& kindName,
                                   const std::wstring& catalogueFolder, const std::wstring& place)
{
    for (std::size_t level = 0; level < path.size(); ++level) {
        int minimum = nvkPartsDataDictDecorator::minValuesFor(kindName, static_cast<int>(level) + 1);
        int count = path[level]->NrOfValues(path[level]->GetSeparator());
        if (path[level]->GetValue().empty()) count = 0;
        if (count < minimum) {
            reportLoadProblem(place + L": leaf \"" + path[level]->GetKey() + L"\" has " + std::to_wstring(count) +
                              L" values, the kind \"" + kindName + L"\" needs " + std::to_wstring(minimum));
            return 0;
        }
    }
    nvkPartsDataDictRecord* record = createRecord();
    if (!record) return 0;
    AcDbObjectId recordId;
    if (appendRecord(record, recordId) != Acad::eOk) {
        delete record;
        return 0;
    }
    record->resetLeafShortfall();
    int filled = record->fillFromLeaf(path[0], kindName, catalogueFolder, this);
    if (path.size() > 1) filled = record->fillFromLeafLevel2(path[1], kindName, catalogueFolder) && filled;
    if (path.size() > 2) filled = record->fillFromLeafLevel3(path[2], kindName, catalogueFolder) && filled;
    if (path.size() > 3) filled = record->fillFromLeafLevel4(path[3], kindName, catalogueFolder) && filled;
    int shortfall = record->leafShortfall();
    std::vector<std::wstring> valueProblems = record->valueProblems();
    if (shortfall > 0 || !filled || !valueProblems.empty()) {
        if (!valueProblems.empty()) {
            std::wstring text;
            for (const std::wstring& problem : valueProblems) text += (text.empty() ? L"" : L"; ") + problem;
            reportLoadProblem(place + L": bad values, the row is dropped (" + text + L")");
        } else if (shortfall > 0) {
            reportLoadProblem(place + L": too few values (" + std::to_wstring(shortfall) + L" missing)");
        } else {
            reportLoadProblem(place + L": the row of kind \"" + kindName + L"\" was not filled");
        }
        m_records.pop_back();
        record->erase();
        record->close();
        return 0;
    }
    for (const auto& [leaf, count] : record->leavesWithExtraValues()) {
        HostLog::instance().write(L"\nWarning: " + (m_loadSource.empty() ? std::wstring() : m_loadSource + L": ") + place +
                                  L": leaf \"" + leaf->GetKey() + L"\" has " + std::to_wstring(count) +
                                  L" value(s) more than the kind \"" + kindName + L"\" reads; they are ignored.\n");
    }
    record->close();
    return 1;
}

Acad::ErrorStatus nvkPartsDataDict::appendRecord(nvkPartsDataDictRecord* record, AcDbObjectId& recordId)
{
    if (!record) return Acad::eInvalidInput;
    AcDbDatabase* db = database();
    if (!db) return Acad::eNoDatabase;
    assertWriteEnabled();
    Acad::ErrorStatus es = db->addAcDbObject(recordId, record);
    if (es != Acad::eOk) return es;
    record->setOwnerId(objectId());
    m_records.push_back(recordId);
    return Acad::eOk;
}

// --- Sorting and lookup ---

Acad::ErrorStatus nvkPartsDataDict::sortRecords(int level1, int level2, int level3, int level4)
{
    assertWriteEnabled();
    const int orders[4] = {level1, level2, level3, level4};
    struct Entry {
        AcDbObjectId id;
        double keys[4];
    };
    std::vector<Entry> entries;
    entries.reserve(m_records.size());
    for (const AcDbObjectId& id : m_records) {
        Entry entry{id, {0, 0, 0, 0}};
        nvkPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
            for (int k = 0; k < 4; ++k) entry.keys[k] = record->getDimValue(k + 1);
            record->close();
        }
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        for (int k = 0; k < 4; ++k) {
            if (orders[k] == 0 || sameKey(a.keys[k], b.keys[k])) continue;
            return orders[k] > 0 ? a.keys[k] < b.keys[k] : a.keys[k] > b.keys[k];
        }
        return false;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) m_records[i] = entries[i].id;
    return Acad::eOk;
}

int nvkPartsDataDict::getRecordIds(AcDbObjectIdArray& ids, int keyCount, double key1, double key2, double key3,
                                   double key4) const
{
    assertReadEnabled();
    ids.removeAll();
    const double keys[4] = {key1, key2, key3, key4};
    keyCount = std::clamp(keyCount, 0, 4);
    for (const AcDbObjectId& id : m_records) {
        nvkPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        bool match = true;
        for (int k = 0; k < keyCount && match; ++k) match = sameKey(record->getDimValue(k + 1), keys[k]);
        record->close();
        if (match) ids.append(id);
    }
    return ids.length();
}

AcDbObjectId nvkPartsDataDict::getAt(const double& key1) const
{
    AcDbObjectIdArray ids;
    getRecordIds(ids, 1, key1);
    return ids.length() ? ids[0] : AcDbObjectId();
}

AcDbObjectId nvkPartsDataDict::getAt(const double& key1, const double& key2) const
{
    AcDbObjectIdArray ids;
    getRecordIds(ids, 2, key1, key2);
    return ids.length() ? ids[0] : AcDbObjectId();
}

AcDbObjectId nvkPartsDataDict::getAt(const double& key1, const double& key2, const double& key3) const
{
    AcDbObjectIdArray ids;
    getRecordIds(ids, 3, key1, key2, key3);
    return ids.length() ? ids[0] : AcDbObjectId();
}

AcDbObjectId nvkPartsDataDict::getAt(const double& key1, const double& key2, const double& key3,
                                     const double& key4) const
{
    AcDbObjectIdArray ids;
    getRecordIds(ids, 4, key1, key2, key3, key4);
    return ids.length() ? ids[0] : AcDbObjectId();
}

int nvkPartsDataDict::getL1RecordIds(AcDbObjectIdArray& ids) const
{
    // One row per distinct first key: the first row of each.
    assertReadEnabled();
    ids.removeAll();
    std::vector<double> seen;
    for (const AcDbObjectId& id : m_records) {
        nvkPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        double key = record->getDimValue(1);
        record->close();
        if (std::none_of(seen.begin(), seen.end(), [&](double v) { return sameKey(v, key); })) {
            seen.push_back(key);
            ids.append(id);
        }
    }
    return ids.length();
}

int nvkPartsDataDict::getL2RecordIds(double key1, AcDbObjectIdArray& ids) const
{
    return getRecordIds(ids, 1, key1);
}

int nvkPartsDataDict::getL3RecordIds(double key1, double key2, AcDbObjectIdArray& ids) const
{
    return getRecordIds(ids, 2, key1, key2);
}

int nvkPartsDataDict::getDataArray(int level, std::vector<double>& values, double filter1, double filter2,
                                   double filter3, double filter4) const
{
    assertReadEnabled();
    values.clear();
    if (level < 1 || level > 4) return 0;
    const double filters[4] = {filter1, filter2, filter3, filter4};
    for (const AcDbObjectId& id : m_records) {
        nvkPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        bool match = true;
        for (int k = 0; k < 4 && match; ++k) {
            if (k != level - 1 && filters[k] != kUnset) match = sameKey(record->getDimValue(k + 1), filters[k]);
        }
        double value = record->getDimValue(level);
        record->close();
        if (match && std::none_of(values.begin(), values.end(), [&](double v) { return sameKey(v, value); })) {
            values.push_back(value);
        }
    }
    return static_cast<int>(values.size());
}

int nvkPartsDataDict::numRecords() const
{
    assertReadEnabled();
    return static_cast<int>(m_records.size());
}

AcDbObjectId nvkPartsDataDict::recordIdAt(int index) const
{
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_records.size())) return AcDbObjectId();
    return m_records[index];
}

// --- Texts ---

#define NVK_TEXT_ACCESSORS(GETTER, SETTER, MEMBER)                 \
    std::wstring nvkPartsDataDict::GETTER() const                  \
    {                                                              \
        assertReadEnabled();                                       \
        return MEMBER;                                             \
    }                                                              \
    Acad::ErrorStatus nvkPartsDataDict::SETTER(const std::wstring& text) \
    {                                                              \
        assertWriteEnabled();                                      \
        MEMBER = text;                                             \
        return Acad::eOk;                                          \
    }

NVK_TEXT_ACCESSORS(getStrId, setStrId, m_strId)
NVK_TEXT_ACCESSORS(getKindName, setKindName, m_kindName)
NVK_TEXT_ACCESSORS(subTypeString, setSubTypeString, m_subType)
NVK_TEXT_ACCESSORS(getStrGroup1, setStrGroup1, m_group1)
NVK_TEXT_ACCESSORS(getDescr, setDescr, m_descr)
NVK_TEXT_ACCESSORS(getDataCategory, setDataCategory, m_dataCategory)
NVK_TEXT_ACCESSORS(getComboSelText, setComboSelText, m_comboSelText)
NVK_TEXT_ACCESSORS(getSelectionBmpName, setSelectionBmpName, m_selectionBmpName)
NVK_TEXT_ACCESSORS(getHerstellerName, setHerstellerName, m_herstellerName)
NVK_TEXT_ACCESSORS(getHerstellerKuerzel, setHerstellerKuerzel, m_herstellerKuerzel)
NVK_TEXT_ACCESSORS(getKDXKuerzel, setKDXKuerzel, m_kdxKuerzel)
NVK_TEXT_ACCESSORS(getWerkstoff, setWerkstoff, m_werkstoff)
NVK_TEXT_ACCESSORS(getMaterialName, setMaterialName, m_materialName)

#undef NVK_TEXT_ACCESSORS

int nvkPartsDataDict::getLeveldataCount() const
{
    assertReadEnabled();
    return m_levelCount;
}

Acad::ErrorStatus nvkPartsDataDict::setLeveldataCount(int count)
{
    if (count < 1 || count > 4) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_levelCount = count;
    return Acad::eOk;
}

std::wstring nvkPartsDataDict::getLevelFormat(int level) const
{
    assertReadEnabled();
    if (level < 1 || level > 4) return std::wstring();
    return m_levelFormats[level - 1];
}

Acad::ErrorStatus nvkPartsDataDict::setLevelFormat(int level, const std::wstring& format)
{
    if (level < 1 || level > 4) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_levelFormats[level - 1] = format;
    return Acad::eOk;
}

std::wstring nvkPartsDataDict::formatLevelValue(int level, double value) const
{
    std::wstring format = getLevelFormat(level);
    // Only a format with exactly one floating conversion is safe to hand to printf.
    std::size_t percent = format.find(L'%');
    bool usable = percent != std::wstring::npos && format.find(L'%', percent + 1) == std::wstring::npos &&
                  format.find_first_of(L"gfeGFE", percent) != std::wstring::npos &&
                  format.find_first_of(L"sSnpcdiuxX", percent) > format.find_first_of(L"gfeGFE", percent);
    return formatNumber(usable ? format : L"%.20g", value);
}

std::wstring nvkPartsDataDict::getTextFormat(TextFormat which) const
{
    assertReadEnabled();
    if (which < 0 || which >= kTextFormatCount) return std::wstring();
    return m_textFormats[which];
}

Acad::ErrorStatus nvkPartsDataDict::setTextFormat(TextFormat which, const std::wstring& format)
{
    if (which < 0 || which >= kTextFormatCount) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_textFormats[which] = format;
    return Acad::eOk;
}

AcDbObjectId nvkPartsDataDict::getMaterialId() const
{
    assertReadEnabled();
    AcDbDatabase* db = database();
    if (!db || m_materialName.empty()) return AcDbObjectId();
    AcDbDictionary* materials = nullptr;
    if (db->getMaterialDictionary(materials, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    materials->getAt(m_materialName.c_str(), id);
    materials->close();
    return id;
}

AcCmEntityColor nvkPartsDataDict::getMaterialColor() const
{
    assertReadEnabled();
    return m_materialColor;
}

Acad::ErrorStatus nvkPartsDataDict::setMaterialColor(const AcCmEntityColor& color)
{
    assertWriteEnabled();
    m_materialColor = color;
    return Acad::eOk;
}

double nvkPartsDataDict::minPressure() const
{
    assertReadEnabled();
    return m_minPressure;
}

double nvkPartsDataDict::maxPressure() const
{
    assertReadEnabled();
    return m_maxPressure;
}

Acad::ErrorStatus nvkPartsDataDict::setPressureRange(double minimum, double maximum)
{
    assertWriteEnabled();
    m_minPressure = minimum;
    m_maxPressure = maximum;
    return Acad::eOk;
}

bool nvkPartsDataDict::servesPressure(double pressure) const
{
    assertReadEnabled();
    if (pressure <= 0.0 || m_maxPressure <= 0.0) return true;
    return pressure >= m_minPressure - 1e-9 && pressure <= m_maxPressure + 1e-9;
}

void nvkPartsDataDict::setLoadContext(std::vector<std::wstring>* problems, const std::wstring& sourceName)
{
    m_loadProblems = problems;
    m_loadSource = sourceName;
}

void nvkPartsDataDict::reportLoadProblem(const std::wstring& text) const
{
    std::wstring line = (m_loadSource.empty() ? std::wstring() : m_loadSource + L": ") + text;
    if (m_loadProblems) m_loadProblems->push_back(line);
    HostLog::instance().write(L"\n" + line + L"\n");
}

// --- Erase and filing ---

Acad::ErrorStatus nvkPartsDataDict::subErase(bool erasing)
{
    Acad::ErrorStatus es = AcDbObject::subErase(erasing);
    if (es != Acad::eOk) return es;
    for (const AcDbObjectId& id : m_records) {
        AcDbObject* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForWrite, true) != Acad::eOk) continue;
        record->erase(erasing);
        record->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkPartsDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kBaseVersion, version);
    if (es != Acad::eOk) return es;
    filer->readString(m_strId);
    filer->readString(m_kindName);
    filer->readString(m_subType);
    filer->readString(m_group1);
    filer->readString(m_descr);
    filer->readString(m_dataCategory);
    Adesk::Int32 levels = 1;
    filer->readInt32(&levels);
    m_levelCount = std::clamp<int>(levels, 1, 4);
    for (auto& format : m_levelFormats) filer->readString(format);
    for (auto& format : m_textFormats) filer->readString(format);
    filer->readDouble(&m_minPressure);
    filer->readDouble(&m_maxPressure);
    filer->readString(m_herstellerName);
    filer->readString(m_herstellerKuerzel);
    filer->readString(m_kdxKuerzel);
    filer->readString(m_werkstoff);
    filer->readString(m_materialName);
    Adesk::UInt32 colour = 0;
    filer->readUInt32(&colour);
    m_materialColor.setColor(colour);
    filer->readString(m_comboSelText);
    filer->readString(m_selectionBmpName);
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (count < 0 || count > kMaxRecords) return Acad::eDwgCorrupt;
    m_records.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if (filer->readHardOwnershipId(&id) != Acad::eOk) return filer->filerStatus();
        if (!id.isNull()) m_records.push_back(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkPartsDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kBaseVersion);
    filer->writeString(m_strId);
    filer->writeString(m_kindName);
    filer->writeString(m_subType);
    filer->writeString(m_group1);
    filer->writeString(m_descr);
    filer->writeString(m_dataCategory);
    filer->writeInt32(m_levelCount);
    for (const auto& format : m_levelFormats) filer->writeString(format);
    for (const auto& format : m_textFormats) filer->writeString(format);
    filer->writeDouble(m_minPressure);
    filer->writeDouble(m_maxPressure);
    filer->writeString(m_herstellerName);
    filer->writeString(m_herstellerKuerzel);
    filer->writeString(m_kdxKuerzel);
    filer->writeString(m_werkstoff);
    filer->writeString(m_materialName);
    filer->writeUInt32(m_materialColor.color());
    filer->writeString(m_comboSelText);
    filer->writeString(m_selectionBmpName);
    filer->writeInt32(static_cast<Adesk::Int32>(m_records.size()));
    for (const AcDbObjectId& id : m_records) filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    return filer->filerStatus();
}

Acad::ErrorStatus nvkPartsDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    return solidbase::dxfInHeader(filer, L"nvkPartsDataDict", kBaseVersion, version);
}

Acad::ErrorStatus nvkPartsDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkPartsDataDict", kBaseVersion);
}
