/*
 * Creates a control's state on first request, sends its notifications to its parent and compares
 * item texts. Notifications go out by SendMessage, so the parent has finished with the message
 * before the helper returns. textStartsWith, textEquals and sortedInsertIndex share compareNoCase,
 * so searching and sorting agree on which texts are equal.
 */
#include "ControlData.h"

#include <algorithm>
#include <cwctype>

ControlData& controlData(CWnd* control)
{
    auto* data = dynamic_cast<ControlData*>(control->windowData());
    if (!data) {
        // The raw pointer is taken before the move empties made; from then on the window owns the
        // object.
        auto made = std::make_unique<ControlData>();
        data = made.get();
        control->setWindowData(std::move(made));
    }
    return *data;
}

void notifyCommand(CWnd* control, UINT code)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(control->GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(control->m_hWnd));
}

LRESULT notifyParent(CWnd* control, NMHDR& header)
{
    CWnd* parent = control ? control->GetParent() : nullptr;
    if (!parent)
        return 0;
    header.hwndFrom = control->m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(control->GetDlgCtrlID());
    return parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

namespace {

int compareNoCase(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool textStartsWith(const CString& text, const wchar_t* prefix)
{
    const std::wstring p = prefix ? prefix : L"";
    if (p.size() > text.str().size())
        return false;
    return compareNoCase(text.str().substr(0, p.size()), p) == 0;
}

bool textEquals(const CString& text, const wchar_t* other)
{
    return compareNoCase(text.str(), other ? other : L"") == 0;
}

int sortedInsertIndex(const std::vector<ControlItem>& items, const CString& text)
{
    int i = 0;
    // Stopping at the first greater text puts equal ones in order of arrival: b into a, B, c gives
    // 2. The items must already be sorted.
    while (i < static_cast<int>(items.size()) && compareNoCase(items[static_cast<std::size_t>(i)].text.str(), text.str()) <= 0)
        ++i;
    return i;
}
