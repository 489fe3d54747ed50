#include <gtest/gtest.h>

#include <cwchar>

#include "CDialog.h"
#include "CNvkGridCtrl.h"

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
        wchar_t text[32];
        std::swprintf(text, 32, L"%d,%d", notify->column, notify->row);
        notify->text = new wchar_t[std::wcslen(text) + 1];
        std::wcscpy(notify->text, text);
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
