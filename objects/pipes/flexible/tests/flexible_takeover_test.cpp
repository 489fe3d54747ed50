// The hose taking over a neighbour's change: which connection types fit its row, and a
// neighbour that moved along the hose's chord.
#include <gtest/gtest.h>

#include "connectedObjectModifyFlags.h"
#include "flexible_test_support.h"
#include "nvkBezug.h"
#include "nvkDbPipeBaseDataDict.h"

namespace {

// Two equal legs, so the chord is the diagonal from the origin to (1000, 1000, 0).
AcGePoint3dArray lPoints()
{
    return pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)});
}

// Only ids are kept, so each test opens the two objects itself, the neighbour for reading and the
// hose for writing.
struct Joined {
    AcDbObjectId hose;
    AcDbObjectId neighbour;
};

// A DN 15 hose whose start is joined to port 1 of a neighbour ending at the given point.
Joined joinAtStart(HoseDrawing& fixture, const AcGePoint3d& neighbourEnd)
{
    Joined ids;
    ids.hose = fixture.addHose(lPoints(), 15.0);
    // The neighbour stands 500 along z and ends at the given point. That point may lie away from
    // the hose's start at the origin; the join is still expected to succeed.
    auto* neighbour = new BaseTestPart(neighbourEnd - AcGeVector3d(0, 0, 500), neighbourEnd, 15.0, 21.3);
    ids.neighbour = addToModelSpace(fixture.drawing.db(), neighbour);
    // A failed join is reported with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(ids.hose, 0, ids.neighbour, 1), Acad::eOk);
    return ids;
}

}  // namespace

TEST(FlexibleTakeOver, ConnectionTypesFitAsTheBaseLibraryJudgesThem)
{
    HoseDrawing fixture;
    int typeA = 0, typeE = 0;
    {
        // The inner block closes the table again before any hose is created from its rows.
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(fixture.hoseTable, AcDb::kForRead);
        ASSERT_EQ(table.openStatus(), Acad::eOk);
        typeA = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA);
        typeE = table->getVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE);
    }
    // At most two numbers are skipped, so the result is 1, 2 or 3. With row types 1 and 2, for
    // example, it is 3.
    int unrelated = 1;
    while (unrelated == typeA || unrelated == typeE) ++unrelated;
    // A special type whose first partner is not the row's type, but which lists it.
    const int special = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"FLEX_TAKEOVER_SPECIAL");
    // Keep this order: with typeA added first, a check that looks only at the first partner would
    // pass too.
    ASSERT_TRUE(NvkAnschlussBauteilData::addGueltigeVerbindung(special, unrelated));
    ASSERT_TRUE(NvkAnschlussBauteilData::addGueltigeVerbindung(special, typeA));

    struct Case {
        const char* name;
        int neighbourType;
        int expected;
    };
    const Case cases[] = {
        {"the row's own type", typeA, 1},
        {"a special type listing the row's type", special, 1},
        {"a type that fits neither end", unrelated, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number differs from both row types, but the library may still let it fit one of
        // them. An expected refusal would then be wrong, so the case is skipped.
        if (c.neighbourType == unrelated &&
            (NvkAnschlussBauteilData::fitsVerbindungstyp(typeA, unrelated) ||
             NvkAnschlussBauteilData::fitsVerbindungstyp(typeE, unrelated))) {
            continue;
        }
        // A fresh pair for each case keeps an earlier takeover from influencing the next.
        const Joined ids = joinAtStart(fixture, AcGePoint3d(0, 0, 0));
        AcDbObjectPointer<nvkDbConnectedObject> other(ids.neighbour, AcDb::kForRead);
        // This is a copy: the changed type reaches the hose only through the argument, and the
        // neighbour's own port keeps its type.
        NvkAnschlussBauteilData portData = other->getAnschluss(1)->data();
        portData.setVerbindungsTyp(c.neighbourType);
        AcDbObjectPointer<nvkDbFlexRohr> hose(ids.hose, AcDb::kForWrite);
        connectedObjectModifyFlags flags;
        flags.dimension = 1;
        std::wstring message;
        EXPECT_EQ(hose->takeOverNeighbourChange(flags, other.object(), &portData, message), c.expected);
        // The message must agree with the answer: empty when the type is accepted, filled when it
        // is refused.
        EXPECT_EQ(message.empty(), c.expected == 1);
    }
}

TEST(FlexibleTakeOver, NeighbourOnTheChordOnlyChecksTheMoveAndAnswersOne)
{
    HoseDrawing fixture;
    struct Case {
        const char* name;
        AcGePoint3d neighbourEnd;
    };
    // Both points lie on the line x = y through the hose's ends. The first is about 141 before the
    // start, the second about 7.07 short of the far end (5 times the root of 2).
    const Case cases[] = {
        {"beyond the start", AcGePoint3d(-100, -100, 0)},
        {"within the least length of the far end", AcGePoint3d(995, 995, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Joined ids = joinAtStart(fixture, c.neighbourEnd);
        AcDbObjectPointer<nvkDbConnectedObject> other(ids.neighbour, AcDb::kForRead);
        NvkAnschlussBauteilData portData = other->getAnschluss(1)->data();
        portData.setVerbindungsTyp(2);
        AcDbObjectPointer<nvkDbFlexRohr> hose(ids.hose, AcDb::kForWrite);
        connectedObjectModifyFlags flags;
        flags.position = 1;
        std::wstring message;
        EXPECT_EQ(hose->takeOverNeighbourChange(flags, other.object(), &portData, message), 1);
        // An answer of 1 does not mean the hose followed: both ends must stay where they were,
        // although the neighbour's end lies elsewhere.
        EXPECT_TRUE(hose->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(hose->endPoint().isEqualTo(AcGePoint3d(1000, 1000, 0)));
    }
}

TEST(FlexibleTakeOver, ReferenceEdgeTakenAlsoFromANeighboursCutOut)
{
    HoseDrawing fixture;
    struct Case {
        const char* name;
        bool onCutOut;
    };
    const Case cases[] = {{"an own port of the neighbour", false}, {"a cut-out of the neighbour", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId hoseId = fixture.addHose(lPoints(), 15.0);
        auto* neighbour = new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), 15.0, 21.3);
        neighbour->setBezugType(kBezugUntenRechts);
        // Port 1 is the neighbour's end at the hose's start. For a cut-out, the call below puts
        // the new port's index here, and the join and the lookup then use it.
        int index = 1;
        if (c.onCutOut) {
            ASSERT_EQ(neighbour->appendAusschnitt(makeCutOut(AcGePoint3d(-500, 0, 0)), index), 1);
        }
        const AcDbObjectId neighbourId = addToModelSpace(fixture.drawing.db(), neighbour);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(hoseId, 0, neighbourId, index), Acad::eOk);

        AcDbObjectPointer<nvkDbConnectedObject> other(neighbourId, AcDb::kForRead);
        const NvkAnschluss* otherPort = other->getAnschluss(index);
        ASSERT_NE(otherPort, nullptr);
        NvkAnschlussBauteilData portData = otherPort->data();
        portData.setVerbindungsTyp(2);
        AcDbObjectPointer<nvkDbFlexRohr> hose(hoseId, AcDb::kForWrite);
        // The same edge can have another number in the hose's port axes, so the expected value is
        // translated from the neighbour's axes. It is worked out before the takeover changes the
        // hose.
        const int expected = nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(),
                                                 hose->getAnschluss(0)->getXVec(), hose->getAnschluss(0)->getYVec(),
                                                 kBezugUntenRechts);
        // Without this check, a hose that already had the expected edge would pass although
        // nothing was taken over.
        ASSERT_NE(hose->getBezugTypeAt(0), expected);
        connectedObjectModifyFlags flags;
        flags.bezug = 1;
        std::wstring message;
        EXPECT_EQ(hose->takeOverNeighbourChange(flags, other.object(), &portData, message), 1);
        EXPECT_EQ(hose->getBezugTypeAt(0), expected);
    }
}
