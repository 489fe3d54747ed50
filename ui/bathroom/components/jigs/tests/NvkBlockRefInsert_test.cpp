// The block insertion jig: insertion points and their order, the "used" mark, placing by a
// point and on a pre-wall face, cancels in both phases.
#include "components_test_support.h"

#include "AcDbAttributeDefinition.h"
#include "AcDbObjectPointer.h"
#include "AttributeEinfuegen.h"

namespace {

class BlockInsertTest : public ComponentTest {
protected:
    // A block definition of the drawing with attribute definitions at the given places.
    AcDbObjectId definition(const wchar_t* name, std::vector<std::pair<const wchar_t*, AcGePoint3d>> tags)
    {
        auto* made = new AcDbBlockTableRecord();
        AcDbObjectPointer<AcDbBlockTableRecord> record;
        record.acquire(made);
        record->setName(name);
        AcDbObjectId id;
        AcDbObjectPointer<AcDbBlockTable>(db()->blockTableId(), AcDb::kForWrite)->add(id, record.object());
        for (const auto& [tag, at] : tags) {
            auto* attdef = new AcDbAttributeDefinition(at, L"", tag, tag);
            AcDbObjectPointer<AcDbAttributeDefinition> held;
            held.acquire(attdef);
            held->setNormal(AcGeVector3d::kXAxis);
            record->appendAcDbEntity(held.object());
        }
        return id;
    }
    int attributeDefinitionsOf(AcDbObjectId definitionId)
    {
        int count = 0;
        AcDbObjectPointer<AcDbBlockTableRecord> record(definitionId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) return -1;
        for (const AcDbObjectId& id : record->entityIds())
            if (AcDbObjectPointer<AcDbAttributeDefinition>(id, AcDb::kForRead).openStatus() == Acad::eOk) ++count;
        return count;
    }
    AcDbObjectId definitionNamed(const wchar_t* name)
    {
        AcDbObjectId id;
        AcDbObjectPointer<AcDbBlockTable>(db()->blockTableId(), AcDb::kForRead)->getAt(name, id);
        return id;
    }
};

TEST_F(BlockInsertTest, CandidatesAreOnePerPlaceInTheOrderOfTheirNumbers)
{
    const AcDbObjectId id = definition(L"B", {{L"SWP3", {10, 0, 0}}, {L"SWP1", {0, 0, 0}}, {L"SWP2", {10, 0, 0}},
                                              {L"TEXT", {5, 5, 5}}});
    std::vector<SwpCandidate> candidates;
    collectSwpCandidates(id, candidates);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].number, 1);
    EXPECT_EQ(candidates[1].number, 3);  // SWP2 stands where SWP3 stands: it counts once
    EXPECT_TRUE(candidates[0].direction.isEqualTo(AcGeVector3d::kYAxis));

    // Of one number, the exchange decides the order: a later smaller one swaps with the first.
    collectSwpCandidates(definition(L"SAME", {{L"SWP2", {0, 0, 0}}, {L"SWP2", {20, 0, 0}}, {L"SWP1", {40, 0, 0}}}),
                         candidates);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_TRUE(candidates[0].position.isEqualTo({40, 0, 0}));
    EXPECT_TRUE(candidates[1].position.isEqualTo({20, 0, 0}));
    EXPECT_TRUE(candidates[2].position.isEqualTo({0, 0, 0}));

    // Without insertion points the block is dragged by its origin, X as normal.
    collectSwpCandidates(definition(L"EMPTY", {}), candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].number, 0);
    EXPECT_TRUE(candidates[0].normal.isEqualTo(AcGeVector3d::kXAxis));
}

TEST_F(BlockInsertTest, TheChosenCandidatesOwnNumberIsMarkedUsed)
{
    const AcDbObjectId id = definition(L"B13", {{L"SWP1", {0, 0, 0}}, {L"SWP3", {0, 0, 400}}});
    auto* reference = new AcDbBlockReference(AcGePoint3d(100, 0, 0), id);
    const AcDbObjectId referenceId = ObjektEinfuegen(reference);
    ASSERT_EQ(AttributeEinfuegen(referenceId), 2);
    AcDbObjectPointer<AcDbBlockReference> open(referenceId, AcDb::kForWrite);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    EXPECT_TRUE(markUsedSwp(open.object(), 3));
    open.close();
    EXPECT_EQ(attributesOf(referenceId), (std::map<std::wstring, std::wstring>{{L"SWP1", L""}, {L"SWP3", L"used"}}));
    ASSERT_EQ(open.open(referenceId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(getUsedSwpPoint(open.object()).isEqualTo(AcGePoint3d(100, 0, 400)));
}

TEST_F(BlockInsertTest, AWcElementWithAGapInItsInsertionPointsMarksTheOneChosenByItsOwnNumber)
{
    // The WC element's drawing with its insertion points numbered 1 and 3 (no 2): one null response
    // chooses SWP3, which the inserted element marks "used"; SWP1 stays empty.
    {
        AcDbDatabase drawing(true, true);
        {
            AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.modelSpaceId(), AcDb::kForWrite);
            ASSERT_EQ(space.openStatus(), Acad::eOk);
            for (const auto& [tag, at] :
                 {std::pair{L"SWP1", AcGePoint3d(0, 0, 0)}, {L"SWP3", AcGePoint3d(0, 0, 400)}}) {
                auto* made = new AcDbAttributeDefinition(at, L"", tag, tag);
                AcDbObjectPointer<AcDbAttributeDefinition> attdef;
                attdef.acquire(made);
                attdef->setNormal(AcGeVector3d::kXAxis);
                attdef->setInvisible(true);
                space->appendAcDbEntity(attdef.object());
            }
        }
        ASSERT_EQ
(drawing.saveAs((m_sample.kwixFolder / "3D" / "KWIX_WC_100.dwg").wstring().c_str()), Acad::eOk);
        NORVAKVARS::forgetDrawing(&drawing);
    }
    GetNorvakVarsPtr()->set(L"BP_MHEIGHT", 400, VST_DIALOG);
    tokens({L"", L"1000,500", L"0"});
    const AcDbObjectId id = insertComponentBlock(product(L"100"));
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(attributesOf(id), (std::map<std::wstring, std::wstring>{{L"SWP1", L""}, {L"SWP3", L"used"}}));
}

TEST_F(BlockInsertTest, ANullResponseCyclesThroughTheInsertionPointsAndBackToTheFirst)
{
    GetNorvakVarsPtr()->set(L"BP_MHEIGHT", 400, VST_DIALOG);
    const struct { std::vector<const wchar_t*> tokens; const wchar_t* used; double z; } cases[] = {
        {{L"1000,500", L"0"}, L"SWP1", 470.0},            // SWP1 (floor) at 400 + the build-up
        {{L"", L"1000,500", L"0"}, L"SWP2", 70.0},        // SWP2 (400 up in the block) at 470
        {{L"", L"", L"1000,500", L"0"}, L"SWP1", 470.0},  // past the last: the first again
    };
    for (const auto& c : cases) {
        tokens(c.tokens);
        const AcDbObjectId id = insertComponentBlock(product(L"100"));
        ASSERT_FALSE(id.isNull());
        EXPECT_TRUE(positionOf(id).isEqualTo(AcGePoint3d(1000, 500, c.z))) << c.used;
        EXPECT_EQ(attributesOf(id)[c.used], L"used");
        EXPECT_TRUE(blockInsertState().pickedWallId.isNull());
    }
}

TEST_F(BlockInsertTest, AWallFacePickSetsTheCandidateAtTheMountingHeightUnrotated)
{
    const AcDbObjectId wall = preWall({0, 0, 0}, {2000, 0, 0});
    GetNorvakVarsPtr()->set(L"BP_MHEIGHT", 0, VST_DIALOG);
    tokens({L"bezugsObjekt", L"1000,0", L"300,0"});
    const AcDbObjectId id = insertComponentBlock(product(L"100"));
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(blockInsertState().pickedWallId, wall);
    // The face at y = 0 looks away from the body (+Y); the distance runs along it.
    const AcGeMatrix3d transform = transformOf(id);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    transform.getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(700, 0, 70))) << origin.x << "," << origin.y << "," << origin.z;
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, -1, 0))) << "the block's front (-Y) faces the room";
    EXPECT_TRUE(z.isEqualTo(AcGeVector3d::kZAxis));
    // A product whose user sets the angle too is asked for it after the distance.
    product(L"100")->flags |= PF_ANG_USER;
    tokens({L"bezugsObjekt", L"1000,0", L"300,0", L"90"});
    ASSERT_FALSE(insertComponentBlock(product(L"100")).isNull());
    EXPECT_EQ(HostInput::instance().queued(), 0u);
    product(L"100")->flags &= ~PF_ANG_USER;
}

TEST_F(BlockInsertTest, AWallPickBesideTheLineTakesTheFaceAtItsNearestPoint)
{
    // A room wall line: a pick 4 mm off it (within the pick aperture) is the same pick as one on it.
    line({0, 0, 0}, {2000, 0, 0});
    GetNorvakVarsPtr()->set(L"BP_MHEIGHT", 0, VST_DIALOG);
    for (const wchar_t* pick : {L"1000,0", L"1000,4", L"1000,-4"}) {
        SCOPED_TRACE(std::wstring(pick));
        tokens({L"bezugsObjekt", pick, L"300,0"});
        nvkMessageBoxes::clearRecords();
        const AcDbObjectId id = insertComponentBlock(product(L"100"));
        ASSERT_FALSE(id.isNull());
        EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "no \"Kein Bezugsobjekt oder Wand gewählt.\"";
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        transformOf(id).getCoordSystem(origin, x, y, z);
        EXPECT_NEAR(origin.y, 0.0, 1e-9);
        // The distance runs from the pick along the face (-X), as on a pre-wall, not from the
        // line's start, which would put the component outside the room at x = -300.
        EXPECT_NEAR(origin.x, 700.0, 1e-9);
        EXPECT_EQ(HostInput::instance().queued(), 0u);
    }
}

TEST_F(BlockInsertTest, ACancelInEitherPhaseAppendsNothingAndRestoresTheAttributeDefinitions)
{
    // The product's block definition is in the drawing from an earlier insertion.
    tokens({L"1000,500", L"0"});
    ASSERT_FALSE(insertComponentBlock(product(L"100")).isNull());
    for (const auto& list : {std::vector<const wchar_t*>{}, std::vector<const wchar_t*>{L"1000,500"}}) {
        this->tokens(list);
        const std::size_t before = blockReferences().size();
        EXPECT_TRUE(insertComponentBlock(product(L"100")).isNull());
        EXPECT_EQ(blockReferences().size(), before);
        EXPECT_EQ(attributeDefinitionsOf(definitionNamed(L"KWIX_WC_100")), 2);
    }
}

// The first insertion of a product loads its block definition from the catalogue; a cancel
// takes it out again, with its attribute definitions and its body.
TEST_F(BlockInsertTest, ACancelledFirstInsertionLeavesNoBlockDefinition)
{
    for (const auto& list : {std::vector<const wchar_t*>{}, std::vector<const wchar_t*>{L"1000,500"}}) {
        SCOPED_TRACE(list.size());
        ASSERT_TRUE(definitionNamed(L"KWIX_WC_100").isNull());
        this->tokens(list);
        EXPECT_TRUE(insertComponentBlock(product(L"100")).isNull());
        EXPECT_TRUE(definitionNamed(L"KWIX_WC_100").isNull());
    }
}

TEST_F(BlockInsertTest, AProductWithoutItsDrawingInsertsNothingQuietly)
{
    std::filesystem::remove(m_sample.kwixFolder / "3D" / "KWIX_WT_200.dwg");
    tokens({L"1000,500", L"0"});
    EXPECT_TRUE(insertComponentBlock(product(L"200")).isNull());
    EXPECT_TRUE(HostLog::instance().errors().empty());
}

}  // namespace

// A mounting height the catalogue panel cannot hold (a damaged drawing, or the unset value)
// would set the component kilometres up: it is placed at 0 mm with a line naming the stored
// value, which stays for the planner to set anew.
TEST_F(BlockInsertTest, AStoredMountingHeightOutOfRangeInsertsAtZero)
{
    const struct {
        int stored;
        const wchar_t* at;
        double x, z;
    } cases[] = {{1000000000, L"1000,500", 1000, 70.0}, {kVarUnsetInt, L"1100,500", 1100, 70.0},
                 {-5000, L"1200,500", 1200, 70.0},        {20000, L"1300,500", 1300, 20070.0},
                 {-1, L"1400,500", 1400, 69.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GetNorvakVarsPtr()->set(L"BP_MHEIGHT", c.stored, VST_DIALOG);
        HostLog::instance().clear();
        tokens({c.at, L"0"});
        const AcDbObjectId id = insertComponentBlock(product(L"100"));
        ASSERT_FALSE(id.isNull());
        EXPECT_TRUE(positionOf(id).isEqualTo(AcGePoint3d(c.x, 500, c.z))) << positionOf(id).z;
        const bool named = HostLog::instance().text().find(std::to_string(c.stored)) != std::string::npos;
        EXPECT_EQ(named, c.z == 70.0);
        EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"BP_MHEIGHT", 0, VST_DECLARED), c.stored) << "the stored value stays";
    }
}

// The sampler remembers the last point and angle across insertions and moves; a new block
// stands at the drawing's origin, unturned, and a wall pick sets it back onto the face: the
// same point or angle given again must still bring it there.
TEST_F(BlockInsertTest, TheSamePointOrAngleGivenAgainStillPlacesTheBlock)
{
    preWall({0, 0, 0}, {2000, 0, 0});
    GetNorvakVarsPtr()->set(L"BP_MHEIGHT", 400, VST_DIALOG);
    const struct {
        const char* what;
        std::vector<const wchar_t*> tokens;
        AcGePoint3d at;
        AcGeVector3d x;
    } cases[] = {
        {"a typed point", {L"1500,700", L"0"}, {1500, 700, 470}, AcGeVector3d::kXAxis},
        {"a typed angle", {L"1700,900", L"90"}, {1700, 900, 470}, AcGeVector3d::kYAxis},
        {"a wall face", {L"bezugsObjekt", L"1000,0", L"300,0"}, {700, 0, 470}, -AcGeVector3d::kXAxis},
    };
    for (const auto& c : cases) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(testing::Message() << c.what << ", run " << run);
            tokens(c.tokens);
            const AcDbObjectId id = insertComponentBlock(product(L"100"));
            ASSERT_FALSE(id.isNull());
            AcGePoint3d origin;
            AcGeVector3d x, y, z;
            transformOf(id).getCoordSystem(origin, x, y, z);
            EXPECT_TRUE(origin.isEqualTo(c.at)) << origin.x << "," << origin.y << "," << origin.z;
            EXPECT_TRUE(x.isEqualTo(c.x)) << x.x << "," << x.y << "," << x.z;
        }
    }
}
