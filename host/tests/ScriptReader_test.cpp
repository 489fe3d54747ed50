/*
 * Tests how ScriptReader cuts script text into input tokens. The first test feeds single lines to
 * the static tokenizer; the second loads a whole text and follows tokens, directives and line
 * numbers through the reader.
 */
#include <gtest/gtest.h>

#include "ScriptReader.h"

namespace {

TEST(ScriptReader, TokenizesAsTheCommandLineDoes)
{
    struct Case {
        const char* name;
        std::wstring line;
        bool ok;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {"spaces separate", L"LINE 0,0 10,0", true, {L"LINE", L"0,0", L"10,0"}},
        {"runs of blanks are one separator", L"  CIRCLE\t 5,5   2 ", true, {L"CIRCLE", L"5,5", L"2"}},
        {"quotes keep spaces", L"SAVEAS \"out/my drawing.dwg\"", true, {L"SAVEAS", L"out/my drawing.dwg"}},
        {"empty quotes are Enter", L"\"\"", true, {L""}},
        {"doubled quote inside quotes", L"\"a \"\"b\"\"\"", true, {L"a \"b\""}},
        {"umlauts pass", L"LAYER Dämmung", true, {L"LAYER", L"Dämmung"}},
        {"unterminated quote", L"SAVEAS \"out/x.dwg", false, {}},
    };
    // When a line is refused, the content of the token list is left open and not compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> tokens;
        EXPECT_EQ(ScriptReader::tokenize(c.line, tokens), c.ok);
        if (c.ok) EXPECT_EQ(tokens, c.tokens);
    }
}

TEST(ScriptReader, EmptyLinesAreEnterCommentsAndDirectivesAreNotTokens)
{
    ScriptReader reader;
    std::vector<std::pair<std::wstring, int>> directives;
    // The handler is set before the text is loaded. Its false for "bogus" is what badLines counts
    // later.
    reader.setDirectiveHandler([&](const std::wstring& d, int line) {
        directives.emplace_back(d, line);
        return d != L"bogus";
    });
    reader.loadText(L"LINE 0,0\n\n; a comment\n@messagebox YES\n@bogus\nQUIT\r\n");
    std::vector<std::pair<std::wstring, int>> tokens;
    InputToken token;
    while (reader.next(token)) tokens.emplace_back(token.text, token.line);
    std::vector<std::pair<std::wstring, int>> expected = {{L"LINE", 1}, {L"0,0", 1}, {L"", 2}, {L"QUIT", 6}};
    EXPECT_EQ(tokens, expected);
    ASSERT_EQ(directives.size(), 2u);
    EXPECT_EQ(directives[0].first, L"messagebox YES");
    EXPECT_EQ(directives[0].second, 4);
    EXPECT_EQ(reader.badLines(), 1);
}

}  // namespace
