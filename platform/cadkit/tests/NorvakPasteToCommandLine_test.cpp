// A pasted command is the next thing the command line reads, before the rest of a script.
#include <gtest/gtest.h>

#include "HostInput.h"
#include "NorvakPasteToCommandLine.h"

TEST(PasteToCommandLine, QueuesTheCommandBeforeTheScript)
{
    HostInput& input = HostInput::instance();
    input.clear();
    std::vector<std::wstring> script = {L"LINE"};
    input.setSource([&script](InputToken& token) {
        if (script.empty()) return false;
        token.text = script.front();
        script.erase(script.begin());
        return true;
    });
    EXPECT_EQ(NorvakPasteToCommandLine(L"startPiping\r", 0, 1), 1);
    EXPECT_EQ(NorvakPasteToCommandLine(L"", 0, 1), 0);
    InputToken token;
    ASSERT_TRUE(input.next(token));
    EXPECT_EQ(token.text, L"startPiping");
    ASSERT_TRUE(input.next(token));
    EXPECT_EQ(token.text, L"LINE");
    input.setSource(nullptr);
    input.clear();

    const int before = nvkAcadFocusRequests();
    SetFocusToAcad();
    EXPECT_EQ(nvkAcadFocusRequests(), before + 1);
}
