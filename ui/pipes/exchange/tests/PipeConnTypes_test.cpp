// The connection record's defaults and the matching of a wanted pipe system.
#include "PipeConnTypes.h"

#include <gtest/gtest.h>

using namespace PipeConnTypes;

TEST(PipeConnTypes, RecordDefaults)
{
    // A const object without an initializer compiles only if the type supplies its own defaults,
    // so the expectations below read defined values.
    const tAttrData record;
    EXPECT_EQ(record.type, 0);
    EXPECT_TRUE(record.attributeId.isNull());
    EXPECT_EQ(record.position, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(record.thirdLetterA, 0);
    EXPECT_EQ(record.extra, 1);
}

TEST(PipeConnTypes, Matching)
{
    // The codes are bit sets: 0x18 and 0x408 share 0x8 and match, 0x18 and 0x400 share nothing.
    // Zero has no bit to share, so it matches by equality, or when 0x400 is wanted and
    // allowGeneric is set.
    struct Case {
        const char* name;
        Adesk::Int32 wanted, type;
        int allowGeneric, expected;
    } cases[] = {
        {"both zero are equal", 0, 0, 0, 1},
        {"zero matches no other code", 0, 0x8, 1, 0},
        {"equal codes", 0x10, 0x10, 0, 1},
        {"several wanted bits, one shared", 0x18, 0x408, 0, 1},
        {"no shared bit", 0x18, 0x400, 0, 0},
        {"generic wanted with allowGeneric matches anything", 0x400, 0x80, 1, 1},
        {"generic wanted with allowGeneric matches zero", 0x400, 0, 1, 1},
        {"generic wanted without allowGeneric needs a shared bit", 0x400, 0x80, 0, 0},
        {"allowGeneric without the generic bit changes nothing", 0x8, 0x10, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isTypeMatching(c.wanted, c.type, c.allowGeneric), c.expected);
    }
}
