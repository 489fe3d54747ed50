// Layer-name parts read back as the dictionary codes of their records.
#include <gtest/gtest.h>

#include "FrameworkHelpers.h"
#include "nvkGewerkeManager.h"

namespace {

// A record's key and its layer code may differ: TWK is written into layer names as PWC. Reading a
// layer part therefore searches the records by layer code and returns the key, or an empty text
// when no record carries that code.
TEST(FrameworkHelpers, DecomposeLayerPartDKeyGivesTheRecordsDictionaryCode)
{
    nvkMedienManager* media = nvkMedienManager::instance();
    nvkGewerkeManager* trades = nvkGewerkeManager::instance();
    // Both managers are shared with the other tests, so their records are copied here and put back
    // at the end.
    const std::vector<nvkGewerkRecord> mediaBefore = media->getDict();
    const std::vector<nvkGewerkRecord> tradesBefore = trades->getDict();
    // The fields are key, layer code, description and media. SW has the same text for key and
    // code, while TWK and VL differ, so mixing up the two fields would show.
    media->setRecords({{L"TWK", L"PWC", L"Trinkwasser kalt", {}}, {L"VL", L"HVL", L"Heizung Vorlauf", {}},
                       {L"SW", L"SW", L"Schmutzwasser", {}}});
    trades->setRecords({{L"SAN", L"S", L"Sanitär", {}}});
    struct Case {
        const char* name;
        std::wstring layer;
        int part;
        std::wstring expected;
    } cases[] = {
        {"medium by its layer code", L"EG_A1_S_01_ROHRE_PWC", FrameworkHelpers::kMedium, L"TWK"},
        {"another medium", L"EG_A1_S_01_ROHRE_HVL", FrameworkHelpers::kMedium, L"VL"},
        {"layer code equal to the key", L"EG_A1_S_01_ROHRE_SW", FrameworkHelpers::kMedium, L"SW"},
        {"the key itself is no layer code", L"EG_A1_S_01_ROHRE_TWK", FrameworkHelpers::kMedium, L""},
        {"layer code of no record", L"EG_A1_S_01_ROHRE_XYZ", FrameworkHelpers::kMedium, L""},
        {"empty medium part", L"EG_A1_S_01_ROHRE_", FrameworkHelpers::kMedium, L""},
        {"not a scheme name", L"0", FrameworkHelpers::kMedium, L""},
        {"trade part", L"EG_A1_S_01_ROHRE_PWC", FrameworkHelpers::kTrade, L"SAN"},
        {"part without records", L"EG_A1_S_01_ROHRE_PWC", FrameworkHelpers::kComponent, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrameworkHelpers::DecomposeLayerPartDKey(c.layer, c.part), c.expected);
    }
    media->setRecords(mediaBefore);
    trades->setRecords(tradesBefore);
}

// The opposite direction, from key to layer code. Unlike the reading above, it never comes back
// empty here: a key without a record, or a part that has no records, is returned unchanged.
TEST(FrameworkHelpers, DKeyToLKeyGivesTheLayerCodeOrTheKeyItself)
{
    nvkMedienManager* media = nvkMedienManager::instance();
    const std::vector<nvkGewerkRecord> mediaBefore = media->getDict();
    media->setRecords({{L"TWK", L"PWC", L"Trinkwasser kalt", {}}, {L"VL", L"HVL", L"Heizung Vorlauf", {}}});
    struct Case {
        const char* name;
        std::wstring key;
        int part;
        std::wstring expected;
    } cases[] = {
        {"medium key to its layer code", L"TWK", FrameworkHelpers::kMedium, L"PWC"},
        {"another medium", L"VL", FrameworkHelpers::kMedium, L"HVL"},
        {"a key no record has", L"TWW", FrameworkHelpers::kMedium, L"TWW"},
        {"a layer code is no key", L"PWC", FrameworkHelpers::kMedium, L"PWC"},
        {"part without records", L"TWK", FrameworkHelpers::kComponent, L"TWK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrameworkHelpers::DKeyToLKey(c.key, c.part), c.expected);
    }
    media->setRecords(mediaBefore);
}

}  // namespace
