/*
 * Runs small jigs through AcEdJig::drag with scripted input and checks the status, the sampled
 * values and the entity. A drag calls sampler, which reads input through acquirePoint or
 * acquireAngle; a changed sample leads to update and a preview. A token with a leading ">" is a
 * cursor position on the way, one without it is an answer. The input queue, the current UCS, the
 * working database and the registration of the test part outlive a test, so the tests put back
 * what they change at their end.
 */
#include <gtest/gtest.h>

#include "AcDbDatabase.h"
#include "AcDbGripData.h"
#include "AcEdInput.h"
#include "AcEdJig.h"
#include "AcEdUcs.h"
#include "AcGeMatrix3d.h"

#include <cmath>
#include "DrawRecord.h"
#include "HostInput.h"
#include "db_test_support.h"

namespace {

// Drags a part's end point, as the pipe jigs do: no change when the point repeats.
class LengthJig : public AcEdJig {
public:
    LengthJig()
    {
        setKeywordList(L"Ende Umkehren _ End Reverse");
        setUserInputControls(130);
        setDispPrompt(L"End point or [Ende/Umkehren]: ");
    }
    DragStatus sampler() override
    {
        AcGePoint3d point;
        DragStatus status = acquirePoint(point);
        // Returns before last is touched, so a keyword, Enter or Escape leaves the point sampled
        // before it in place.
        if (status != kNormal) return status;
        // A repeated point skips update but does not stop the drag from ending: ">25,0" followed
        // by "25,0" gives one update and still kNormal.
        if (point.isEqualTo(last)) return kNoChange;
        last = point;
        return kNormal;
    }
    bool update() override
    {
        ++updates;
        part.length = last.x;
        return true;
    }
    // The part is a member and dies with the jig; the cast is needed because this method is const
    // while the base class hands out a pointer that can be changed.
    AcDbEntity* entity() const override { return const_cast<TestPart*>(&part); }

    TestPart part;
    // Starts away from the origin, so that a first point at 0,0 would count as a change and not as
    // a repeat.
    AcGePoint3d last{-1, -1, -1};
    int updates = 0;
};

TEST(Jig, DragStatusesForEachKindOfInput)
{
    registerTestPart();
    struct Case {
        const char* name;
        std::vector<const wchar_t*> tokens;
        // An int and not a DragStatus, as a keyword is answered by its place in the list counted
        // from 1: End is 1 and Reverse is 2.
        int status;
        int updates;
        // The length of the last sample stays after a cancel: ">7,0" and then Escape leaves 7, so
        // drag does not roll the entity back.
        double length;
    } cases[] = {
        {"accept after moving", {L">10,0", L">20,0", L"30,0"}, AcEdJig::kNormal, 3, 30},
        {"accept at the last sampled point", {L">25,0", L"25,0"}, AcEdJig::kNormal, 1, 25},
        {"keyword by short form", {L">5,0", L"U"}, 2, 1, 5},
        {"global keyword", {L"_End"}, 1, 0, 0},
        {"Enter with null response accepted", {L""}, AcEdJig::kNull, 0, 0},
        {"Escape", {L">7,0", L"*cancel*"}, AcEdJig::kCancel, 1, 7},
        {"empty queue cancels", {}, AcEdJig::kCancel, 0, 0},
        {"garbage is asked again", {L"what", L"3,0"}, AcEdJig::kNormal, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        for (const wchar_t* t : c.tokens) HostInput::instance().push(t);
        LengthJig jig;
        EXPECT_EQ(jig.drag(), c.status);
        EXPECT_EQ(jig.updates, c.updates);
        // Each update that returns true is followed by one preview.
        EXPECT_EQ(jig.previewCount(), c.updates);
        EXPECT_EQ(jig.part.length, c.length);
    }
    HostInput::instance().clear();
    unregisterTestPart();
}

// A keyword list read once and handed to the jig answers every input as the same list given as
// text: full words, short forms, globals, a word that starts with digits (typed in full only),
// and points that only look like the start of a word.
TEST(Jig, AKeywordListHandedOverAnswersAsItsText)
{
    registerTestPart();
    const std::wstring list = L"Ende 90Grad Umkehren _ End Angle90 Reverse";
    struct Case {
        const char* name;
        // A word that starts with digits needs its full text, so that numbers stay free for
        // points: "90" alone is refused and the next token is read, "90,0" is the point with x 90,
        // and "90grad" is the second keyword.
        std::vector<const wchar_t*> tokens;
        int status;
        const wchar_t* keyword;
        double length;
    } cases[] = {
        {"full word", {L"ende"}, 1, L"End", 0},
        {"short form", {L">5,0", L"U"}, 3, L"Reverse", 5},
        {"global", {L"_angle90"}, 2, L"Angle90", 0},
        {"a word starting with digits, in full", {L"90grad"}, 2, L"Angle90", 0},
        {"a word starting with digits, cut short", {L"90", L"9,0"}, AcEdJig::kNormal, L"", 9},
        {"a point starting like a word's digits", {L"90,0"}, AcEdJig::kNormal, L"", 90},
        {"a lone underscore", {L"_", L"4,0"}, AcEdJig::kNormal, L"", 4},
    };
    // Read once and shared by the jigs below; the pointer is to const, so no jig can change the
    // list for another.
    const std::shared_ptr<const ArxKeywordList> shared = arxReadKeywordList(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of setting the list run against the same expectations, which is what makes
        // them equal.
        for (const bool handedOver : {false, true}) {
            SCOPED_TRACE(handedOver ? "handed over" : "as text");
            HostInput::instance().clear();
            for (const wchar_t* t : c.tokens) HostInput::instance().push(t);
            LengthJig jig;
            if (handedOver) jig.setKeywordList(shared);
            else jig.setKeywordList(list.c_str());
            EXPECT_EQ(std::wstring(jig.keywordList()), list);
            EXPECT_EQ(jig.drag(), c.status);
            // Holds the global word, and is empty when the drag ended with a point.
            EXPECT_EQ(jig.lastKeyword(), c.keyword);
            EXPECT_EQ(jig.part.length, c.length);
        }
    }
    // The list set again as text keeps the one read; another text or none replaces it.
    LengthJig jig;
    jig.setKeywordList(shared);
    jig.setKeywordList(list.c_str());
    EXPECT_EQ(std::wstring(jig.keywordList()), list);
    jig.setKeywordList(L"Weiter");
    EXPECT_EQ(std::wstring(jig.keywordList()), L"Weiter");
    // The cast picks the overload for text; a bare nullptr would fit the shared pointer as well
    // and be ambiguous.
    jig.setKeywordList(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(std::wstring(jig.keywordList()), L"");
    HostInput::instance().clear();
    HostInput::instance().push(L"Weiter");
    HostInput::instance().push(L"2,0");
    // With the list gone "Weiter" is refused like any other unknown word and 2,0 ends the drag.
    // Were the word still known, the status would be 1.
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    HostInput::instance().clear();
    unregisterTestPart();
}

// Reads an angle about a base point, as the jigs that turn a fitting do.
class AngleJig : public AcEdJig {
public:
    DragStatus sampler() override { return acquireAngle(angle, AcGePoint3d(10, 10, 0)); }
    bool update() override { return true; }
    AcDbEntity* entity() const override { return nullptr; }
    // None of the expected angles is -1, so a drag that never set the angle would show.
    double angle = -1.0;
};

TEST(Jig, TypedPointsGiveTheirAngleInTheCurrentUcs)
{
    struct Case {
        const char* name;
        AcGeVector3d ucsX, ucsY;
        const wchar_t* point;
        double angle;
    } cases[] = {
        {"world", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, L"10,20,0", M_PI / 2},
        {"turned in plan", AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, L"10,20,0", 0.0},
        {"upright plane", AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, L"10,10,15", M_PI / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d ucs;
        ucs.setCoordSystem(AcGePoint3d(10, 10, 0), c.ucsX, c.ucsY, c.ucsX.crossProduct(c.ucsY));
        // The angle is measured from the UCS's X axis in its plane. In the second case the point
        // lies 10 along the world's Y from the base, which is the UCS's X, so the angle is 0. In
        // the third it lies 15 along the world's Z, the UCS's Y, which gives half of pi.
        ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
        HostInput::instance().clear();
        HostInput::instance().push(c.point);
        AngleJig jig;
        jig.setUserInputControls(130);
        EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
        EXPECT_NEAR(jig.angle, c.angle, 1e-12);
    }
    // The current UCS is global, and a turned one would change how later tests read their points.
    acedSetCurrentUCS(AcGeMatrix3d());
    HostInput::instance().clear();
}

// Shows its length as an editable dimension; a typed number sets the length.
class DimensionJig : public LengthJig {
public:
    DimensionJig() { dims.append(&lengthDim); }
    AcArray<AcDbDimData*>* dimData(double) override
    {
        lengthDim.setEditable(true);
        // Takes the length at the time of the call, so what the drag records is the value before a
        // number is typed.
        lengthDim.setValue(part.length);
        return &dims;
    }
    Acad::ErrorStatus setDimValue(const AcDbDimData*, double value) override
    {
        // Sets the part directly and bypasses last and update, so last keeps the point sampled
        // before.
        part.length = value;
        return Acad::eOk;
    }
    AcDbDimData lengthDim;
    AcArray<AcDbDimData*> dims;
};

TEST(Jig, DynamicDimensionsAreRecordedAndTakeTypedValues)
{
    registerTestPart();
    HostInput::instance().clear();
    // The move sets the length to 12, which the dimension then shows. "42" has no comma and goes
    // to setDimValue, so the recorded dimension stays at 12 while the part ends at 42.
    HostInput::instance().push(L">12,0");
    HostInput::instance().push(L"42");
    DimensionJig jig;
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    // Stops the test here if nothing was recorded, as the next lines index the first entry.
    ASSERT_EQ(jig.lastDimensions().size(), 1u);
    EXPECT_TRUE(jig.lastDimensions()[0].first);
    EXPECT_EQ(jig.lastDimensions()[0].second, 12);
    EXPECT_EQ(jig.part.length, 42);
    HostInput::instance().clear();
    unregisterTestPart();
}

TEST(Jig, AppendPutsTheEntityIntoTheCurrentSpace)
{
    registerTestPart();
    {
        // The inner block destroys the database, and the part in it, before the class is
        // unregistered.
        AcDbDatabase db;
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        struct PlacingJig : AcEdJig {
            // Created with new because append hands the part over to the database, unlike the
            // member part of LengthJig.
            TestPart* part = new TestPart();
            AcDbEntity* entity() const override { return part; }
        } jig;
        AcDbObjectId id = jig.append();
        EXPECT_FALSE(id.isNull());
        TestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->ownerId(), db.modelSpaceId());
        part->close();
        // Done before db goes out of scope, so that the host is not left with a pointer to a
        // destroyed database.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    unregisterTestPart();
}

}  // namespace
