#include "nvkConnectDialogSupport.h"

#include <climits>
#include <cmath>

#include "CComboBox.h"
#include "CDirPath.h"
#include "CnvkImageWnd.h"
#include "TubeplanDialogSupport.h"
#include "nvkAppPaths.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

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

bool acceptDistance(const std::wstring& text, int minimum, int& value, std::wstring* message)
{
    double typed = 0.0;
    if (!nvkParseWithinLimit(nvkLimit::kDistance, text, typed, message)) return false;
    if (typed != std::floor(typed) || typed < minimum) {
        if (message)
            *message = sformat(L"%ls \u201e%ls\u201c: %ls %d mm. %ls",
                               nvkTubeplanText(L"Ungültiger Wert").c_str(), text.c_str(),
                               nvkTubeplanText(L"erlaubt sind ganze Millimeter ab").c_str(), minimum,
                               nvkTubeplanText(L"Der Wert bleibt unverändert.").c_str());
        return false;
    }
    value = static_cast<int>(typed);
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
