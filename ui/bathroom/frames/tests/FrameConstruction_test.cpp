// The construction driver: the phases by mode (a scripted construction run through them), the
// entry points by id and BP_Construct with the real constructions, the seams it fills, and an
// invalid index inside a construction kept inside the module.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbDictionary.h"
#include "BlockRefEinfuegen.h"
#include "CVorwand.h"
#include "NORVAKVARS.h"
#include "WallKinds.h"
#include "sformat.h"
#include "AcDbObjectPointer.h"
#include "CIwKonstruktion.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "MfcPosition.h"
#include "WallLinkIndex.h"
#include "prewall_test_support.h"

namespace {

// What a construction double saw, shared with the test.
struct Trace {
    int collects = 0;
    int checks = 0;
    int constructs = 0;
    int inserts = 0;
    std::vector<bool> collectModes;
    std::vector<bool> checkAnswers;  // answered in order, then true
    bool throwInConstruct = false;
};

Trace g_trace;

class ScriptedKonstruktion : public CIwKonstruktion {
public:
    double getWeight() const override { return 12.5; }
    bool isPlainCase() const override { return true; }
    void collect(bool interactive) override
    {
        CIwKonstruktion::collect(interactive);
        ++g_trace.collects;
        g_trace.collectModes.push_back(interactive);
    }
    bool check() override
    {
        const std::size_t round = static_cast<std::size_t>(g_trace.checks++);
        return round < g_trace.checkAnswers.size() ? g_trace.checkAnswers[round] : true;
    }
    bool construct() override
    {
        ++g_trace.constructs;
        if (g_trace.throwInConstruct) throw CInvalidArgException("CArray::GetAt");
        return true;
    }
    void handParts(FramePartReceiver&) override { ++g_trace.inserts; }
};

}  // namespace

class FrameDriver : public PreWallTest {
protected:
    void SetUp() override
    {
        PreWallTest::SetUp();
        g_trace = Trace();
    }
    // The scripted construction of the wall run through the driver's phases; the caller deletes
    // the construction, then the wall object.
    CIwKonstruktion* runScripted(AcDbObjectId body, bool interactive)
    {
        CInstwand* wall = openInstwand(body, 1);
        EXPECT_NE(wall, nullptr);
        if (!wall) return nullptr;
        auto* construction = new ScriptedKonstruktion();
        construction->wall = wall;
        CIwKonstruktion* result = runKonstruktion(construction, interactive ? &m_boxes : nullptr);
        if (!result) delete wall;
        return result;
    }
    // The frame profile blocks linked to the wall.
    static int frameBlocksOf(AcDbObjectId body)
    {
        int n = 0;
        for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body)))
            if (isBlockReferenceNamed(id, L"Profil*,_Profil*")) ++n;
        return n;
    }
    // A profile block of the wall: erased by every interactive collect.
    AcDbObjectId frameBlock(AcDbObjectId wall) { return fitting(wall, {10, 10, 0}, L"S", L"BEFEST", L"Profil"); }
    static bool erased(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead, true);
        if (entity.openStatus() != Acad::eOk) return true;
        return entity->isErased();
    }
    FramePlannerBoxes m_boxes;
};

TEST_F(FrameDriver, RejectingCheckCollectsAgain)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId previous = frameBlock(body);
    g_trace.checkAnswers = {false, false};
    CIwKonstruktion* construction = runScripted(body, true);
    ASSERT_NE(construction, nullptr);
    EXPECT_EQ(g_trace.collects, 3);
    EXPECT_EQ(g_trace.checks, 3);
    EXPECT_EQ(g_trace.constructs, 1);
    EXPECT_EQ(g_trace.inserts, 1);
    EXPECT_EQ(g_trace.collectModes, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(erased(previous)) << "an interactive collect erases the wall's previous frame";
    CInstwand* wall = construction->wall;
    EXPECT_TRUE(construction->isVorwand());
    delete construction;
    delete wall;
}

TEST_F(FrameDriver, ConstructionGivenUpRestoresThePreviousFrame)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId previous = frameBlock(body);
    g_trace.checkAnswers = std::vector<bool>(30, false);
    EXPECT_EQ(runScripted(body, true), nullptr) << "the layout never settles";
    EXPECT_TRUE(logged(L"sich nicht bereinigen"));
    EXPECT_EQ(g_trace.inserts, 0);
    EXPECT_FALSE(erased(previous)) << "the wall keeps its previous frame";
    EXPECT_EQ(frameBlocksOf(body), 1);
    // Dropped for an invalid index before anything was inserted: the same.
    g_trace = Trace();
    g_trace.throwInConstruct = true;
    EXPECT_EQ(runScripted(body, true), nullptr);
    EXPECT_FALSE(erased(previous));
}

TEST_F(FrameDriver, InMemoryConstructionErasesAndInsertsNothing)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    // A block named like a profile, linked to the wall.
    const AcDbObjectId previous = frameBlock(body);
    CIwKonstruktion* construction = runScripted(body, false);
    ASSERT_NE(construction, nullptr);
    EXPECT_EQ(g_trace.collects, 1);
    EXPECT_EQ(g_trace.checks, 0);
    EXPECT_EQ(g_trace.constructs, 1);
    EXPECT_EQ(g_trace.inserts, 0);
    EXPECT_FALSE(erased(previous));
    CInstwand* wall = construction->wall;
    HostLog::instance().clear();
    EXPECT_NEAR(printWallWeight(*wall, construction), 12.5, 1e-12) << "the weight printed";
    EXPECT_NE(HostLog::instance().text().find("12.5 kg"), std::string::npos);
    delete wall;
    // Through the entry point the real pre-wall construction in memory leaves the drawing too.
    CIwKonstruktion* real = createKonstruktionForId(body, nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(real->isVorwand());
    EXPECT_GT(real->getWeight(), 0.0);
    EXPECT_FALSE(erased(previous));
    EXPECT_EQ(frameBlocksOf(body), 1) << "the previous profile only: nothing inserted";
    CInstwand* realWall = real->wall;
    delete real;
    delete realWall;
}

TEST_F(FrameDriver, EntryPointsWithoutAWall)
{
    AcDbObjectId nothing;
    FramePlannerBoxes boxes;
    EXPECT_EQ(createKonstruktionForId(nothing, &boxes), nullptr);
    updateKonstruktionForId(nothing, &boxes);
    EXPECT_EQ(g_trace.collects, 0);
    EXPECT_EQ(createKonstruktion(nullptr, &boxes), nullptr);
}

TEST_F(FrameDriver, ConstructCommandBuildsThePickedWall)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId previous = frameBlock(body);
    answer({handleTextOf(body).c_str()});
    HostLog::instance().clear();
    acedEditor->runCommand(L"BP_Construct");
    EXPECT_TRUE(erased(previous)) << "the previous frame goes";
    EXPECT_GT(frameBlocksOf(body), 4) << "the new frame's profiles are inserted and linked to the wall";
    EXPECT_EQ(g_trace.collects, 0) << "no double: the real construction";
}

namespace {

// Each frame block linked to the wall as its block name and position, sorted.
std::vector<std::wstring> frameLayoutOf(AcDbObjectId body)
{
    std::vector<std::wstring> parts;
    for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) continue;
        const AcGePoint3d p = reference->position();
        parts.push_back(getBlockname(id) + sformat(L" %.3f %.3f %.3f", p.x, p.y, p.z));
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// Erases the per-object settings record of one object (every settings dictionary's), as a
// record deleted from the saved drawing is missing when it is opened again.
void eraseOwnSettingsRecord(AcDbDatabase* db, AcDbObjectId object)
{
    const std::uint64_t h = object.handle().value();
    const std::vector<std::wstring> path = {sformat(L"%llX", static_cast<unsigned long long>(h >> 16)),
                                            sformat(L"%llX", static_cast<unsigned long long>((h >> 8) & 0xFF)),
                                            sformat(L"%llX", static_cast<unsigned long long>(h & 0xFF))};
    AcDbObjectId all;
    {
        AcDbObjectPointer<AcDbDictionary> named(db->namedObjectsDictionaryId(), AcDb::kForRead);
        ASSERT_EQ(named.openStatus(), Acad::eOk);
        ASSERT_EQ(named->getAt(L"NVK_OBJECT_SETTINGS", all), Acad::eOk);
    }
    std::vector<AcDbObjectId> settingsDictionaries;
    {
        AcDbObjectPointer<AcDbDictionary> opened(all, AcDb::kForRead);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        std::unique_ptr<AcDbDictionaryIterator> it(opened->newIterator());
        for (; it && !it->done(); it->next()) settingsDictionaries.push_back(it->objectId());
    }
    int erased = 0;
    for (AcDbObjectId at : settingsDictionaries) {
        for (const std::wstring& key : path) {
            AcDbObjectPointer<AcDbDictionary> opened(at, AcDb::kForRead);
            AcDbObjectId next;
            if (opened.openStatus() != Acad::eOk || opened->getAt(key.c_str(), next) != Acad::eOk) {
                at = AcDbObjectId();
                break;
            }
            at = next;
        }
        if (at.isNull()) continue;
        AcDbObjectPointer<AcDbObject> record(at, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        ASSERT_EQ(record->erase(), Acad::eOk);
        ++erased;
    }
    ASSERT_GT(erased, 0);
    NORVAKVARS::forgetDrawing(db);
}

}  // namespace

// A pre-assembled wall whose own settings record is gone would read as not pre-assembled and
// get the wrong frame: BP_Construct names it and leaves its frame; other walls are framed; once
// the wall's values are written again it is framed as before.
TEST_F(FrameDriver, ConstructLeavesAWallWhoseOwnSettingsAreGoneUntilTheyAreSetAgain)
{
    const AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId other = preWall({0, -3000, 0}, {2000, -3000, 0});
    GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", 1, 4, body);
    answer({handleTextOf(body).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    const std::vector<std::wstring> preAssembled = frameLayoutOf(body);
    ASSERT_GT(preAssembled.size(), 4u);
    const std::vector<AcDbObjectId> frame = linkedEntitiesOf(handleTextOf(body));

    eraseOwnSettingsRecord(db(), body);
    const AcDbObjectId otherFrame = frameBlock(other);
    HostLog::instance().clear();
    answer({handleTextOf(body).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    EXPECT_TRUE(logged(L"Installationswand " + handleTextOf(body) +
                       L": ihre eigenen Einstellungen (Wandnummer, Vormontage) fehlen"))
        << HostLog::instance().text();
    EXPECT_EQ(HostLog::instance().errors().size(), 1u) << "one refusal";
    EXPECT_EQ(frameLayoutOf(body), preAssembled) << "the old frame stays as it is";
    for (const AcDbObjectId& id : frame) EXPECT_FALSE(erased(id));

    answer({handleTextOf(other).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    EXPECT_TRUE(erased(otherFrame));
    EXPECT_GT(frameBlocksOf(other), 4) << "another wall is framed as usual";

    // The dialog's change writes the wall's data and its own settings again.
    {
        std::unique_ptr<CInstwand> wall(openInstwand(body, 0));
        ASSERT_TRUE(wall);
        CVorwand* preWall = asVorwand(wall.get());
        ASSERT_NE(preWall, nullptr);
        preWall->preAssembly = 1;
        ASSERT_EQ(preWall->writeXData(), 1);
    }
    HostLog::instance().clear();
    answer({handleTextOf(body).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    EXPECT_EQ(HostLog::instance().errors().size(), 0u) << HostLog::instance().text();
    EXPECT_EQ(frameLayoutOf(body), preAssembled) << "framed pre-assembled again";
}

TEST_F(FrameDriver, ConstructOnABodyWithoutWallDataSaysItIsNoWall)
{
    // A mesh that carries no wall data is picked: one message, nothing built; the reading of the
    // form itself stays silent, so lists and neighbours read such a body without a message.
    const AcDbObjectId bare = meshWithoutWallData();
    nvkMessageBoxes::clearRecords();
    EXPECT_EQ(readInstwandForm(bare), -1);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    answer({handleTextOf(bare).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(nvkMessageBoxes::records()[0].text, L"Das ist keine gültige Installationswand.");
    EXPECT_EQ(g_trace.collects, 0);
}

TEST_F(FrameDriver, InvalidIndexEndsWithAMessage)
{
    AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    g_trace.throwInConstruct = true;
    CIwKonstruktion* construction = nullptr;
    EXPECT_NO_THROW(construction = runScripted(body, true));
    EXPECT_EQ(construction, nullptr);
    EXPECT_TRUE(logged(L"Die Rahmenkonstruktion konnte nicht erstellt werden"));
}

TEST_F(FrameDriver, InMemoryConstructionLeavesJoinedWallsAsTheyAre)
{
    // Two pre-walls meeting at a corner; building one's frame in memory (weight, lists) redraws
    // neither of them.
    AcDbObjectId first = preWall({0, 0, 0}, {2000, 0, 0});
    const AcDbObjectId second = preWall({2000, 0, 0}, {2000, 2000, 0});
    const std::wstring firstHandle = handleTextOf(first), secondHandle = handleTextOf(second);
    for (int round = 0; round < 2; ++round) {
        CIwKonstruktion* construction = createKonstruktionForId(first, nullptr);
        ASSERT_NE(construction, nullptr);
        CInstwand* wall = construction->wall;
        delete construction;
        delete wall;
    }
    EXPECT_FALSE(erased(first));
    EXPECT_FALSE(erased(second));
    EXPECT_EQ(handleTextOf(first), firstHandle);
    EXPECT_EQ(handleTextOf(second), secondHandle);
}
