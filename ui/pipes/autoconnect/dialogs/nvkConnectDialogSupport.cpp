#include "nvkConnectDialogSupport.h"

#include <algorithm>
#include <climits>

#include "CComboBox.h"
#include "CDirPath.h"
#include "CnvkImageWnd.h"
#include "TubeplanDialogSupport.h"
#include "nvkAppPaths.h"
#include "nvkTubeplanModule.h"

namespace connectDialogs {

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

std::wstring normalisedDistance(const std::wstring& text, int minimum)
{
    return std::to_wstring(std::max(digitsValue(text), minimum));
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
    int selection = 2;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetLBText(i, entry);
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
