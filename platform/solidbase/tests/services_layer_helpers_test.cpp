// The layer scheme's helpers: layer parts, masks, the current context, plan types and layer
// components appended by modules, the six storey levels and the product edition switch.
#include <gtest/gtest.h>

#include "FrameworkHelpers.h"
#include "HmVersionIs.h"
#include "AcEdInput.h"
#include "acutWcMatch.h"
#include "nvkAnlagenManager.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkKomponentenManager.h"
#include "nvkPlanartenManager.h"

// Parts count from 0: storey, plant, trade, plan type, component, medium, so index 6 is already
// out of range. An empty part is still a valid answer, and only the return value tells it from a
// layer outside the scheme.
TEST(LayerHelpers, LayerPartsAndMasks)
{
    const struct {
        const char* name;
        const wchar_t* layer;
        int part;
        bool ok;
        const wchar_t* value;
    } cases[] = {
        {"plan type", L"EG_BAD_A_07_VWÄNDE_$OHNE$", 3, true, L"07"},
        {"plant", L"EG_BAD_A_07_VWÄNDE_$OHNE$", 1, true, L"BAD"},
        {"medium", L"EG_BAD_A_07_VWÄNDE_$OHNE$", 5, true, L"$OHNE$"},
        {"empty part", L"EG__A_07_VWÄNDE_$OHNE$", 1, true, L""},
        {"not of the scheme", L"INSTWAND", 3, false, L""},
        {"part out of range", L"EG_BAD_A_07_VWÄNDE_$OHNE$", 6, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content shows that the output is overwritten on failure too.
        std::wstring value = L"stale";
        EXPECT_EQ(FrameworkHelpers::DecomposeLayerPartDKey(c.layer, c.part, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    // The mask fixes trade and component and leaves the other parts open, but still asks for a
    // name built by the scheme.
    const std::wstring mask = FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE");
    EXPECT_EQ(acutWcMatch(L"EG_BAD_A_07_VWÄNDE_$OHNE$", mask.c_str()), RTNORM);
    EXPECT_NE(acutWcMatch(L"EG_BAD_S_07_VWÄNDE_$OHNE$", mask.c_str()), RTNORM) << "another trade";
    EXPECT_NE(acutWcMatch(L"EG_BAD_A_07_LWÄNDE_$OHNE$", mask.c_str()), RTNORM) << "another component";
    EXPECT_NE(acutWcMatch(L"INSTWAND", mask.c_str()), RTNORM);

    EXPECT_EQ(FrameworkHelpers::CheckLayerMask(L"P"), 1);
    FrameworkHelpers::setLayerMaskParts(L"GATKM");
    EXPECT_EQ(FrameworkHelpers::CheckLayerMask(L"p"), 0);
    // The setting is static, so the full set of letters, with P in it again, is put back.
    FrameworkHelpers::setLayerMaskParts(L"GATPKM");
}

// A selection made in one of the managers goes straight into the framework's current context, from
// which the layer of a component is composed.
TEST(LayerHelpers, CurrentSelectionsMakeTheLayerOfAComponent)
{
    nvkFrameworkManager* f = nvkFrameworkManager::instance();
    // Saved so that the shared context can be restored; the trade is also needed as it is, since
    // the test selects none and expects the current one in the layer name.
    const std::wstring storey = f->currentStorey(), plant = f->currentPlant(), trade = f->currentTrade(),
                       planType = f->currentPlanType();
    nvkGeschossManager::instance()->setActSelection(L"OG");
    nvkAnlagenManager::instance()->setActSelection(L"BAD");
    nvkPlanartenManager::instance()->setActSelection(L"03");
    EXPECT_EQ(FrameworkHelpers::GetLayerNameFor(L"@FORMAT", L""), L"OG_BAD_" + trade + L"_03_@FORMAT_$OHNE$");
    f->setCurrent(storey, plant, trade, planType);

    // The key has to be free beforehand, or finding it afterwards would not prove that
    // appendPlanart added it.
    EXPECT_EQ(nvkPlanartenManager::instance()->getAtDictkuerzel(L"42"), nullptr);
    EXPECT_TRUE(FrameworkHelpers::appendPlanart(L"Installationswand 42", L"42", L"42", 50.0, 25, 18, 18));
    ASSERT_NE(nvkPlanartenManager::instance()->getAtDictkuerzel(L"42"), nullptr);
    EXPECT_EQ(nvkPlanartenManager::instance()->getAtDictkuerzel(L"42")->bezeichnung(), L"Installationswand 42");
    EXPECT_FALSE(FrameworkHelpers::appendPlanart(L"x", L"4", L"4", 50.0, 25, 18, 18)) << "keys have two digits";

    FrameworkHelpers::appendKomponente(L"Vorwände", L"VWÄNDE", L"VWÄNDE", 120, 25);
    FrameworkHelpers::appendKomponente(L"Vorwände", L"VWÄNDE", L"VWÄNDE", 121, 25);
    const nvkKomponenteRecord* record = nvkKomponentenManager::instance()->getAtDictkuerzel(L"VWÄNDE");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->colorIndex, 121) << "a key appended again replaces its record";
    EXPECT_EQ(SolidbaseLayers::GetDisplayString(L"KOMPONENTE_BTZUBEHOER_LKRZ"), L"BTZUB");
}

// Without a storey the call returns false. With one, the first four levels hold the heights, and
// differences to level 0 give them above the raw floor: 70 - 0 and 2750 - 0.
TEST(LayerHelpers, SixStoreyLevelsAndTheEditionSwitch)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    std::array<double, 6> levels{};
    EXPECT_FALSE(storeys->getCurGeschossHoehenMM(levels));
    nvkGeschossRecord storey;
    storey.name = L"EG";
    storey.levels[0] = 0;
    storey.levels[1] = 70;
    storey.levels[2] = 2600;
    storey.levels[3] = 2750;
    storeys->addGeschoss(storey);
    storeys->setCurGeschoss(0);
    ASSERT_TRUE(storeys->getCurGeschossHoehenMM(levels));
    EXPECT_EQ(levels[1] - levels[0], 70);
    EXPECT_EQ(levels[3] - levels[0], 2750);
    storeys->clear();

    // The edition is a setting for the whole process, so it is kept and put back for the tests
    // that follow.
    const int before = hmVersion();
    setHmVersion(5);
    EXPECT_TRUE(HmVersionIs(5));
    setHmVersion(0);
    EXPECT_FALSE(HmVersionIs(5));
    setHmVersion(before);
}
