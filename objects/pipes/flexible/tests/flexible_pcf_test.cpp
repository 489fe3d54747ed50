// The PCF text and chord midpoint shared by the two pipe classes, against hand-written lines.
#include <gtest/gtest.h>

#include "NvkAnschluss.h"
#include "nvkPipePcf.h"

namespace {

// Both ends share the same constructor values, so ports in the table below differ only by
// connection type and by being free or taken.
NvkAnschluss port(int type, bool free)
{
    NvkAnschluss p(type, 16.0, 50.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // The flag is the inverse of the parameter. A free end is the one that gets an
    // END-POSITION-NULL line in the expected texts.
    p.setPermanentlyOccupied(!free);
    return p;
}

TEST(FlexiblePcf, MidpointIsMiddleOfTheChord)
{
    const AcGePoint3d mid = nvkPipeChordMidpoint(AcGePoint3d(0, 0, 0), AcGePoint3d(100, -40, 8));
    EXPECT_DOUBLE_EQ(mid.x, 50.0);
    EXPECT_DOUBLE_EQ(mid.y, -20.0);
    EXPECT_DOUBLE_EQ(mid.z, 4.0);
}

TEST(FlexiblePcf, TextForEachKindOfEnd)
{
    const AcGePoint3d s(1, 2, 3);
    // These values show the number format: two decimals, padded (1001.5 becomes 1001.50), with the
    // sign kept.
    const AcGePoint3d e(1001.5, 2, -3.25);
    const std::wstring startEnd = L"\n    END-POINT          1.00 2.00 3.00 50.00";
    const std::wstring endEnd = L"\n    END-POINT          1001.50 2.00 -3.25 50.00";
    const std::wstring weld = L"\n\nSCHWEISSNAHT#Schweißnaht DN 50.00, Stärke nicht bekannt";
    struct Case {
        const char* name;
        int startType;
        bool startFree;
        int endType;
        bool endFree;
        std::wstring expected;
    };
    // A welded end adds the seam and its own END-POINT twice, the start's block ahead of the
    // start/end pair and the end's behind it. A branch replaces that pair with BRANCH1-POINT and
    // CENTRE-POINT, and lines for free ends come last.
    const Case cases[] = {
        {"both free, pressed", 2, true, 2, true,
         startEnd + endEnd + L"\n\nEND-POSITION-NULL    1.00 2.00 3.00" +
             L"\n\nEND-POSITION-NULL    1001.50 2.00 -3.25"},
        {"welded at both ends, joined", 1, false, 1, false,
         weld + startEnd + startEnd + startEnd + endEnd + weld + endEnd + endEnd},
        {"branch at the end", 2, false, 5, false,
         L"\n    BRANCH1-POINT          1001.50 2.00 -3.25 50.00\n    CENTRE-POINT          1.00 2.00 3.00 50.00"},
        {"welded start, branch, free end", 1, false, 5, true,
         weld + startEnd + startEnd +
             L"\n    BRANCH1-POINT          1001.50 2.00 -3.25 50.00\n    CENTRE-POINT          1.00 2.00 3.00 50.00" +
             L"\n\nEND-POSITION-NULL    1001.50 2.00 -3.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nvkPipePcfText(s, e, port(c.startType, c.startFree), port(c.endType, c.endFree), 50.0), c.expected);
    }
}

}  // namespace
