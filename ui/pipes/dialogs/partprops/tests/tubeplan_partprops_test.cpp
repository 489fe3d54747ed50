// The part-properties dialog run as its callers run it: what OK writes (only the remembered
// dimensions that were set, the last used table), the pane-open flags kept on OK and not on
// Cancel, the panes of each part kind, the part exchange and a refused OK.
#include <gtest/gtest.h>

#include "CRollDlgButton.h"
#include "HostInput.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPartPropertiesRunner.h"
#include "nvkPipePropExpDlg.h"
#include "tubeplan_dialog_test_support.h"

namespace {

using namespace dialogtest;

// Adds a table whose rows are given as lists of keys: {80, 80, 50} fills dimensions 1, 2 and 3,
// counted from 1. Row ids are appended in the order of the input, so a caller can address a row by
// its place. Rows and table belong to the drawing once added and are closed here so that the
// dialog can open them.
AcDbObjectId addLeveledTable(AcDbObjectId setId, const std::wstring& id, const std::wstring& group, int levels,
                             const std::vector<std::vector<double>>& rows, std::vector<AcDbObjectId>* rowIds = nullptr)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
    auto* table = new nvkPartsDataDict();
    table->setStrId(id);
    table->setStrGroup1(group);
    table->setPressureRange(1, 16);
    table->setComboSelText(id);
    table->setLeveldataCount(levels);
    for (int k = 1; k <= 3; ++k) table->setLevelFormat(k, L"DN %.0f");
    AcDbObjectId tableId;
    set->addDataDict(table, tableId);
    for (const auto& keys : rows) {
        auto* row = new nvkPartsDataDictRecord();
        for (std::size_t i = 0; i < keys.size(); ++i) row->setDimValue(static_cast<int>(i) + 1, keys[i]);
        AcDbObjectId rowId;
        table->appendRecord(row, rowId);
        if (rowIds) rowIds->push_back(rowId);
        row->close();
    }
    table->close();
    return tableId;
}

class PartPropsTest : public DialogTest {
protected:
    // The pane-open flags are static and outlive each dialog, so they are set to a known start
    // here and put back in TearDown. Of the pipe rows, m_pipeRows[0] is DN 50 and m_pipeRows[1] is
    // DN 80.
    void SetUp() override
    {
        DialogTest::SetUp();
        HostInput::instance().clear();
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        m_set = addSet(m_db, L"Stahl Nord", L"Werk Nord", {}, {6, 10, 16});
        m_pipes = addLeveledTable(m_set, L"ROHR", L"Rohre", 1, {{50}, {80}}, &m_pipeRows);
        m_tees = addLeveledTable(m_set, L"T_ST", L"TStuecke", 3, {{80, 80, 50}, {80, 80, 80}});
        addLeveledTable(m_set, L"FL", L"Flansche", 1, {{80}});
        m_iso = nvkIsoManager::createNewIsoDictRec(L"MW");
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        DialogTest::TearDown();
    }
    // Starts the dialog for a part that is not in the drawing yet, with pressure 10 and the
    // fixture's set and insulation. A null table id is allowed and leaves the table open.
    void newPart(nvkPipePropExpDlg& dialog, const wchar_t* group, AcDbObjectId table, double dimension = 80)
    {
        dialog.initFromSettings(group, dimension, 10, table, m_set, 1, m_iso, L"", 4);
    }
    // Copies the four flags into a vector, so one comparison covers them all and a failure prints
    // every value.
    std::vector<int> flags() const
    {
        const int* f = nvkPipePropExpDlg::paneStates();
        return {f[0], f[1], f[2], f[3]};
    }
    AcDbObjectId m_set, m_pipes, m_tees, m_iso;
    std::vector<AcDbObjectId> m_pipeRows;
};

TEST_F(PartPropsTest, OkWritesOnlyTheRememberedDimensionsThatWereSet)
{
    {
        // An existing pipe confirmed without a change: no remembered dimension is written.
        nvkPipePropExpDlg dialog;
        dialog.setupForRohr(40);
        dialog.initFromPart(m_pipeRows[1], 10, m_iso, L"", 4);
        EXPECT_EQ(dialog.record().dataDictName, L"Rohre");
        EXPECT_EQ(dialog.record().partsSetId, m_set);
        nvkDialogs::queueAction(L"27260 click IDOK");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.record().catalogueRecordId, m_pipeRows[1]);
        // The fallback -5 differs from the expected DBL_MAX, so a missing variable could not pass
        // this check. DBL_MAX is the mark for a dimension that was not set.
        EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_L1_DATA", -5, 2), DBL_MAX);
        EXPECT_FALSE(vars()->exists(L"3DT_CURRENT_L3_DATA_Rohre", 2));
    }
    {
        // A new tee: its branch size chosen, remembered per part group and read by the next tee.
        nvkPipePropExpDlg dialog;
        dialog.setupForTStueck(0, 0, 0, 0);
        newPart(dialog, L"TStuecke", m_tees);
        // The list is addressed through its pane 27263, the OK button through the dialog 27260.
        // "DN 50" is the third key of the row 80 / 80 / 50, so only the level 3 variable may be
        // written and level 2 must not come into being.
        nvkDialogs::queueAction(L"27263 select 3030 \"DN 50\"");
        nvkDialogs::queueAction(L"27260 click IDOK");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(vars()->getDouble(L"3DT_CURRENT_L3_DATA_TStuecke", 0, 2), 50);
        EXPECT_FALSE(vars()->exists(L"3DT_CURRENT_L2_DATA_TStuecke", 2));
        AcDbObjectPointer<nvkPartsSet> set(m_set, AcDb::kForRead);
        EXPECT_EQ(set->getLruDictFor(L"TStuecke"), m_tees);
    }
    // This dialog is never shown: initialising it is enough to read the remembered size.
    // rememberedLevels counts from 0, so index 2 is level 3 with its 50, and index 1 is the level
    // 2 that was not set.
    nvkPipePropExpDlg next;
    next.setupForTStueck(0, 0, 0, 0);
    newPart(next, L"TStuecke", m_tees);
    EXPECT_EQ(next.record().rememberedLevels[2], 50);
    EXPECT_EQ(next.record().rememberedLevels[1], DBL_MAX);
    EXPECT_EQ(next.record().portCount, 3);
    EXPECT_EQ(next.record().insulatedPortCount, 3);
    // The remembered nominal size keeps its own range after the dialog named it: a planner types
    // no nominal size above 5000.
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(NORVAKVARS::getRange(L"3DT_CURRENT_L1_DATA", minimum, maximum));
    EXPECT_EQ(maximum, 5000);
}

// The one runner every caller shows the dialog through: OK and Cancel as the planner ends it,
// the panes the request opens, and nothing shown for a group the dialog has no set-up for.
TEST_F(PartPropsTest, TheRunnerShowsTheDialogForTheRequestsGroup)
{
    struct Case {
        const char* name;
        const wchar_t* group;
        const wchar_t* end;  // the button the planner ends with; null: nothing is shown
        bool ok;
    } cases[] = {
        {"a pipe, OK", L"Rohre", L"IDOK", true},
        {"a pipe, Cancel", L"Rohre", L"IDCANCEL", false},
        {"a group without a set-up", L"Kabeltrassen", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkPartPropertiesDialogRequest request;
        request.group = c.group;
        request.dn = 80;
        request.pressure = 10;
        request.tableId = m_pipes;
        request.partsSetId = m_set;
        request.isoRecord = m_iso;
        request.bezug = 4;
        request.setPanes = true;
        request.paneOpen[1] = request.paneOpen[2] = true;
        // Starts each case from 1, 1, 0, 0, which differs from the request's 0, 1, 1, 0 in the
        // first and third flag. The check below can thus tell whether the request's panes were
        // applied.
        nvkPipePropExpDlg::setPaneStates(1, 1, 0, 0);
        // Without a button nothing is queued, because an action for a dialog that never opens
        // would stay waiting and could be run by a later one.
        if (c.end) nvkDialogs::queueAction(std::wstring(L"27260 click ") + c.end);
        nvkPipePropRecord chosen;
        EXPECT_EQ(nvkShowPartPropertiesDialog(request, chosen), c.ok);
        if (c.ok) EXPECT_EQ(chosen.dataDictId, m_pipes);
        // Shown: the request's panes were opened (Cancel keeps them); not shown: untouched.
        const std::vector<int> expected = c.end ? std::vector<int>{0, 1, 1, 0} : std::vector<int>{1, 1, 0, 0};
        EXPECT_EQ(flags(), expected);
    }
}

TEST_F(PartPropsTest, PaneOpenFlagsFollowOkAndNotCancel)
{
    nvkPipePropExpDlg::setPaneStates(1, 1, 1, 0);
    struct Case {
        const wchar_t* end;
        std::vector<int> after;
    };
    // Cancel must come first. The flags are set once before the loop, and OK changes them to 1, 1,
    // 0, 0; a Cancel case after it would start with the pane closed, and the click on 3024 would
    // open it instead.
    for (const Case& c : {Case{L"IDCANCEL", {1, 1, 1, 0}}, Case{L"IDOK", {1, 1, 0, 0}}}) {
        nvkPipePropExpDlg dialog;
        dialog.setupForRohr(0);
        newPart(dialog, L"Rohre", m_pipes);
        nvkDialogs::queueAction(L"27260 click 3024");  // closes the insulation pane
        nvkDialogs::queueAction(std::wstring(L"27260 click ") + c.end);
        dialog.DoModal();
        EXPECT_EQ(flags(), c.after) << std::string(c.end, c.end + std::wcslen(c.end));
        EXPECT_EQ(nvkMessageBoxes::records().size(), 0u);
    }
}

TEST_F(PartPropsTest, PanesOfThePartKindAndTheExchangeButtonForNewPartsOnly)
{
    struct Case {
        const char* name;
        bool flange;
        int mode;
        bool insulationHeader;
        bool referenceHeader;
        bool exchange;
    };
    for (const Case& c : {Case{"new pipe", false, 1, true, true, true}, Case{"existing pipe", false, 0, true, true, false},
                          Case{"new flange", true, 1, false, false, true}}) {
        nvkPipePropExpDlg dialog;
        if (c.flange)
            dialog.setupForFlansch(0, 16);
        else
            dialog.setupForRohr(0);
        // Mode 0 stands for a part already in the drawing and is started from its catalogue row.
        // The others start from settings, and only those may offer the exchange button, control 3.
        if (c.mode == 0)
            dialog.initFromPart(m_pipeRows[0], 10, m_iso, L"", 4);
        else
            newPart(dialog, c.flange ? L"Flansche" : L"Rohre", AcDbObjectId());
        // Created without DoModal, so the headers and buttons can be examined while the dialog is
        // open and no scripted button has to end it.
        ASSERT_TRUE(dialog.Create(27260));
        // Tests the control's own style bit. IsWindowVisible would also depend on the parent
        // windows being shown.
        auto shown = [](CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; };
        EXPECT_EQ(shown(dialog.m_headers[2]), c.insulationHeader) << c.name;
        EXPECT_EQ(shown(dialog.m_headers[3]), c.referenceHeader) << c.name;
        EXPECT_EQ(shown(*dialog.GetDlgItem(3)), c.exchange) << c.name;
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(std::wstring(caption.GetString()),
                  std::wstring(L"Bauteileigenschaften ") + (c.flange ? L"Flansch" : L"Rohrleitung"));
        dialog.DestroyWindow();
    }
}

TEST_F(PartPropsTest, ExchangeEndsWithCancelAndTheChosenKindNothingChosenStaysOpen)
{
    nvkPipePropExpDlg dialog;
    dialog.setupForRohr(0);
    newPart(dialog, L"Rohre", m_pipes);
    // The two answers are used in order by the two clicks on button 3. Enter chooses nothing and
    // leaves the dialog open; "Flansch" ends it. No OK or Cancel is queued, so the IDCANCEL result
    // comes from the exchange, and exchangeCommand tells the caller what to start next.
    HostInput::instance().pushEnter();
    HostInput::instance().push(L"Flansch");
    nvkDialogs::queueAction(L"27260 click 3");
    nvkDialogs::queueAction(L"27260 click 3");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.record().exchangeCommand, L"FLANSCH");
}

TEST_F(PartPropsTest, OkWithoutMaterialStaysOpenWithTheMaterialPanesMessage)
{
    addSet(m_db, L"Kupfer", L"Kupfer Süd", {{L"CU", L"Rohre", 1, 16, {15}}}, {6, 10});
    nvkPipePropExpDlg dialog;
    dialog.setupForRohr(0);
    dialog.initFromSettings(L"Rohre", 80, 10, AcDbObjectId(), AcDbObjectId(), 0, m_iso, L"", 4);
    // The refused OK leaves the dialog running, so a Cancel has to follow or the modal loop would
    // not end. The IDCANCEL result together with exactly one message shows that OK did not close
    // it.
    nvkDialogs::queueAction(L"27260 click IDOK");
    nvkDialogs::queueAction(L"27260 click IDCANCEL");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Sie haben noch kein gültiges Material angegeben.");
    EXPECT_EQ(boxes[0].caption, L"Bauteileigenschaften");
    EXPECT_EQ(vars()->getString(L"3DT_CURRENT_PARTS_SET", L"?", 5), L"");
}

}  // namespace
