#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CDialog.h"
#include "CNvkGridCtrl.h"
#include "sformat.h"

namespace {

// A parent that answers cell texts "c,r", leaves column 2 unhandled and marks the cells
// below the diagonal.
class GridParent : public CWnd {
public:
    CNvkGridCtrl grid;
    int asked = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnCellText(NMHDR* header, LRESULT* result)
    {
        auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        ++asked;
        if (notify->column == 2) return;
        if (notify->column < notify->row) grid.MarkCell(notify->column, notify->row, 1);
        std::wstring text = sformat(L"%d,%d", notify->column, notify->row);
        notify->text = new wchar_t[text.size() + 1];
        std::wcscpy(notify->text, text.c_str());
        notify->handled = 1;
        *result = 0;
    }
};

BEGIN_MESSAGE_MAP(GridParent, CWnd)
ON_NOTIFY(NVKGRID_GETCELLTEXT, 77, OnCellText)
END_MESSAGE_MAP()

}  // namespace

TEST(CNvkGridCtrl, CellTextsComeFromTheParent)
{
    GridParent parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    ASSERT_TRUE(parent.grid.Create(RECT{0, 0, 400, 300}, &parent, 77));
    for (int c = 0; c < 3; ++c) parent.grid.InsertColumn(L"C", 40);
    parent.grid.SetRowCount(3);
    parent.grid.SetRowTitle(1, L"ø 8");
    parent.grid.RedrawAllCells();
    EXPECT_EQ(parent.asked, 9);
    EXPECT_EQ(parent.grid.GetCellText(1, 0).str(), L"1,0");
    EXPECT_EQ(parent.grid.GetCellText(2, 1).str(), L"");      // not handled
    EXPECT_EQ(parent.grid.GetCellText(5, 5).str(), L"");      // outside
    EXPECT_TRUE(parent.grid.IsCellMarked(0, 1));
    EXPECT_FALSE(parent.grid.IsCellMarked(1, 0));
    EXPECT_EQ(parent.grid.GetRowTitle(1).str(), L"ø 8");

    // A column added later keeps the cells already shown.
    parent.grid.InsertColumn(L"D", 40);
    EXPECT_EQ(parent.grid.GetCellText(1, 2).str(), L"1,2");
    parent.grid.Clear();
    EXPECT_EQ(parent.grid.GetColumnCount(), 0);
    EXPECT_EQ(parent.grid.GetRowCount(), 0);
    parent.DestroyWindow();
}

namespace {

// A parent that keeps one whole number and one choice per line ("a|a|b"), accepts appended
// and deleted lines and counts cell actions.
class EditingParent : public CWnd {
public:
    CNvkGridCtrl grid;
    std::vector<std::pair<int, std::wstring>> lines{{5, L"a"}, {7, L"b"}};
    std::vector<std::pair<int, int>> actions;
    int lastEdited = -1;

protected:
    DECLARE_MESSAGE_MAP()
    static void answer(NVKGRID_NOTIFY* notify, const std::wstring& text)
    {
        notify->text = new wchar_t[text.size() + 1];
        std::wcscpy(notify->text, text.c_str());
        notify->handled = 1;
    }
    void OnCellText(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        if (n->row >= static_cast<int>(lines.size())) return;
        const auto& line = lines[static_cast<std::size_t>(n->row)];
        answer(n, n->column == 0 ? std::to_wstring(line.first) : n->column == 1 ? line.second + L"|a|b" : L"act");
    }
    void OnEdited(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        auto& line = lines[static_cast<std::size_t>(n->row)];
        if (n->column == 0) line.first = n->intValue;
        if (n->column == 1) line.second = n->text;
        lastEdited = n->column;
        n->handled = 1;
    }
    void OnAppended(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        if (n->row > static_cast<int>(lines.size())) return;
        lines.emplace_back(0, L"a");
        n->handled = 1;
    }
    void OnDeleted(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        lines.erase(lines.begin() + n->row);
        n->handled = 1;
    }
    void OnAction(NMHDR* header, LRESULT*)
    {
        auto* n = reinterpret_cast<NVKGRID_NOTIFY*>(header);
        actions.emplace_back(n->column, n->row);
        n->handled = 1;
    }
};

BEGIN_MESSAGE_MAP(EditingParent, CWnd)
ON_NOTIFY(NVKGRID_GETCELLTEXT, 78, OnCellText)
ON_NOTIFY(NVKGRID_CELLEDITED, 78, OnEdited)
ON_NOTIFY(NVKGRID_LINEAPPENDED, 78, OnAppended)
ON_NOTIFY(NVKGRID_LINEDELETED, 78, OnDeleted)
ON_NOTIFY(NVKGRID_CELLACTION, 78, OnAction)
END_MESSAGE_MAP()

void keys(CWnd& grid, std::initializer_list<UINT> codes)
{
    for (UINT code : codes) grid.SendMessage(WM_KEYDOWN, code, 1);
}

void typeInto(CWnd& grid, const wchar_t* text)
{
    for (const wchar_t* c = text; *c; ++c) grid.SendMessage(WM_CHAR, static_cast<WPARAM>(*c), 1);
}

}  // namespace

TEST(CNvkGridCtrl, UserEditsReachTheParentByKindAndLinesFollowItsAnswers)
{
    EditingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    ASSERT_TRUE(parent.grid.Create(RECT{0, 0, 400, 300}, &parent, 78));
    CNvkGridCtrl& grid = parent.grid;
    grid.InsertColumn(L"n", 40);
    grid.InsertColumn(L"choice", 40);
    grid.InsertColumn(L"act", 40);
    grid.SetColumnKind(0, CNvkGridCtrl::kColumnInt);
    grid.SetColumnKind(1, CNvkGridCtrl::kColumnChoice);
    grid.SetColumnKind(2, CNvkGridCtrl::kColumnAction);
    grid.SetOptions(0, 0, 0);
    grid.SetRowCount(2);
    grid.RedrawAllCells();
    EXPECT_EQ(grid.GetCellValue(1, 1).str(), L"b");
    EXPECT_EQ(grid.GetCellChoices(1, 1).size(), 2u);

    // Values by kind: whole numbers only in column 0, offered choices only in column 1,
    // nothing typed into an action column.
    struct Case {
        int column;
        const wchar_t* value;
        bool taken;
    } cases[] = {{0, L"-40", true}, {0, L"4.5", false}, {0, L"", false}, {0, L"12x", false},
                 {1, L"a", true},    {1, L"c", false},   {2, L"1", false}};
    for (const Case& c : cases) {
        parent.lastEdited = -1;
        EXPECT_EQ(grid.EditCell(c.column, 1, c.value), c.taken) << c.column << " " << c.value;
        EXPECT_EQ(parent.lastEdited, c.taken ? c.column : -1);
    }
    EXPECT_EQ(parent.lines[1], std::make_pair(-40, std::wstring(L"a")));
    EXPECT_EQ(grid.GetCellText(0, 1).str(), L"-40") << "the edited cell is asked again";

    // The same by keys: move to row 0, type 123, RETURN; RETURN on column 2 is its action.
    keys(grid, {0x26});  // up
    typeInto(grid, L"123");
    keys(grid, {0x0D});
    EXPECT_EQ(parent.lines[0].first, 123);
    keys(grid, {0x27, 0x27, 0x0D, 0x71});  // right, right, RETURN, F2
    EXPECT_EQ(parent.actions, (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}}));

    // INSERT appends a line (the parent accepts), DELETE removes the current one.
    keys(grid, {0x2D});
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCellText(0, 2).str(), L"0");
    keys(grid, {0x2E});  // current row 0
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0).str(), L"-40");

    // The plain look takes no edits, lines or actions.
    grid.SetOptions();
    EXPECT_FALSE(grid.EditCell(0, 0, L"1"));
    EXPECT_FALSE(grid.AppendLine());
    EXPECT_FALSE(grid.DeleteLine(0));
    EXPECT_FALSE(grid.InvokeCellAction(2, 0));
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST(CNvkGridCtrl, RowsKeepTheirOwnHeight)
{
    CNvkGridCtrl grid;
    grid.InsertColumn(L"a", 40);
    grid.SetRowCount(3);
    grid.SetRowHeightLines(1, 2);
    EXPECT_EQ(grid.rowHeightLines(0), 1);
    EXPECT_EQ(grid.rowHeightLines(1), 2);
    grid.SetRowHeightLines(1, 7);
    EXPECT_EQ(grid.rowHeightLines(1), 2) << "at most two lines";
}
