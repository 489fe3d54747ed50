// The choice of one text from a list: what OK and Cancel answer, and that the choice stays
// available after the module that first used it is unloaded.
#include <gtest/gtest.h>

#include "CDlgStringSelect.h"
#include "DialogAutomation.h"
#include "DialogTemplate.h"

namespace {

bool choose(const std::vector<std::wstring>& actions, CString& picked)
{
    nvkDialogs::clearActions();
    for (const std::wstring& action : actions) EXPECT_TRUE(nvkDialogs::queueAction(action));
    const bool chosen = CDlgStringSelect::ShowSelection({CString(L"Vorwand A3"), CString(L"Ecke A3")}, picked,
                                                        CString(L"Vorlage wählen"));
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
    return chosen;
}

}  // namespace

TEST(CDlgStringSelect, TheChoiceOutlivesTheModuleWhoseResourcesWereCurrentAtItsFirstUse)
{
    // A module's templates leave with the module; the choice belongs to the process.
    static int moduleMark = 0;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleMark);
    CString picked;
    {
        CMfcResourceScope resources(module);
        EXPECT_TRUE(choose({L"nvkDlgStringSelect click IDOK"}, picked));
    }
    mfcUnregisterDialogTemplates(module);
    EXPECT_TRUE(choose({L"nvkDlgStringSelect select 1001 1", L"nvkDlgStringSelect click IDOK"}, picked));
    EXPECT_EQ(picked.str(), L"Ecke A3");
}

TEST(CDlgStringSelect, OkAnswersThePickedTextAndCancelNothing)
{
    CString picked(L"vorher");
    EXPECT_FALSE(choose({L"nvkDlgStringSelect click IDCANCEL"}, picked));
    EXPECT_EQ(picked.str(), L"vorher");
    EXPECT_TRUE(choose({L"nvkDlgStringSelect select 1001 1", L"nvkDlgStringSelect click IDOK"}, picked));
    EXPECT_EQ(picked.str(), L"Ecke A3");
    EXPECT_FALSE(CDlgStringSelect::ShowSelection({}, picked, CString(L"leer"))) << "no list, no dialog";
}
