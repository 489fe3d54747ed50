// Numbered-button boxes answer the queued button number, or the first button.
#include <gtest/gtest.h>

#include "WinMessageBox.h"
#include "advMessageBox.h"

// The number of a button is its place in the list counted from zero, so a queued 2 answers with
// the third button, "3".
TEST(AdvMessageBox, AnswersTheQueuedButton)
{
    struct Case {
        const char* name;
        int queued;  // -99: nothing queued
        int answer;
        bool fromQueue;
    } cases[] = {
        {"third button", 2, 2, true},
        {"first button", 0, 0, true},
        {"no such button", 5, 0, false},
        {"nothing queued", -99, 0, false},
    };
    // A queued 5 has no button among three, so the box answers 0 just as with nothing queued; only
    // answeredFromQueue tells this 0 from a queued one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::setLogSink([](const nvkMessageBoxes::Record&) {});
        if (c.queued != -99) nvkMessageBoxes::pushAnswer(c.queued);
        EXPECT_EQ(advMessageBox(L"Frage", L"1;2;3", 32, L"Frambox-Konstruktion"), c.answer);
        const auto records = nvkMessageBoxes::records();
        // Stops the test here when the count is wrong, since records[0] is read next.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].buttons, L"1;2;3");
        EXPECT_EQ(records[0].caption, L"Frambox-Konstruktion");
        EXPECT_EQ(records[0].answeredFromQueue, c.fromQueue);
    }
    // The sink and the queue outlive this test, so both are emptied for the tests that follow.
    nvkMessageBoxes::setLogSink({});
    nvkMessageBoxes::clearAnswers();
}
