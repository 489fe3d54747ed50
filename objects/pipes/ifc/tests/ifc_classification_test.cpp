#include <gtest/gtest.h>

#include <cwchar>

#include <memory>

#include "AcRxClass.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkDbMediumObject.h"
#include "nvkPipeClassification.h"
#include "nvkPipesModule.h"
#include "tubecore_test_support.h"

namespace {

// A part of one of the module's classes: an object whose runtime class is that class.
class PartOfClass : public nvkDbMediumObject {
public:
    // The class is looked up by name once, at construction, so the module's classes have to be
    // registered before a part is built.
    explicit PartOfClass(const wchar_t* name) : m_class(acrxFindClass(name)) {}
    AcRxClass* isA() const override { return m_class; }

private:
    AcRxClass* m_class;
};

// A network component with fixed group type and codes, answered through the reader.
class NetComponent : public nvkDbMediumObject {
public:
    int groupType = 3;
    // Category, product and further code; -1 stands for a level without a code. The default 2020,
    // 150, -1 is the row the test below expects to read as Rückschlagklappe.
    int codes[3] = {2020, 150, -1};
};

// Answers false for an entity of another type and leaves the four outputs as they were; the cast
// also yields null for a null entity.
bool readNetComponent(const AcDbEntity* entity, int& groupType, int& c1, int& c2, int& c3)
{
    auto* component = dynamic_cast<const NetComponent*>(entity);
    if (!component) return false;
    groupType = component->groupType;
    c1 = component->codes[0];
    c2 = component->codes[1];
    c3 = component->codes[2];
    return true;
}

}  // namespace

TEST(IfcClassification, PipePartsByClass)
{
    tubecoreInit();
    struct Case {
        const wchar_t* cls;
        std::wstring category;
        std::wstring entity;
        std::wstring type;
        std::wstring predefined;
    };
    const std::vector<Case> cases = {
        {L"nvkDbRohr", L"Rohr", L"ifcFlowSegment", L"ifcPipeSegmentType", L".RIGIDSEGMENT."},
        {L"nvkDbFlexRohr", L"Rohr", L"ifcFlowSegment", L"ifcPipeSegmentType", L".FLEXIBLESEGMENT."},
        {L"nvkDbBogen", L"Fitting", L"ifcFlowFitting", L"ifcPipeFittingType", L".BEND."},
        {L"nvkDbTStueck", L"Fitting", L"ifcFlowFitting", L"ifcPipeFittingType", L".JUNCTION."},
        {L"nvkDbUebergang", L"Fitting", L"ifcFlowFitting", L"ifcPipeFittingType", L".TRANSITION."},
        {L"nvkDbEndbauteil", L"Fitting", L"ifcFlowFitting", L"ifcPipeFittingType", L".NOTDEFINED."},
        {L"nvkDbFlansch", L"Fitting", L"ifcFlowFitting", L"ifcPipeFittingType", L".CONNECTOR."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls, c.cls + std::wcslen(c.cls)));
        PartOfClass part(c.cls);
        // The further text starts as "x", so the later check for an empty string proves that the
        // call cleared it.
        std::wstring trade, category, name, further = L"x", entity, type, predefined;
        ASSERT_TRUE(getPartTypeTexts(&part, &trade, &category, &name, &further, &entity, &type, &predefined));
        EXPECT_EQ(trade, nvkPipesTranslate(L"Rohrleitungsbau"));
        // Class-based categories are compared in translated form, while the code-based ones
        // further down are compared with the table's own text.
        EXPECT_EQ(category, nvkPipesTranslate(c.category));
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(further, L"");
        EXPECT_EQ(entity, c.entity);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(predefined, c.predefined);
    }
    // Null outputs are skipped.
    PartOfClass pipe(L"nvkDbRohr");
    EXPECT_TRUE(getPartTypeTexts(&pipe, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(IfcClassification, NetworkComponentsByTheirCodes)
{
    tubecoreInit();
    // The reader is held outside the test object, so it stays installed until it is replaced; the
    // last line of this test takes it out again.
    nvkSetNetComponentReader(&readNetComponent);
    NetComponent valve;
    std::wstring trade, category, name, further, entity, type, predefined;
    ASSERT_TRUE(getPartTypeTexts(&valve, &trade, &category, &name, &further, &entity, &type, &predefined));
    EXPECT_EQ(trade, nvkPipesTranslate(L"Rohrleitungsbau"));
    EXPECT_EQ(category, L"ARMATUR");
    EXPECT_EQ(name, L"Rückschlagklappe");
    EXPECT_EQ(type, L"ifcDamperType");
    EXPECT_EQ(predefined, L".BACKDRAFTDAMPER.");

    // Codes 2020, 999, -1 match no row, yet the call succeeds: the group type alone gives the
    // trade, and the category keeps its old text.
    NetComponent unknown;
    unknown.codes[1] = 999;
    std::wstring t2, c2 = L"keep";
    ASSERT_TRUE(getPartTypeTexts(&unknown, &t2, &c2, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(t2.empty());
    EXPECT_EQ(c2, L"keep");

    NetComponent fastening;
    fastening.groupType = 6;
    fastening.codes[0] = 2025;
    fastening.codes[1] = 10;
    std::wstring t3;
    ASSERT_TRUE(getPartTypeTexts(&fastening, &t3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(t3, nvkPipesTranslate(L"Befestigungen"));

    // Group type 4 is neither of the two used above (3 and 6), so the call answers false and
    // writes nothing.
    NetComponent other;
    other.groupType = 4;
    std::wstring t4 = L"keep";
    EXPECT_FALSE(getPartTypeTexts(&other, &t4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(t4, L"keep");
    nvkSetNetComponentReader(nullptr);
}

TEST(IfcClassification, CodesFromTextsFallBackStepByStep)
{
    struct Case {
        std::wstring kind;
        std::wstring category;
        std::wstring product;
        std::wstring further;
        int group;
        int c1, c2, c3;
    };
    // A text that matches nothing drops its own level and those below it. Pumpe with the further
    // text "unbekannt" still gives 2020, 210, -1; an unknown product gives 2020, -1, -1; an
    // unknown category gives -1 throughout, even though Pumpe exists under ARMATUR.
    const std::vector<Case> cases = {
        {L"3D_PIPING", L"ARMATUR", L"Pumpe", L"unbekannt", 3, 2020, 210, -1},
        {L"3D_PIPING", L"ARMATUR", L"Gibt es nicht", L"", 3, 2020, -1, -1},
        {L"3D_PIPING", L"NIRGENDS", L"Pumpe", L"", 3, -1, -1, -1},
        {L"3D_BEFESTIGUNG", L"BEFEST", L"SCHELLE", L"", 6, 2025, 10, -1},
        // Catalogue texts holding the key's separator, line breaks or quotes never spell another
        // row's key: they fall back like any text no row has.
        {L"3D_PIPING", L"ARMATUR;Pumpe", L"", L"", 3, -1, -1, -1},
        {L"3D_PIPING", L"ARMATUR", L"Pumpe;", L"", 3, 2020, -1, -1},
        {L"3D_PIPING", L"ARMATUR", L"Pumpe", L";", 3, 2020, 210, -1},
        {L"3D_PIPING", L"ARMATUR", L"Pumpe\r\n", L"", 3, 2020, -1, -1},
        {L"3D_PIPING", L"ARMATUR", L"\"Pumpe\"", L"", 3, 2020, -1, -1},
        {L"3D_PIPING", L"", L"", L"", 3, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category.begin(), c.category.end()));
        // No case expects 0, so an output the call failed to write shows up as a mismatch.
        int group = 0, c1 = 0, c2 = 0, c3 = 0;
        // Success here depends on the kind, not on a matching row: cases whose three codes are all
        // -1 must answer true as well.
        ASSERT_TRUE(getPartTypeCodes(c.kind, c.category, c.product, c.further, group, c1, c2, c3));
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(c1, c.c1);
        EXPECT_EQ(c2, c.c2);
        EXPECT_EQ(c3, c.c3);
    }
    // An unsupported kind is refused and the caller's values survive, which the otherwise unused 7
    // makes visible.
    int group = 7, c1 = 7, c2 = 7, c3 = 7;
    EXPECT_FALSE(getPartTypeCodes(L"3D_ELEKTRO", L"ARMATUR", L"Pumpe", L"", group, c1, c2, c3));
    EXPECT_EQ(group, 7);
    EXPECT_EQ(c1, 7);
}

TEST(IfcClassification, LookupsByCodesAndTexts)
{
    std::wstring category = L"keep";
    EXPECT_FALSE(findTypeByCodes(2020, 999, -1, &category, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(category, L"keep");
    std::wstring entity, predefined;
    // With -1 in the lower levels the category's own row is found, and the null outputs between
    // the wanted ones are skipped.
    ASSERT_TRUE(findTypeByCodes(2030, -1, -1, &category, nullptr, nullptr, &entity, nullptr, &predefined));
    EXPECT_EQ(category, L"FITTING");
    EXPECT_EQ(entity, L"ifcFlowFitting");
    EXPECT_EQ(predefined, L".NOTDEFINED.");
    int c1 = 0, c2 = 0, c3 = 0;
    // Unlike the failed lookup by codes above, a failed lookup by texts does write: the first code
    // goes from 0 to -1.
    EXPECT_FALSE(findCodesByTexts(L"X", L"", L"", c1, c2, c3));
    EXPECT_EQ(c1, -1);
    ASSERT_TRUE(findCodesByTexts(L"BTSONST", L"", L"", c1, c2, c3));
    EXPECT_EQ(c1, 100000);
}

TEST(IfcClassification, RegisteredWithTheClassificationRegistry)
{
    tubecoreInit();
    PartOfClass bend(L"nvkDbBogen");
    std::wstring predefined;
    // The registry has to give the same .BEND. as the direct call for this class, which shows that
    // the module's classification is reachable through it.
    ASSERT_TRUE(nvkBauteilKlassifizierung::getPartTypeTexts(&bend, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, &predefined));
    EXPECT_EQ(predefined, L".BEND.");
}
