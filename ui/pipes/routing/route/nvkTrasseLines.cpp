#include "nvkTrasseLines.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "nvkFrameworkManager.h"
#include "nvkGewerkeManager.h"
#include "nvkIsoManager.h"
#include "nvkJigSettings.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

std::wstring trim(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    const std::size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos) break;
        from = at + 1;
    }
    return parts;
}

// The ";"-ended tokens of a list (an empty tail after the last ";" is no token).
std::vector<std::wstring> listValues(const std::wstring& text)
{
    std::vector<std::wstring> values = split(text, L';');
    if (!values.empty() && trim(values.back()).empty()) values.pop_back();
    return values;
}

double wholeNumber(const std::wstring& text) { return static_cast<double>(std::wcstol(text.c_str(), nullptr, 10)); }

std::wstring activeTrade() { return nvkGewerkeManager::instance()->getActDictkuerzel(); }

// The layer of the drawing's layer scheme for pipes of the line's trade and medium: the layer
// new pipes get for that medium, with the trade's layer code in place of the current trade's;
// codes without a record stand for themselves (the medium) or keep the current trade. Made in
// the drawing when missing.
AcDbObjectId schemeLayer(const std::wstring& trade, const std::wstring&, const std::wstring& medium)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId();
    nvkFrameworkManager* scheme = nvkFrameworkManager::instance();
    std::wstring mediumCode = nvkMedienManager::instance()->getLayerkuerzel(medium);
    if (mediumCode.empty()) mediumCode = medium;
    std::wstring name = scheme->getEntityPropsFor(L"ROHRE", mediumCode).layer;
    const std::wstring tradeCode = nvkGewerkeManager::instance()->getLayerkuerzel(trade);
    std::wstring storey, plant, currentTrade, planType, component, mediumPart;
    if (!tradeCode.empty() &&
        scheme->deComposeLayername(name, storey, plant, currentTrade, planType, component, mediumPart))
        name = scheme->getLayername(storey, plant, tradeCode, planType, component, mediumPart);
    if (name.empty()) return AcDbObjectId();
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name.c_str());
        if (table->add(id, record) == Acad::eOk) record->close();
        else {
            delete record;
            id = AcDbObjectId();
        }
    }
    table->close();
    return id;
}

}  // namespace

namespace {

// An axis distance of the definition: a number that is all the field holds, no farther from
// the previous line than any clear distance may be (either side: a mirrored route's are
// negative). The definition comes with the drawing; anything else gives no line.
bool saneDistance(const std::wstring& field, double& distance)
{
    const std::wstring text = trim(field);
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    distance = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || *end != 0 || !std::isfinite(distance)) return false;
    return std::abs(distance) <= nvkTubeplanLimit(nvkLimit::kDistance).highest;
}

}  // namespace

std::vector<nvkTrasseLineEntry> nvkParseTrasseDef(const std::wstring& definition)
{
    std::vector<nvkTrasseLineEntry> entries;
    const std::vector<std::wstring> tokens = listValues(definition);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::vector<std::wstring> fields = split(trim(tokens[i]), L':');
        if (fields.size() < 3) continue;
        nvkTrasseLineEntry entry;
        if (!saneDistance(fields[0], entry.distance)) continue;
        entry.trade = trim(fields[1]);
        entry.medium = trim(fields[2]);
        entry.position = static_cast<int>(i);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<double> nvkTrasseOffsets(const std::vector<nvkTrasseLineEntry>& entries)
{
    std::vector<double> offsets;
    double sum = 0.0;
    for (const nvkTrasseLineEntry& entry : entries) {
        sum += entry.distance;
        offsets.push_back(sum);
    }
    return offsets;
}

std::wstring nvkMirrorTrasseDef(const std::wstring& definition)
{
    std::wstring result;
    bool first = true;
    for (const std::wstring& token : listValues(definition)) {
        std::vector<std::wstring> fields = split(trim(token), L':');
        double distance = 0.0;
        const bool usable = fields.size() >= 3 && saneDistance(fields[0], distance);
        if (usable && !first) fields[0] = sformat(L"%.0f", -std::trunc(distance) + 0.0);
        if (usable) first = false;
        std::wstring joined;
        for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? L":" : L"") + fields[i];
        result += joined + L";";
    }
    return result;
}

std::wstring nvkTrasseTradeKey(const std::wstring& key) { return key + activeTrade(); }

void getTrassePipeSettings(std::vector<double>& thicknesses, AcDbObjectIdArray& materials,
                           std::vector<double>& pressures)
{
    auto read = [](const std::wstring& key) {
        std::wstring text = nvkJigSettingText(nvkTrasseTradeKey(key + L"_TEMP"), L"");
        if (text.empty()) text = nvkJigSettingText(nvkTrasseTradeKey(key), L"");
        return listValues(text);
    };
    // The lists come with the drawing: a value beyond its range counts as not given (no
    // pressure, no insulation) rather than reaching the parts.
    const double highestPressure = nvkTubeplanLimit(nvkLimit::kPressure).highest;
    const double thickest = nvkTubeplanLimit(nvkLimit::kThickness).highest;
    for (const std::wstring& value : read(L"TRASSE_CURRENT_PARTS_SYSDRUCK")) {
        const double pressure = wholeNumber(value);
        pressures.push_back(pressure >= 0.0 && pressure <= highestPressure ? pressure : -1.0);
    }
    for (const std::wstring& value : read(L"TRASSE_CURRENT_PARTS_ISOST")) {
        const double thickness = wholeNumber(value);
        thicknesses.push_back(thickness >= 0.0 && thickness <= thickest ? thickness : 0.0);
    }
    for (const std::wstring& value : read(L"TRASSE_CURRENT_PARTS_ISOMAT")) {
        const std::wstring name = trim(value);
        materials.append(name.empty() ? AcDbObjectId() : nvkIsoManager::findIsoDictRec(name));
    }
}

AcDbObjectId nvkTrasseLayerOf(const nvkTrasseLineEntry& entry)
{
    return schemeLayer(entry.trade, L"ZEICHNEN", entry.medium);
}
