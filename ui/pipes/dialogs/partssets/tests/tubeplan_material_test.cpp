// The parts-set and system-pressure dialog: the pressure list of the rigid set, the flexible
// group offering only sets with flexible pipes, what OK stores (a typed 12.5 bar is 12.5) and
// when it refuses.
#include <gtest/gtest.h>

#include "PipesRohrnetzMaterialDlg.h"
#include "TubeplanDialogSupport.h"
#include "tubeplan_dialog_test_support.h"

namespace {

using namespace dialogtest;

// The fixture for driving the dialog: each test runs it against the same three parts sets. "Werk
// Nord" has a rigid and a hose set, "Kupfer Süd" a single rigid one, so both a maker with a choice
// and a maker without one are covered.
class MaterialTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The ranges differ on purpose. The "Rohre" table ends at 16, the elbows at 40 and the
        // stages at 25, so a pressure list ending at 16 can only have taken its limit from the
        // pipes: 25 is dropped, and the lower bound 1 is added although it is no stage.
        m_steel = addSet(m_db, L"Stahl Nord", L"Werk Nord",
                         {{L"ROHR_ST", L"Rohre", 1, 16, {15, 20, 80}}, {L"BOGEN_3D", L"Boegen", 1, 40, {20, 80}}},
                         {6, 10, 12, 16, 25});
        // A hose table by its kind, as the pipe object module's tables tell it.
        m_hoses = addSet(m_db, L"Schlauch Nord", L"Werk Nord",
                         {{L"SCHLAUCH", L"Rohre", 1, 10, {16, 20}, L"Flexrohre rawData V1"}}, {6, 10});
        // The maker's only set, so choosing the maker is enough to choose the material.
        m_copper = addSet(m_db, L"Kupfer Süd", L"Kupfer Süd", {{L"CU", L"Rohre", 1, 16, {15, 22}}}, {6, 10, 16});
    }
    AcDbObjectId m_steel, m_hoses, m_copper;
};

TEST_F(MaterialTest, PressureListOfThePresetRigidSetAndOnlyFlexibleSetsInTheFlexibleGroup)
{
    PipesRohrnetzMaterialDlg dialog;
    double p = 6;
    AcDbObjectId none;
    dialog.setData(p, m_steel, p, none);
    // Created without DoModal, so the lists can be read while the window exists; DestroyWindow has
    // to come after the last look at a control.
    ASSERT_TRUE(dialog.Create(30045));
    // Stages between the rigid pipes' 1 and 16 bar; the bounds once each.
    EXPECT_EQ(itemsOf(dialog.m_pressures),
              (std::vector<std::wstring>{L"1.0 bar", L"6.0 bar", L"10.0 bar", L"12.0 bar", L"16.0 bar"}));
    EXPECT_EQ(dialog.rigidSet, m_steel);
    EXPECT_EQ(itemsOf(dialog.m_flexibleMakers), (std::vector<std::wstring>{L"Alle", L"Werk Nord"}));
    // "Alle": every maker's flexible sets, the placeholder chosen.
    EXPECT_EQ(itemsOf(dialog.m_flexibleMaterials), (std::vector<std::wstring>{L"- bitte wählen -", L"Schlauch Nord"}));
    // One flexible set is on offer, yet none is taken until the planner picks it.
    EXPECT_TRUE(dialog.flexibleSet.isNull());
    dialog.DestroyWindow();
}

TEST_F(MaterialTest, TypedDecimalPressureIsStoredAsTyped)
{
    // DoModal returns only when the dialog closes, so the whole operation is queued beforehand and
    // played in this order: maker, material, pressure, OK.
    nvkDialogs::queueAction(L"30045 select 3071 \"Werk Nord\"");
    nvkDialogs::queueAction(L"30045 select 3143 \"Stahl Nord\"");
    // 12.5 lies between the stages 12 and 16, so a dialog that snapped to a stage or cut the
    // decimals would fail here.
    nvkDialogs::queueAction(L"30045 set 3144 12.5 bar");
    nvkDialogs::queueAction(L"30045 click IDOK");
    PipesRohrnetzMaterialDlg dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.rigidSet, m_steel);
    EXPECT_EQ(dialog.pressure, 12.5);
    EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 12.5);
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"", 2), L"Stahl Nord");
}

TEST_F(MaterialTest, OkRefusesWithoutMaterialAndAbovePressureOfEveryStage)
{
    nvkDialogs::queueAction(L"30045 click IDOK");                  // nothing chosen
    nvkDialogs::queueAction(L"30045 select 3071 \"Kupfer Süd\"");  // the only set is taken
    // 40 is over the copper pipes' 16 but is a well-formed number, so the refusal comes from the
    // material's limit and not from reading the text.
    nvkDialogs::queueAction(L"30045 set 3144 40");
    nvkDialogs::queueAction(L"30045 click IDOK");                  // above 16 bar
    // Both OK clicks leave the dialog open; without this cancel DoModal would not return.
    nvkDialogs::queueAction(L"30045 click IDCANCEL");
    PipesRohrnetzMaterialDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto boxes = nvkMessageBoxes::records();
    // An assertion that stops the test, because the lines below index both records.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Sie haben noch keine gültigen Materialien selektiert.");
    EXPECT_EQ(boxes[0].caption, L"Bauteileigenschaften");
    EXPECT_EQ(boxes[1].text, L"Der eingegebene Wert für den Betriebsdruck ist zu hoch für das ausgewählte Material!");
    EXPECT_EQ(boxes[1].caption, L"Betriebsdruck");
    // The member follows the selection at once, even though the dialog ends with cancel; only the
    // drawing's variable has to stay untouched.
    EXPECT_EQ(dialog.rigidSet, m_copper);
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"?", 2), L"");
}

TEST_F(MaterialTest, OnlyAFlexibleSetChosenLeavesNoPressureStageAndOkReportsThePressureTooHigh)
{
    // The rigid placeholder stays chosen: no pressure list, the field shows "- ungültig -".
    nvkDialogs::queueAction(L"30045 select 3072 \"Schlauch Nord\"");
    nvkDialogs::queueAction(L"30045 click IDOK");
    nvkDialogs::queueAction(L"30045 click IDCANCEL");
    PipesRohrnetzMaterialDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.flexibleSet, m_hoses);
    const auto boxes = nvkMessageBoxes::records();
    // Exactly one box: a chosen flexible set is enough to get past the message about missing
    // materials, and the pressure check refuses afterwards. The hose set's own stages 6 and 10 do
    // not help.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Der eingegebene Wert für den Betriebsdruck ist zu hoch für das ausgewählte Material!");
    EXPECT_EQ(boxes[0].caption, L"Betriebsdruck");
}

TEST_F(MaterialTest, APressureOutOfRangeIsRefusedWithAMessageAndThePressureKept)
{
    // Negative, zero, no number, not-a-number, positive but far too small, and far too large. The
    // 200 sevens still fit a double (about 7.8e199), so it takes a range check and not an overflow
    // to refuse them.
    for (const std::wstring& typed : {std::wstring(L"-5"), std::wstring(L"0"), std::wstring(L"abc"), std::wstring(L"nan"),
                                      std::wstring(L"1e-300"), std::wstring(200, L'7')}) {
        SCOPED_TRACE(std::string(typed.begin(), typed.end()));
        // Set anew in each round, since OK stores the pressure again. 10 is within the steel
        // pipes' 1 to 16, so OK accepts it once the typed value is dropped.
        vars()->set(L"3DT_CURRENT_SYS_PN", 10.0, 2);
        // Records and queued actions outlive a dialog; cleared here so that the last box read
        // below belongs to this round.
        nvkMessageBoxes::clearRecords();
        nvkDialogs::clearActions();
        nvkDialogs::queueAction(L"30045 select 3071 \"Werk Nord\"");
        nvkDialogs::queueAction(L"30045 select 3143 \"Stahl Nord\"");
        nvkDialogs::queueAction(L"30045 set 3144 " + typed);
        nvkDialogs::queueAction(L"30045 key 3144 TAB");  // leaving the field refuses the value
        nvkDialogs::queueAction(L"30045 click IDOK");    // OK takes the pressure kept
        PipesRohrnetzMaterialDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const auto boxes = nvkMessageBoxes::records();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().text.find(L"Der Wert bleibt unverändert."), std::wstring::npos) << boxes.back().text;
        EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_SYS_PN", 0, 2), 10.0);
    }
}

TEST_F(MaterialTest, CurrentDrawingPressureOfOneBarOrMoreReplacesTheListChoice)
{
    // Below one bar, so the drawing's value is passed over and the dialog comes up with 6.
    vars()->set(L"3DT_CURRENT_SYS_PN", 0.5, 2);
    PipesRohrnetzMaterialDlg dialog;
    double p = 6;
    AcDbObjectId none;
    dialog.setData(p, m_steel, p, none);
    ASSERT_TRUE(dialog.Create(30045));
    EXPECT_EQ(dialog.pressure, 6.0);
    // The field's text is kept for comparison with the third dialog, which spares the test from
    // spelling out the display format.
    CString listChoice;
    dialog.m_pressures.GetWindowText(listChoice);
    dialog.DestroyWindow();
    vars()->set(L"3DT_CURRENT_SYS_PN", 25.0, 2);
    PipesRohrnetzMaterialDlg second;
    second.setData(p, m_steel, p, none);
    ASSERT_TRUE(second.Create(30045));
    // 25 is above the steel pipes' 16 and still shown: the drawing's value is not held against the
    // material's limit when the dialog opens.
    EXPECT_EQ(second.pressure, 25.0);
    second.DestroyWindow();
    // One no planner could have typed (a damaged drawing) is not shown: the list's choice stays.
    vars()->set(L"3DT_CURRENT_SYS_PN", 1e300, 2);
    PipesRohrnetzMaterialDlg third;
    third.setData(p, m_steel, p, none);
    ASSERT_TRUE(third.Create(30045));
    EXPECT_EQ(third.pressure, 6.0);
    CString field;
    third.m_pressures.GetWindowText(field);
    EXPECT_EQ(field.str(), listChoice.str());
    third.DestroyWindow();
}

}  // namespace
