// Reference-edge types: offsets on the section square, the type seen from the other end, and
// the translation between two port frames.
#include <gtest/gtest.h>

#include <cmath>

#include "nvkBezug.h"

namespace {

bool same(const AcGeVector3d& a, const AcGeVector3d& b) { return (a - b).length() < 1e-9; }

}  // namespace

TEST(NvkBezug, OffsetOnTheSectionSquare)
{
    // Section looked at along -X (a port facing -X): up = Z, right = (-X) x Z = +Y.
    const AcGeVector3d up(0, 0, 1), dir(-1, 0, 0);
    struct Case {
        const char* name;
        int type;
        AcGeVector3d expected;
    };
    const Case cases[] = {
        {"axis", 4, AcGeVector3d(0, 0, 0)},
        {"top middle", 3, AcGeVector3d(0, 0, 50)},
        {"bottom middle", 5, AcGeVector3d(0, 0, -50)},
        {"middle left", 1, AcGeVector3d(0, -50, 0)},
        {"middle right", 7, AcGeVector3d(0, 50, 0)},
        {"bottom right corner", 8, AcGeVector3d(0, 50, -50)},
        {"out of range counts as axis", 12, AcGeVector3d(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same(nvkBezug::calcBezugVec(c.type, up, dir, 50.0), c.expected));
    }
    EXPECT_TRUE(same(nvkBezug::calcBezugVec(3, AcGeVector3d(0, 0, 2), dir, 50.0), AcGeVector3d(0, 0, 50)));
}

TEST(NvkBezug, MirrorSwapsLeftAndRight)
{
    const int expected[9] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(nvkBezug::spiegelbild(type), expected[type]);
        EXPECT_EQ(nvkBezug::spiegelbild(type, true), expected[type]);
        EXPECT_EQ(nvkBezug::spiegelbild(nvkBezug::spiegelbild(type)), type);
    }
}

TEST(NvkBezug, TranslateBetweenPortFrames)
{
    const AcGeVector3d x(1, 0, 0), y(0, 1, 0);
    const double s = std::sqrt(0.5);
    struct Case {
        const char* name;
        AcGeVector3d ownX, ownY;
        int type;
        int expected;
    };
    const Case cases[] = {
        {"same frame keeps the type", x, y, 0, 0},
        {"facing port sees the mirror image", -x, y, 0, 6},
        {"facing port, middle stays", -x, y, 5, 5},
        {"frame turned a quarter", y, -x, 3, 1},
        {"frame turned half", -x, -y, 3, 5},
        {"axis stays axis", y, -x, 4, 4},
        // The corner turned by 45 degrees lands on the middle of a side.
        {"corner turned an eighth", AcGeVector3d(s, s, 0), AcGeVector3d(-s, s, 0), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkBezug::translate(x, y, c.ownX, c.ownY, c.type), c.expected);
    }
    // A translation and its way back give the type again.
    for (int type = 0; type < 9; ++type) {
        EXPECT_EQ(nvkBezug::translate(y, -x, x, y, nvkBezug::translate(x, y, y, -x, type)), type);
    }
}

TEST(NvkBezug, NamesAndValidity)
{
    EXPECT_TRUE(nvkBezug::isValid(0));
    EXPECT_TRUE(nvkBezug::isValid(8));
    EXPECT_FALSE(nvkBezug::isValid(-1));
    EXPECT_FALSE(nvkBezug::isValid(9));
    EXPECT_EQ(nvkBezug::bezeichnung(4), L"Achse");
    EXPECT_EQ(nvkBezug::bezeichnung(0), L"oben links");
    EXPECT_EQ(nvkBezug::bezeichnung(99), L"Achse");
}
