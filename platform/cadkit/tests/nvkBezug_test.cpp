#include <gtest/gtest.h>

#include "nvkBezug.h"

TEST(NvkBezug, OffsetsNameTheNinePointsAroundTheAxis)
{
    // Up = Z, port normal = -X (port 0 of a pipe along +X): the port's X axis is Z x -X = -Y.
    const AcGeVector3d up(0, 0, 1), normal(-1, 0, 0);
    struct Case {
        int type;
        AcGeVector3d expected;
    };
    const Case cases[] = {
        {0, AcGeVector3d(0, 10, 10)},  {1, AcGeVector3d(0, 10, 0)},  {2, AcGeVector3d(0, 10, -10)},
        {3, AcGeVector3d(0, 0, 10)},   {4, AcGeVector3d(0, 0, 0)},   {5, AcGeVector3d(0, 0, -10)},
        {6, AcGeVector3d(0, -10, 10)}, {7, AcGeVector3d(0, -10, 0)}, {8, AcGeVector3d(0, -10, -10)},
        {9, AcGeVector3d(0, 0, 0)},    {-1, AcGeVector3d(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(nvkBezug::calcBezugVec(c.type, up, normal, 10.0).isEqualTo(c.expected));
    }
}

TEST(NvkBezug, MirrorAndTranslateKeepThePhysicalPoint)
{
    EXPECT_EQ(nvkBezug::spiegelbild(0), 6);
    EXPECT_EQ(nvkBezug::spiegelbild(7), 1);
    EXPECT_EQ(nvkBezug::spiegelbild(4), 4);
    EXPECT_EQ(nvkBezug::spiegelbild(0, false), 2);
    EXPECT_EQ(nvkBezug::spiegelbild(12), 12);
    // Two pipes in line along +X: port 1 of the first (X = +Y, facing +X) meets port 0 of the
    // second (X = -Y). Type 6 at the first's port 1 is type 0 at the second's port 0.
    const AcGeVector3d z(0, 0, 1);
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const int own = nvkBezug::translate(AcGeVector3d(0, 1, 0), z, AcGeVector3d(0, -1, 0), z, type);
        EXPECT_EQ(own, nvkBezug::spiegelbild(type));
        EXPECT_TRUE(nvkBezug::calcBezugVec(own, z, AcGeVector3d(-1, 0, 0), 1.0)
                        .isEqualTo(nvkBezug::calcBezugVec(type, z, AcGeVector3d(1, 0, 0), 1.0)));
    }
}
