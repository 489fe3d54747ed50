// The label block's tall test and the label names that load no block.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "nvkPipeLabels.h"

// Every block is tested twice, the second time moved up by 500, so only its size may decide. At a
// height of 20 a width of 100 is not tall and a width of 60 is.
TEST(PipeLabels, TallBlockDoesNotDependOnWhereItLies)
{
    struct Case {
        const char* name;
        AcGePoint3d lo;
        AcGePoint3d hi;
        bool tall;
    } cases[] = {
        {"wide block at y = 0", {0, 0, 0}, {100, 20, 0}, false},
        {"same block at y = 500", {0, 500, 0}, {100, 520, 0}, false},
        {"tall block at y = 0", {0, 0, 0}, {60, 20, 0}, true},
        {"same tall block at y = 500", {0, 500, 0}, {60, 520, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isTallLabelBlock(c.lo, c.hi), c.tall);
    }
}

// Backslash, slash, drive colon and the empty name must each give a null id.
TEST(PipeLabels, LabelNameMustBeAPlainFileName)
{
    for (const wchar_t* name : {L"..\\..\\x", L"../x", L"a/b", L"C:x", L""}) {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        EXPECT_TRUE(loadLabelBlock(name).isNull());
    }
}
