/*
 * Turns pipe parts and network components into trade, category, part name and IFC texts, and
 * catalogue texts back into numeric codes. A part derived from the pipe base class is classified
 * by its runtime class name; another entity goes to the installed reader, whose group type and
 * codes are then looked up in the type table. The reverse path starts from a catalogue kind and
 * tries ever coarser texts against the same table. Both directions share two maps filled from one
 * row list, so a row added there serves both. The reader has to be set before network components
 * can be classified.
 */
#include "nvkPipeClassification.h"

#include <cwchar>
#include <map>
#include <vector>

#include "AcDbEntity.h"
#include "AcRxClass.h"
#include "nvkPipesModule.h"
#include "sformat.h"

namespace {

// Null until nvkSetNetComponentReader is called. It is a plain global without locking, so set it
// before other threads classify parts.
nvkNetComponentReader g_netComponentReader = nullptr;

// One product of the type table. The texts are joined with ';' into records and keys, so none of
// them may contain that character: it would shift the later fields when the record is split.
struct TypeRow {
    const wchar_t* categoryKey;
    const wchar_t* productType;
    // -1 stands for a level that is not given. It is part of the key, so a category row such as
    // 2020;-1;-1 is found with exactly these values and not as a prefix of 2020;10;-1.
    int code1, code2, code3;
    const wchar_t* ifcEntity;
    const wchar_t* ifcType;
    const wchar_t* predefined;
};

// The rows in the order they are entered; "" marks an empty text.
const TypeRow kRows[] = {
    {L"GGERAET", L"", 100, -1, -1, L"", L"", L""},
    {L"GERAET", L"", 200, -1, -1, L"", L"", L""},
    {L"ARMATUR", L"", 2020, -1, -1, L"", L"", L""},
    {L"ARMATUR", L"Absperrventil F1", 2020, 10, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrventil F4", 2020, 20, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrventil SuperCompact", 2020, 30, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrklappe", 2020, 40, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrklappe mit Rückflussverhinderer", 2020, 50, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Absperrventil F1 mit Rückflussverhinderer", 2020, 60, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Absperrventil F4 mit Rückflussverhinderer", 2020, 70, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Absperrhahn", 2020, 80, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrhahn mit Rückflussverhinderer", 2020, 90, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Absperrkugelhahn", 2020, 100, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrkugelhahn mit Rückflussverhinderer", 2020, 110, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Absperrschieber", 2020, 120, -1, L"ifcFlowController", L"ifcValveType", L".ISOLATING."},
    {L"ARMATUR", L"Absperrschieber mit Rückflussverhinderer", 2020, 130, -1, L"ifcFlowController", L"ifcValveType",
     L".ISOLATING."},
    {L"ARMATUR", L"Regelventil", 2020, 140, -1, L"ifcFlowController", L"ifcValveType", L".REGULATING."},
    {L"ARMATUR", L"Rückschlagklappe", 2020, 150, -1, L"ifcFlowController", L"ifcDamperType", L".BACKDRAFTDAMPER."},
    {L"ARMATUR", L"Rückschlagventil", 2020, 160, -1, L"ifcFlowController", L"ifcDamperType", L".BACKDRAFTDAMPER."},
    {L"ARMATUR", L"3-Wege-Ventil", 2020, 170, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"4-Wege-Ventil", 2020, 180, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"3-Wege-Hahn", 2020, 190, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"4-Wege-Hahn", 2020, 200, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"Pumpe", 2020, 210, -1, L"ifcFlowMovingDevice", L"ifcPumpType", L".NOTDEFINED."},
    {L"ARMATUR", L"Doppelpumpe", 2020, 220, -1, L"ifcFlowMovingDevice", L"ifcPumpType", L".NOTDEFINED."},
    {L"ARMATUR", L"Schmutzfänger", 2020, 230, -1, L"ifcFlowController", L"ifcValveType", L".NOTDEFINED."},
    {L"ARMATUR", L"3-Wege-Mischer", 2020, 240, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"Durchgangsformventil", 2020, 250, -1, L"ifcFlowController", L"ifcValveType", L".NOTDEFINED."},
    {L"ARMATUR", L"4-Wege-Mischer", 2020, 260, -1, L"ifcFlowController", L"ifcValveType", L".MIXING."},
    {L"ARMATUR", L"Wärmezähler", 2020, 270, -1, L"ifcFlowController", L"ifcFlowMeterType", L".WATERMETER."},
    {L"BEFEST", L"SCHELLE", 2025, 10, -1, L"ifcDiscreteAccessory", L"ifcDiscreteAccessoryType", L""},
    {L"FITTING", L"", 2030, -1, -1, L"ifcFlowFitting", L"ifcPipeFittingType", L".NOTDEFINED."},
    {L"BTZUB", L"", 2040, -1, -1, L"", L"", L""},
    {L"BTSONST", L"", 100000, -1, -1, L"", L"", L""},
};

// Two indexes over the same rows. The key format of textsToCodes is that of textKey, and its
// values have the format of codeKey, which findCodesByTexts parses back into numbers.
struct TypeTable {
    std::map<std::wstring, std::wstring> codesToTexts;
    std::map<std::wstring, std::wstring> textsToCodes;
};

// Codes 2020, 10 and -1 give "2020;10;-1". Filling and lookup both go through here, so the format
// can't drift between them; findCodesByTexts scans with the same pattern.
std::wstring codeKey(int code1, int code2, int code3)
{
    return sformat(L"%i;%i;%i", code1, code2, code3);
}

// Empty texts keep their separators: "ARMATUR" with two empty texts gives "ARMATUR;;". The
// comparison is exact, including case and umlauts.
std::wstring textKey(const std::wstring& a, const std::wstring& b, const std::wstring& c)
{
    return a + L";" + b + L";" + c;
}

// Texts of a record, split at ';'.
std::vector<std::wstring> splitRecord(const std::wstring& record)
{
    std::vector<std::wstring> parts;
    std::wstring current;
    for (wchar_t c : record) {
        if (c == L';') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last text has no ';' after it, so it is added here. Empty fields are kept as empty
    // strings, which holds the positions steady; an empty record gives one empty text.
    parts.push_back(current);
    return parts;
}

// The static local is filled once, on the first call, and C++ makes that initialisation safe
// between threads. Callers may keep references into the table because it is const and lives until
// the program ends.
const TypeTable& buildTypeTable()
{
    static const TypeTable table = [] {
        TypeTable built;
        for (const TypeRow& row : kRows) {
            // Category key, product type, further text (empty in every row), IFC entity, IFC
            // type, predefined type, then the display text of the product type.
            const std::wstring record = std::wstring(row.categoryKey) + L";" + row.productType + L";;" +
                                        row.ifcEntity + L";" + row.ifcType + L";" + row.predefined + L";" +
                                        row.productType;
            // Assignment through [] means that a later row with the same codes would replace an
            // earlier one, so codes must stay unique in the row list. The same goes for the pair
            // of category and product type in the next map.
            built.codesToTexts[codeKey(row.code1, row.code2, row.code3)] = record;
            built.textsToCodes[textKey(row.categoryKey, row.productType, L"")] = codeKey(row.code1, row.code2, row.code3);
        }
        return built;
    }();
    return table;
}

// Lets callers pass null for a text they don't need.
void put(std::wstring* out, const std::wstring& value)
{
    if (out) *out = value;
}

// Fixed classification of one part class. The category and part name are translation keys, which
// getPartTypeTexts passes through nvkPipesTranslate.
struct PartClassRow {
    const wchar_t* className;
    const wchar_t* category;
    const wchar_t* partName;
    const wchar_t* ifcEntity;
    const wchar_t* ifcType;
    const wchar_t* predefined;
};

const PartClassRow kPartClasses[] = {
    {L"nvkDbRohr", L"Rohr", L"Rohrleitung", L"ifcFlowSegment", L"ifcPipeSegmentType", L".RIGIDSEGMENT."},
    {L"nvkDbFlexRohr", L"Rohr", L"FlexRohrleitung", L"ifcFlowSegment", L"ifcPipeSegmentType", L".FLEXIBLESEGMENT."},
    {L"nvkDbBogen", L"Fitting", L"Bogen", L"ifcFlowFitting", L"ifcPipeFittingType", L".BEND."},
    {L"nvkDbTStueck", L"Fitting", L"T-Stück", L"ifcFlowFitting", L"ifcPipeFittingType", L".JUNCTION."},
    {L"nvkDbUebergang", L"Fitting", L"Übergangsbauteil", L"ifcFlowFitting", L"ifcPipeFittingType", L".TRANSITION."},
    {L"nvkDbEndbauteil", L"Fitting", L"Endbauteil", L"ifcFlowFitting", L"ifcPipeFittingType", L".NOTDEFINED."},
    {L"nvkDbFlansch", L"Fitting", L"Flansch", L"ifcFlowFitting", L"ifcPipeFittingType", L".CONNECTOR."},
};

}  // namespace

void nvkSetNetComponentReader(nvkNetComponentReader reader) { g_netComponentReader = reader; }

bool findTypeByCodes(int code1, int code2, int code3, std::wstring* categoryKey, std::wstring* productType,
                     std::wstring* furtherText, std::wstring* ifcEntity, std::wstring* ifcType,
                     std::wstring* ifcPredefinedType)
{
    // The reference stays valid because the table is a static object.
    const auto& map = buildTypeTable().codesToTexts;
    auto it = map.find(codeKey(code1, code2, code3));
    if (it == map.end()) return false;
    const std::vector<std::wstring> parts = splitRecord(it->second);
    // Field positions follow the record put together in buildTypeTable. For 2020;10;-1, field 1 is
    // "Absperrventil F1", field 2 is empty and field 3 is "ifcFlowController". An index past the
    // end gives an empty text.
    auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::wstring(); };
    put(categoryKey, part(0));
    put(productType, part(1));
    put(furtherText, part(2));
    put(ifcEntity, part(3));
    put(ifcType, part(4));
    put(ifcPredefinedType, part(5));
    return true;
}

bool findCodesByTexts(const std::wstring& categoryKey, const std::wstring& productType,
                      const std::wstring& furtherText, int& code1, int& code2, int& code3)
{
    // Reset before the lookup, so a miss leaves -1 in all three and not the result of an earlier
    // try. getPartTypeCodes relies on this when it calls repeatedly.
    code1 = code2 = code3 = -1;
    const auto& map = buildTypeTable().textsToCodes;
    auto it = map.find(textKey(categoryKey, productType, furtherText));
    if (it == map.end()) return false;
    // The stored value comes from codeKey, for example "2020;10;-1", so all three numbers, the
    // negative one included, are read back.
    return std::swscanf(it->second.c_str(), L"%i;%i;%i", &code1, &code2, &code3) == 3;
}

bool nvkPipePartClassTexts(const std::wstring& className, std::wstring& categoryKey, std::wstring& partNameKey,
                           std::wstring& ifcEntity, std::wstring& ifcType, std::wstring& ifcPredefinedType)
{
    // Exact name match: a class derived from one of these doesn't inherit its row. On a miss the
    // outputs keep their old values.
    for (const PartClassRow& row : kPartClasses) {
        if (className == row.className) {
            categoryKey = row.category;
            partNameKey = row.partName;
            ifcEntity = row.ifcEntity;
            ifcType = row.ifcType;
            ifcPredefinedType = row.predefined;
            return true;
        }
    }
    return false;
}

bool nvkClassifyNetComponent(int groupType, int code1, int code2, int code3, std::wstring* trade,
                             std::wstring* category, std::wstring* partName, std::wstring* furtherText,
                             std::wstring* ifcEntity, std::wstring* ifcType, std::wstring* ifcPredefinedType)
{
    // The group type alone decides the trade and whether the component is classified. Any other
    // value returns before an output is written.
    if (groupType == 3) {
        put(trade, nvkPipesTranslate(L"Rohrleitungsbau"));
    } else if (groupType == 6) {
        put(trade, nvkPipesTranslate(L"Befestigungen"));
    } else {
        return false;
    }
    // The result is deliberately not part of the return value: with codes that have no row the
    // call still succeeds, the trade is set and the other texts stay as the caller passed them.
    // Callers should therefore start with empty strings. Unlike the trade, the texts found here
    // are handed out untranslated.
    findTypeByCodes(code1, code2, code3, category, partName, furtherText, ifcEntity, ifcType, ifcPredefinedType);
    return true;
}

bool getPartTypeTexts(const AcDbEntity* part, std::wstring* trade, std::wstring* category, std::wstring* partName,
                      std::wstring* furtherText, std::wstring* ifcEntity, std::wstring* ifcType,
                      std::wstring* ifcPredefinedType)
{
    if (!part) return false;
    AcRxClass* base = acrxFindClass(L"nvkDbPipeBaseObject");
    AcRxClass* cls = part->isA();
    // If the base class isn't registered, acrxFindClass gives null and the entity is treated as a
    // possible network component.
    if (base && cls && cls->isDerivedFrom(base)) {
        put(trade, nvkPipesTranslate(L"Rohrleitungsbau"));
        std::wstring categoryKey, partNameKey, entity, type, predefined;
        const bool known = nvkPipePartClassTexts(cls->name(), categoryKey, partNameKey, entity, type, predefined);
        const std::wstring className = cls->name();
        // Decides category, IFC entity and IFC type without the class table, so a derived class
        // that has no row still gets the fitting values.
        const bool isPipe = className == L"nvkDbRohr" || className == L"nvkDbFlexRohr";
        put(category, nvkPipesTranslate(isPipe ? L"Rohr" : L"Fitting"));
        // For a class without a row the part name, like the predefined type below, is left as the
        // caller passed it.
        if (known) put(partName, nvkPipesTranslate(partNameKey));
        put(furtherText, std::wstring());
        put(ifcEntity, isPipe ? L"ifcFlowSegment" : L"ifcFlowFitting");
        put(ifcType, isPipe ? L"ifcPipeSegmentType" : L"ifcPipeFittingType");
        if (known) put(ifcPredefinedType, predefined);
        return true;
    }
    // -1 matches the table's mark for a missing level, so a code the reader doesn't set counts as
    // not given.
    int groupType = 0, code1 = -1, code2 = -1, code3 = -1;
    if (g_netComponentReader && g_netComponentReader(part, groupType, code1, code2, code3)) {
        return nvkClassifyNetComponent(groupType, code1, code2, code3, trade, category, partName, furtherText,
                                       ifcEntity, ifcType, ifcPredefinedType);
    }
    return false;
}

bool getPartTypeCodes(const std::wstring& catalogueKind, const std::wstring& categoryKey,
                      const std::wstring& productType, const std::wstring& furtherText, int& groupType, int& code1,
                      int& code2, int& code3)
{
    if (catalogueKind == L"3D_PIPING") {
        groupType = 3;
    } else if (catalogueKind == L"3D_BEFESTIGUNG") {
        groupType = 6;
    } else {
        return false;
    }
    // Goes from exact to coarse and stops at the first hit: all texts, then without the further
    // text. The table's keys have an empty further text, so a non-empty one can match only from
    // the second try on.
    if (!findCodesByTexts(categoryKey, productType, furtherText, code1, code2, code3) &&
        !findCodesByTexts(categoryKey, productType, L"", code1, code2, code3)) {
        // Last resort is the category's own row: "ARMATUR" with an unlisted product gives 2020,
        // -1, -1. "BEFEST" has no such row, so an unlisted product there ends with -1 in all three
        // codes.
        findCodesByTexts(categoryKey, L"", L"", code1, code2, code3);
    }
    // True means that the catalogue kind was recognised, not that a row was found; callers tell
    // the latter from code1 being other than -1. The group type comes from the kind alone and
    // isn't checked against the category.
    return true;
}
