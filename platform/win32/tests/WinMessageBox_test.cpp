/*
 * Checks message boxes that are answered by program instead of by a user. An answer is queued
 * beforehand, the box call takes the next one or falls back to its default button, and the outcome
 * can be read from the stored records or from a log sink. Queue, records, sink and default caption
 * outlive a single test, so the fixture resets them around each one.
 */
#include "WinMessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::setLogSink([this](const nvkMessageBoxes::Record& r) { m_logged.push_back(r); });
    }
    void TearDown() override
    {
        // The sink's lambda holds this, so it must be gone before the fixture is destroyed. The
        // caption goes back to "Error", which the queue test expects for a null caption.
        nvkMessageBoxes::setLogSink(nullptr);
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::setDefaultCaption(L"Error");
    }
    std::vector<nvkMessageBoxes::Record> m_logged;
};

TEST_F(MessageBoxTest, AnswersFromQueueElseDefaultButton)
{
    struct Case {
        const char* name;
        UINT type;
        int queued;  // 0: nothing queued
        int expected;
        bool fromQueue;
        const wchar_t* icon;
        const wchar_t* buttons;
    };
    // An answer the box has no button for falls back to the default: IDYES queued for an OK box
    // gives IDOK. A default position past the last button falls back to the first, so the third of
    // OK and Cancel gives IDOK.
    const Case cases[] = {
        {"ok box, default", MB_OK | MB_ICONERROR, 0, IDOK, false, L"error", L"OK"},
        {"yes/no, default first", MB_YESNO | MB_ICONQUESTION, 0, IDYES, false, L"question", L"YESNO"},
        {"yes/no, second default", MB_YESNO | MB_DEFBUTTON2, 0, IDNO, false, L"", L"YESNO"},
        {"yes/no, queued no", MB_YESNO | MB_ICONWARNING, IDNO, IDNO, true, L"warning", L"YESNO"},
        {"queued cancel", MB_YESNOCANCEL | MB_ICONINFORMATION, IDCANCEL, IDCANCEL, true, L"information", L"YESNOCANCEL"},
        {"queued answer no button", MB_OK, IDYES, IDOK, false, L"", L"OK"},
        {"default past last button", MB_OKCANCEL | MB_DEFBUTTON3, 0, IDOK, false, L"", L"OKCANCEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        if (c.queued)
            nvkMessageBoxes::pushAnswer(c.queued);
        EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", c.type), c.expected);
        const auto records = nvkMessageBoxes::records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].answer, c.expected);
        EXPECT_EQ(records[0].answeredFromQueue, c.fromQueue);
        EXPECT_EQ(records[0].icon, c.icon);
        EXPECT_EQ(records[0].buttons, c.buttons);
        // A note is expected just where an answer was queued but could not be used; that answer
        // still leaves the queue.
        EXPECT_EQ(records[0].note.empty(), c.fromQueue || !c.queued);
        EXPECT_EQ(nvkMessageBoxes::pendingAnswers(), 0u);
    }
}

TEST_F(MessageBoxTest, QueueIsTakenInOrderAndRecordsEverything)
{
    EXPECT_TRUE(nvkMessageBoxes::pushAnswer(L"no"));
    EXPECT_TRUE(nvkMessageBoxes::pushAnswer(L"IDYES"));
    EXPECT_FALSE(nvkMessageBoxes::pushAnswer(L"maybe"));
    int owner = 0;
    auto* window = reinterpret_cast<HWND>(&owner);
    EXPECT_EQ(MessageBoxW(window, L"first", L"A", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "zweite Frage \xC3\xBC", nullptr, MB_YESNO), IDYES);
    // The refused "maybe" added nothing, so the queue is empty here and Yes comes from the default
    // button.
    EXPECT_EQ(MessageBoxW(nullptr, L"third", L"C", MB_YESNO), IDYES);

    ASSERT_EQ(m_logged.size(), 3u);
    EXPECT_EQ(m_logged[0].owner, window);
    EXPECT_EQ(m_logged[1].text, L"zweite Frage \u00fc");
    EXPECT_EQ(m_logged[1].caption, L"Error");
    EXPECT_FALSE(m_logged[2].answeredFromQueue);
}

TEST_F(MessageBoxTest, DefaultCaptionAndLogLine)
{
    nvkMessageBoxes::setDefaultCaption(L"cadhost");
    MessageBoxW(nullptr, L"\nError loading module: x.dll\n126", nullptr, MB_OK | MB_ICONERROR);
    ASSERT_EQ(m_logged.size(), 1u);
    // Line breaks in the text come out as a backslash and an n, keeping the record on one line.
    EXPECT_EQ(nvkMessageBoxes::formatRecord(m_logged[0]),
              L"MessageBox \"cadhost\" [error, OK]: \\nError loading module: x.dll\\n126 -> IDOK (default)");
}

TEST(MessageBoxNames, AnswerNames)
{
    struct Case {
        const wchar_t* name;
        int expected;
    };
    // The ID prefix, letter case and surrounding spaces do not matter; 0 means no such answer.
    const Case cases[] = {{L"IDOK", IDOK}, {L"ok", IDOK}, {L" Yes ", IDYES}, {L"idno", IDNO},
                          {L"CANCEL", IDCANCEL}, {L"continue", IDCONTINUE}, {L"", 0}, {L"IDMAYBE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nvkMessageBoxes::answerName(c.expected));
        EXPECT_EQ(nvkMessageBoxes::answerFromName(c.name), c.expected);
    }
}

}  // namespace
