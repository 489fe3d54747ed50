/*
 * Checks how the acedGet prompts, acedEntSel and acedSSGet turn scripted tokens into values,
 * keywords and return codes. A test queues tokens in HostInput, runs a prompt and compares the
 * result, in some tests also the text in HostLog. A prompt keeps taking tokens until one is
 * accepted, so refused ones are used up within the same call. The queue, the log and the settings
 * made by acedInitGet are shared by the process; acedInitGet has to come right before the prompt
 * it is meant for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostInput::instance().clear();
        HostLog::instance().clear();
    }
    void TearDown() override { HostInput::instance().clear(); }
    static void answer(std::initializer_list<const wchar_t*> tokens)
    {
        for (const wchar_t* t : tokens) HostInput::instance().push(t, 7);
    }
};

TEST_F(PromptTest, PointsParseOrArePromptedAgain)
{
    // The order of the cases matters. "@5,5" adds to the point the case before it ended with: 1.5
    // + 5 = 6.5, -2 + 5 = 3, and z stays 300. Clearing the queue does not reset that last point.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> tokens;
        int result;
        double x, y, z;
    } cases[] = {
        {"2d point", {L"10,20"}, RTNORM, 10, 20, 0},
        {"3d point", {L"1.5,-2,3e2"}, RTNORM, 1.5, -2, 300},
        {"relative to the last point", {L"@5,5"}, RTNORM, 6.5, 3, 300},
        {"garbage then a point", {L"abc", L"1,2,3,4", L"3,4"}, RTNORM, 3, 4, 0},
        {"Enter", {L""}, RTNONE, 0, 0, 0},
        {"Escape", {L"*cancel*"}, RTCAN, 0, 0, 0},
        {"nothing left", {}, RTCAN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        // With no tokens at all the prompt answers RTCAN, so a script that runs short ends the
        // command as Escape would.
        for (const wchar_t* t : c.tokens) HostInput::instance().push(t, 7);
        ads_point p = {0, 0, 0};
        EXPECT_EQ(acedGetPoint(nullptr, L"Point: ", p), c.result);
        if (c.result == RTNORM) {
            EXPECT_DOUBLE_EQ(p[0], c.x);
            EXPECT_DOUBLE_EQ(p[1], c.y);
            EXPECT_DOUBLE_EQ(p[2], c.z);
        }
    }
    // The log is not cleared between the cases, so the message from the garbage case can still be
    // found after the loop.
    EXPECT_NE(HostLog::instance().text().find("Point or option keyword required. (script line 7)"), std::string::npos);
}

TEST_F(PromptTest, KeywordsByFullNameShortFormOrGlobalName)
{
    struct Case {
        const char* name;
        const wchar_t* typed;
        int result;
        const wchar_t* keyword;
    } cases[] = {
        {"full", L"links", RTKWORD, L"Left"},
        {"short form", L"LI", RTKWORD, L"Left"},
        {"global with underscore", L"_right", RTKWORD, L"Right"},
        {"second keyword short form", L"r", RTKWORD, L"Right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        answer({c.typed});
        // Local words stand before the lone "_" and global ones after it, in the same order. The
        // capitals are the short form: "LI" is enough for LInks and gives its partner "Left". The
        // call is repeated for each case because its effect ends with one prompt.
        acedInitGet(0, L"LInks Rechts _ Left Right");
        ads_point p;
        ASSERT_EQ(acedGetPoint(nullptr, L"Point or [LInks/Rechts]: ", p), c.result);
        wchar_t keyword[64];
        // Gives the global word whichever form was typed, so a command can compare against one
        // spelling.
        acedGetInput(keyword, 64);
        EXPECT_STREQ(keyword, c.keyword);
    }
}

TEST_F(PromptTest, FlagsOnlyLastForOnePrompt)
{
    // The first prompt uses up four tokens: Enter, 0 and -2 are refused by the three flags in turn
    // and 2.5 is taken. The second Enter and "abc" are left for the prompts after it.
    answer({L"", L"0", L"-2", L"2.5", L"", L"abc"});
    acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG);
    double value = 0;
    EXPECT_EQ(acedGetReal(L"Value: ", &value), RTNORM);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(acedGetReal(L"Value: ", &value), RTNONE);  // flags gone: Enter is allowed again
    acedInitGet(RSG_OTHER, L"Ende");
    EXPECT_EQ(acedGetReal(L"Value: ", &value), RTKWORD);  // arbitrary input passes
    wchar_t text[16];
    // "abc" is no keyword of the list, so the text comes back as it was typed.
    acedGetInput(text, 16);
    EXPECT_STREQ(text, L"abc");
}

TEST_F(PromptTest, DistancesAnglesIntegersAndStrings)
{
    answer({L"3,4", L"90", L"12", L"1.5", L"\"name with spaces\""});
    ads_point base = {0, 0, 0};
    double distance = 0, angle = 0;
    int integer = 0;
    // One point is enough once a base is given: 3,4 lies 5 away from 0,0.
    EXPECT_EQ(acedGetDist(base, L"Distance: ", &distance), RTNORM);
    EXPECT_DOUBLE_EQ(distance, 5.0);
    // The angle is typed in degrees and returned in radians, 90 as half of pi.
    EXPECT_EQ(acedGetAngle(nullptr, L"Angle: ", &angle), RTNORM);
    EXPECT_NEAR(angle, 1.5707963267948966, 1e-15);
    EXPECT_EQ(acedGetInt(L"Count: ", &integer), RTNORM);
    EXPECT_EQ(integer, 12);
    // Drops the two tokens the prompts above did not take, so that the next one starts with 1.5.
    HostInput::instance().clear();
    answer({L"1.5", L"7"});
    EXPECT_EQ(acedGetInt(L"Count: ", &integer), RTNORM);  // 1.5 is refused, 7 taken
    EXPECT_EQ(integer, 7);
    answer({L"name with spaces"});
    wchar_t text[64];
    // The first argument 1 lets spaces belong to the string instead of ending it.
    EXPECT_EQ(acedGetString(1, L"Name: ", text, 64), RTNORM);
    EXPECT_STREQ(text, L"name with spaces");
}

// Escape ends a prompt of any kind the same way: the prompt answers RTCAN and the log shows the
// host's "*Cancel*" once, so a session reads the same whichever prompt a command was at.
TEST_F(PromptTest, EscapeAtAnyPromptLogsOneCancel)
{
    struct Case {
        const char* name;
        std::function<int()> prompt;
        std::vector<const wchar_t*> before;  // typed before the Escape
    };
    const std::vector<Case> cases = {
        {"point", [] { ads_point p; return acedGetPoint(nullptr, L"Point: ", p); }},
        {"corner", [] { ads_point base = {0, 0, 0}, p; return acedGetCorner(base, L"Corner: ", p); }},
        {"distance", [] { double d = 0; return acedGetDist(nullptr, L"Distance: ", &d); }},
        {"angle", [] { double a = 0; return acedGetAngle(nullptr, L"Angle: ", &a); }},
        {"real", [] { double r = 0; return acedGetReal(L"Value: ", &r); }},
        {"integer", [] { int i = 0; return acedGetInt(L"Count: ", &i); }},
        {"keyword", [] {
             wchar_t k[16];
             // Set inside the lambda because the prompt runs once for each spelling of Escape and
             // the list lasts for one prompt.
             acedInitGet(0, L"Ja Nein");
             return acedGetKword(L"[Ja/Nein]: ", k, 16);
         }},
        {"string", [] { wchar_t t[16]; return acedGetString(1, L"Name: ", t, 16); }},
        {"entity", [] { ads_name e; ads_point p; return acedEntSel(L"Select object: ", e, p); }},
        {"selection", [] {
             ads_name set;
             const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
             // A set that was obtained belongs to the caller and must be freed, even though the
             // test expects none.
             if (status == RTNORM) acedSSFree(set);
             return status;
         }},
        {"selection window corner", [] {
             ads_name set;
             // "W" is queued ahead of the Escape and answers the first prompt, so the Escape
             // arrives while a window corner is being asked for.
             const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
             if (status == RTNORM) acedSSFree(set);
             return status;
         }, {L"W"}},
    };
    for (const Case& c : cases) {
        for (const wchar_t* escape : {L"*CANCEL*", L"*cancel*"}) {
            SCOPED_TRACE(std::string(c.name) + (escape[1] == L'C' ? " upper" : " lower"));
            HostInput::instance().clear();
            // Needed for every run: a "*Cancel*" left from the run before would count as a second
            // one.
            HostLog::instance().clear();
            for (const wchar_t* typed : c.before) HostInput::instance().push(typed, 7);
            answer({escape});
            EXPECT_EQ(c.prompt(), RTCAN);
            const std::string log = HostLog::instance().text();
            const std::size_t at = log.find("*Cancel*");
            EXPECT_NE(at, std::string::npos) << log;
            // A prompt that asks through another one, such as the window corner within a
            // selection, must not log the cancel at both levels.
            if (at != std::string::npos) EXPECT_EQ(log.find("*Cancel*", at + 1), std::string::npos) << log;
        }
    }
}

}  // namespace
