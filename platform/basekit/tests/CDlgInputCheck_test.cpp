/*
 * Drives a modal input dialog with queued actions in place of a user, then checks its result,
 * number and check state. The cases share one action queue, so it is emptied before each case and
 * again at the end.
 */
#include <gtest/gtest.h>

#include "CDlgInputCheck.h"
#include "DialogAutomation.h"

TEST(CDlgInputCheck, OkKeepsTheAnswerCancelTheGivenValues)
{
    struct Case {
        const char* name;
        const wchar_t* actions[3];
        INT_PTR result;
        double value;
        BOOL checked;
    };
    const Case cases[] = {
        {"typed value and cleared box", {L"DlgInputCheck set 1002 250", L"DlgInputCheck check 1005 0",
                                         L"DlgInputCheck click IDOK"}, IDOK, 250, FALSE},
        {"cancel keeps the given values", {L"DlgInputCheck set 1002 250", L"DlgInputCheck click IDCANCEL", nullptr},
         IDCANCEL, 40, TRUE},
        {"no answers: cancelled", {nullptr}, IDCANCEL, 40, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDialogs::clearActions();
        // Slots without an action are null and skipped; the last case therefore queues nothing and
        // expects DoModal to answer IDCANCEL with 40 and TRUE kept.
        for (const wchar_t* action : c.actions) {
            if (action) ASSERT_TRUE(nvkDialogs::queueAction(action));
        }
        CDlgInputCheck dialog(L"Abstandsangabe", L"mm", L"0", L"Geben Sie den gewünschten Abstand an:",
                              L"Lichter Abstand", 40, TRUE);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_value, c.value);
        EXPECT_EQ(dialog.m_checked, c.checked);
    }
    nvkDialogs::clearActions();
}
