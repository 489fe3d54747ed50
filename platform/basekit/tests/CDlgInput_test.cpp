// Asking for one value: the dialog stays available after the module that first used it is
// unloaded (its template belongs to the process).
#include <gtest/gtest.h>

#include "CDlgInput.h"
#include "DialogAutomation.h"
#include "DialogTemplate.h"

namespace {

INT_PTR ask(const std::vector<std::wstring>& actions, CString& value)
{
    nvkDialogs::clearActions();
    for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(action));
    CDlgInput dialog(CString(L"Länge:"), CString(L"100"), CString(L"mm"));
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    value = dialog.m_value;
    return result;
}

}  // namespace

TEST(CDlgInput, TheQuestionOutlivesTheModuleWhoseResourcesWereCurrentAtItsFirstUse)
{
    static int moduleMark = 0;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleMark);
    CString value;
    {
        CMfcResourceScope resources(module);
        EXPECT_EQ(ask({L"nvkDlgInput click IDOK"}, value), IDOK);
    }
    mfcUnregisterDialogTemplates(module);
    EXPECT_EQ(ask({L"nvkDlgInput set 1002 250", L"nvkDlgInput click IDOK"}, value), IDOK);
    EXPECT_EQ(value.str(), L"250");
}
