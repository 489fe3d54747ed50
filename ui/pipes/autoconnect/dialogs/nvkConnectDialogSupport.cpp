/*
 * Reads, checks and shows the values of the connection dialogs' controls. Typed distances pass
 * through typedDistance, which either gives a number in range or refuses the text, and
 * takeTypedDistance then updates the edit and its stored string together. DN entries are text, so
 * their number is recovered through digitsValue.
 */
#include "nvkConnectDialogSupport.h"

#include <algorithm>
#include <climits>

#include "CComboBox.h"
#include "CDialog.h"
#include "CDirPath.h"
#include "CnvkImageWnd.h"
#include "TubeplanDialogSupport.h"
#include "nvkAppPaths.h"
#include "nvkTubeplanLimits.h"
#include "sformat.h"
#include "nvkTubeplanModule.h"

namespace connectDialogs {

// Characters other than digits are skipped, not refused: "DN 15" gives 15, and a text without
// digits gives 0. Typed distances therefore need the stricter typedDistance.
int digitsValue(const std::wstring& text)
{
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') continue;
        value = value * 10 + (c - L'0');
        // Long digit strings would overflow: the value stops at the integer's limit.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(value);
}

std::optional<int> typedDistance(const std::wstring& text, int minimum, int highest)
{
    // The range starts at 0 and not at the minimum, so that a small value is raised, not refused:
    // with a minimum of 60, "45" becomes 60.
    nvkNumberRule rule{0.0, static_cast<double>(highest)};
    rule.integer = true;
    rule.unit = L"mm";
    double distance = 0.0;
    if (nvkCheckNumber(text, rule, distance) != nvkNumberCheck::kTaken) return std::nullopt;
    return std::max(static_cast<int>(distance), minimum);
}

bool takeTypedDistance(CDialog& dialog, int id, const wchar_t* field, int minimum, int highest, CString& stored)
{
    CString typed;
    dialog.GetDlgItemText(id, typed);
    const std::optional<int> distance = typedDistance(typed.GetString(), minimum, highest);
    if (!distance) {
        AfxMessageBox(sformat(nvkTubeplanText(L"Ungültiger Wert \"%ls\" für %ls: erlaubt sind ganze Zahlen von %d bis "
                                              L"%d mm. Der bisherige Wert bleibt.")
                                  .c_str(),
                              typed.GetString(), nvkTubeplanText(field).c_str(), minimum, highest)
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        dialog.SetDlgItemText(id, stored);
        return false;
    }
    // Edit and stored string get the same plain number, so " 80 mm " turns into "80" in both.
    stored = std::to_wstring(*distance).c_str();
    dialog.SetDlgItemText(id, stored);
    return true;
}

bool takeTypedDistances(CDialog& dialog, const std::vector<DistanceEdit>& edits)
{
    for (const DistanceEdit& edit : edits) {
        CWnd* control = dialog.GetDlgItem(edit.id);
        // A disabled edit belongs to an option that is off; its text is not checked and its stored
        // value stays.
        if (!control || !control->IsWindowEnabled()) continue;
        if (!takeTypedDistance(dialog, edit.id, edit.field, edit.minimum, edit.highest, *edit.stored)) {
            dialog.GotoDlgCtrl(control);
            return false;
        }
    }
    return true;
}

int selectedDn(const CComboBox& list)
{
    const int selection = list.GetCurSel();
    if (selection < 0) return 0;
    CString entry;
    list.GetLBText(selection, entry);
    return digitsValue(entry.GetString());
}

int fillDnList(CComboBox& list, const std::vector<int>& dns, int dn)
{
    list.ResetContent();
    const std::wstring unit = tubeplanDialogs::text(L"@Einheit für Nennweite@DN");
    for (int value : dns) list.AddString((unit + L" " + std::to_wstring(value)).c_str());
    // The third entry is the fallback. A shorter list takes its last entry, and an empty one ends
    // at -1, which selects nothing and makes the answer 0.
    int selection = 2;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetLBText(i, entry);
        // Entries are compared by their digits, so the translated unit must not contain any.
        if (digitsValue(entry.GetString()) == dn) selection = i;
    }
    if (selection >= list.GetCount()) selection = list.GetCount() - 1;
    list.SetCurSel(selection);
    return selectedDn(list);
}

void showPicture(CnvkImageWnd& picture, const std::wstring& relativePath)
{
    // Frame mode 0, alignment 8, stretch mode 0, erase mode 3.
    picture.setFrame(false);
    picture.setAlignment(8);
    picture.setStretch(false);
    picture.setEraseMode(3);
    picture.loadImage((CDirPath(getAppPathKind6()) ^ relativePath).str());
}

}  // namespace connectDialogs
