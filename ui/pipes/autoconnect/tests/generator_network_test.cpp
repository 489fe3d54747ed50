// Both generator commands against their network: a network pipe is never lost, a failed
// connection gives the network back as it was, and a tee takes its pipe's insulation.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "AcDbDatabaseReactor.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "DialogTemplate.h"
#include "DlgFlexrohrAuswahl.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "generator_test_support.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"

namespace {

class GeneratorNetworkTest : public GeneratorTest {
protected:
    // Runs the command of the layer's trade (water: "GenPipesTw", heating: "GenPipesHz").
    void runFor(const std::wstring& layer)
    {
        const bool heating = layer.find(L"_H_") != std::wstring::npos;
        queueDialog(heating ? L"30048 click IDOK" : L"30047 click IDOK");
        if (heating)
            engine.genPipesHz();
        else
            engine.genPipesTw();
    }
};

struct Trade {
    const char* name;
    std::wstring layer;
    std::wstring tag;
};
const Trade kTrades[] = {{"cold water", L"EG_A1_S_01_ROHRE_TWK", L"KW"}, {"flow", L"EG_A1_H_01_ROHRE_VL", L"VL"}};

TEST_F(GeneratorNetworkTest, ALoneConnectionBeyondTheStartOfAPipeFreeAtBothEndsGoesThroughItsStart)
{
    // Free at both ends, one connection beyond the start: the bend sits at the start side and the
    // network runs from it to the pipe's own (free) end; nothing runs back over the bend.
    for (const Trade& t : kTrades) {
        for (double height : {700.0, 0.0}) {
            SCOPED_TRACE(testing::Message() << t.name << " at height " << height);
            resetRun();
            const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, t.layer);
            const AcGePoint3d at(-500, 800, height);
            const AcDbObjectId fixture = addFixture(at - AcGeVector3d(10, 0, 0), {{t.tag, L""}});
            select({pipe, fixture});
            runFor(t.layer);
            EXPECT_EQ(engine.failureCount, 0u);
            EXPECT_TRUE(reaches(at));
            EXPECT_EQ(countMade<nvkDbTStueck>(), 0);
            int startBends = 0;
            for (const AcDbObjectId& id : madeBends(M_PI / 2)) {
                AcDbObjectPointer<nvkDbBogen> bend(id, AcDb::kForRead);
                if (!bend->axisPoint().isEqualTo(AcGePoint3d(-500, 0, 0))) continue;
                ++startBends;
                EXPECT_TRUE(bend->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d::kXAxis))
                    << "facing the network";
                EXPECT_TRUE(portJoined(id, 0));
            }
            EXPECT_EQ(startBends, 1);
            EXPECT_EQ(countPipesOnAxis({-500, 0, 0}, {3000, 0, 0}), 1) << "the network drawn back to the bend";
            EXPECT_EQ(countPipesOnAxis({-2000, 0, 0}, {-501, 0, 0}), 0) << "nothing beyond the bend";
            expectEverythingJoined({at, {3000, 0, 0}});
            eraseAll();
        }
    }
}

TEST_F(GeneratorNetworkTest, AFailedEndLegPastACrossingPipeGivesTheNetworkBack)
{
    // A connection whose riser would be shorter than any pipe (5) beyond a free pipe end, the way
    // to it crossing a pipe of the other medium: counted, and the network is as it was, up to the
    // pipe's own end.
    struct Case {
        const char* name;
        bool freeStart;  // else the free end
        double x;        // of the connection
    } cases[] = {{"beyond the free start", true, -500},
                 {"beyond the free end", false, 3500},
                 {"inside the pipe, its bend nearer the joined end", true, 2800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId cold = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        const AcDbObjectId neighbour = c.freeStart
                                           ? addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, L"EG_A1_S_01_ROHRE_TWK")
                                           : addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, L"EG_A1_S_01_ROHRE_TWK");
        if (c.freeStart)
            join(cold, 1, neighbour, 0);
        else
            join(neighbour, 1, cold, 0);
        const double x = c.x;
        addCopperPipe(20, {x - 600, 400, 0}, {x + 600, 400, 0}, L"EG_A1_S_01_ROHRE_TWW");
        const AcGePoint3d at(x, 800, 46.9);
        const AcDbObjectId fixture = addFixture(at - AcGeVector3d(10, 0, 0), {{L"KW", L""}});
        select({cold, fixture});
        queueDialog(L"30047 click IDOK");
        engine.genPipesTw();
        EXPECT_EQ(engine.failureCount, 1u);
        EXPECT_FALSE(reaches(at));
        EXPECT_TRUE(madeBends(M_PI / 2).empty()) << "no end bend left";
        EXPECT_TRUE(madeBends(M_PI / 4).empty());
        EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {3000, 0, 0}), 0) << "no copy of the pipe";
        EXPECT_TRUE(isLive(cold)) << "the network as it was: the pipe itself";
        EXPECT_EQ(countPipesOnAxis({-1000, 0, 0}, {-0.5, 0, 0}) + countPipesOnAxis({3000.5, 0, 0}, {5000, 0, 0}), 0)
            << "no new piece beyond the pipe's ends";
        EXPECT_TRUE(portJoined(neighbour, c.freeStart ? 0 : 1));
        expectEverythingJoined({c.freeStart ? AcGePoint3d(0, 0, 0) : AcGePoint3d(3000, 0, 0)});
        eraseAll();
    }
}

TEST_F(GeneratorNetworkTest, ATeeTakesItsPipesInsulationOnEachOfItsThreeEnds)
{
    for (const Trade& t : kTrades) {
        SCOPED_TRACE(t.name);
        resetRun();
        const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, t.layer);
        {
            AcDbObjectPointer<nvkDbRohr> p(pipe, AcDb::kForWrite);
            ASSERT_EQ(p.openStatus(), Acad::eOk);
            p->setIsostaerke(20.0);
        }
        join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, t.layer), 1, pipe, 0);
        join(pipe, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, t.layer), 0);
        const AcGePoint3d at(1500, 800, 700);
        const AcDbObjectId fixture = addFixture(at - AcGeVector3d(10, 0, 0), {{t.tag, L""}});
        select({pipe, fixture});
        runFor(t.layer);
        ASSERT_EQ(engine.newTeeIds.length(), 1);
        AcDbObjectPointer<nvkDbTStueck> tee(engine.newTeeIds.first(), AcDb::kForRead);
        ASSERT_EQ(tee.openStatus(), Acad::eOk);
        for (int port = 0; port < 3; ++port) {
            AcDbObjectId record;
            double thickness = 0.0;
            std::wstring description;
            tee->getIsoData(port, record, thickness, description);
            EXPECT_DOUBLE_EQ(thickness, 20.0) << "port " << port;
        }
        tee->close();
        eraseAll();
    }
}

TEST_F(GeneratorNetworkTest, BothLegsFailingOnAPipeFreeAtBothEndsGiveThePipeBackWhole)
{
    // Two connections on a pipe free at both ends: the first tee becomes the bend starting the
    // network, the second the bend ending it, one piece between them. When neither leg can be made
    // (a riser shorter than any pipe; a level port facing along the pipe, which a leg ends in front
    // of), both are counted and the pipe is as it was: one pipe from its start to its end, free at
    // both, not pieces given back from each bend.
    struct Case {
        const char* name;
        std::wstring layer;
        bool component;
        AcGePoint3d first, second;
        AcGeVector3d firstNormal, secondNormal;
    } cases[] = {
        {"cold water, risers too short", L"EG_A1_S_01_ROHRE_TWK", false, {500, 800, 46.9}, {2500, 800, 46.9}},
        {"flow, level ports facing along the pipe", L"EG_A1_H_01_ROHRE_VL", true, {500, 600, 0}, {2500, 600, 0},
         -AcGeVector3d::kXAxis, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, c.layer);
        AcDbObjectIdArray picked;
        picked.append(pipe);
        if (c.component) {
            picked.append(addComponent({{c.first, c.firstNormal, 15, L"", L"Heizung_VL"},
                                        {c.second, c.secondNormal, 15, L"", L"Heizung_VL"}}));
        } else {
            for (const AcGePoint3d& at : {c.first, c.second})
                picked.append(addFixture(at - AcGeVector3d(10, 0, 0), {{L"KW", L""}}));
        }
        select(picked);
        runFor(c.layer);
        EXPECT_EQ(engine.failureCount, 2u);
        EXPECT_FALSE(reaches(c.first));
        EXPECT_FALSE(reaches(c.second));
        for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "a part of an unmade connection";
        EXPECT_TRUE(isLive(pipe)) << "the pipe itself, not a copy";
        EXPECT_FALSE(portJoined(pipe, 0));
        EXPECT_FALSE(portJoined(pipe, 1));
        eraseAll();
    }
}

TEST_F(GeneratorNetworkTest, AConnectionOnASlopedPipeIsCountedWithALineAndThePipeStays)
{
    // Branches and legs run level from their tee: on a pipe falling 1 to 5 % (either way) no leg
    // meets the tee. The connection is counted with a line naming it, nothing is made and the pipe
    // stays as it was; a level pipe and an all but level one (a millionth) are connected.
    struct Case {
        double slope;
        bool made;
    } cases[] = {{0.01, false}, {0.05, false}, {-0.03, false}, {0.0, true}, {1e-7, true}};
    for (const Trade& t : kTrades) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << t.name << ", slope " << c.slope);
            resetRun();
            const AcGePoint3d end(3000, 0, 3000 * c.slope);
            const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, end, t.layer);
            join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, t.layer), 1, pipe, 0);
            join(pipe, 1, addCopperPipe(20, end, end + AcGeVector3d(1000, 0, 0), t.layer), 0);
            const AcGePoint3d at(1500, 800, 700);
            const AcDbObjectId fixture = addFixture(at - AcGeVector3d(10, 0, 0), {{t.tag, L""}});
            select({pipe, fixture});
            HostLog::instance().clear();
            runFor(t.layer);
            EXPECT_EQ(engine.failureCount, c.made ? 0u : 1u);
            EXPECT_EQ(reaches(at), c.made);
            const std::string log = HostLog::instance().text();
            const bool named = log.find("Anschluss bei 1500,800,700: der Fußpunkt liegt auf einem geneigten Rohr; "
                                        "kein Anschluss möglich.") != std::string::npos;
            EXPECT_EQ(named, !c.made) << log;
            if (!c.made) {
                EXPECT_TRUE(isLive(pipe));
                for (const AcDbObjectId& id : engine.madeIds) EXPECT_FALSE(isLive(id)) << "nothing made";
            }
            eraseAll();
        }
    }
}

TEST_F(GeneratorNetworkTest, OneLegFailingOnAPipeFreeAtBothEndsLeavesTheOtherOnTheWholeNetwork)
{
    // Two connections on a pipe free at both ends, one of them unreachable (cold water: a riser
    // shorter than any pipe; flow: a level port facing along the pipe): it is counted; the other is
    // made, and the network runs whole from its bend to the pipe's far free end, one piece, nothing
    // doubled and nothing beyond the pipe.
    for (const Trade& t : kTrades) {
        const bool heating = t.layer.find(L"_H_") != std::wstring::npos;
        for (bool firstFails : {true, false}) {
            SCOPED_TRACE(testing::Message() << t.name << (firstFails ? ", the first fails" : ", the second fails"));
            resetRun();
            const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, t.layer);
            const double goodX = firstFails ? 2500 : 500, badX = firstFails ? 500 : 2500;
            const AcGePoint3d good(goodX, 800, heating ? 400 : 700);
            const AcGePoint3d bad(badX, heating ? 600 : 800, heating ? 0 : 46.9);
            AcDbObjectIdArray picked;
            picked.append(pipe);
            AcDbObjectId radiator;
            if (heating) {
                const AcGeVector3d along = firstFails ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis;
                radiator = addComponent({{good, -AcGeVector3d::kZAxis, 15, L"", L"Heizung_VL"},
                                         {bad, along, 15, L"", L"Heizung_VL"}});
                picked.append(radiator);
            } else {
                picked.append(addFixture(good - AcGeVector3d(10, 0, 0), {{t.tag, L""}}));
                picked.append(addFixture(bad - AcGeVector3d(10, 0, 0), {{t.tag, L""}}));
            }
            select(picked);
            runFor(t.layer);
            EXPECT_EQ(engine.failureCount, 1u);
            EXPECT_TRUE(heating ? portJoined(radiator, 0) : reaches(good));
            EXPECT_FALSE(heating ? portJoined(radiator, 1) : reaches(bad));
            EXPECT_FALSE(isLive(pipe));
            const AcGePoint3d farEnd = firstFails ? AcGePoint3d(0, 0, 0) : AcGePoint3d(3000, 0, 0);
            EXPECT_EQ(countPipesOnAxis({0, 0, 0}, {3000, 0, 0}), 1) << "one piece from the bend to the far end";
            EXPECT_EQ(countPipesOnAxis({-1000, 0, 0}, {-0.5, 0, 0}) + countPipesOnAxis({3000.5, 0, 0}, {5000, 0, 0}), 0);
            std::vector<AcGePoint3d> open = {farEnd};
            if (!heating) open.push_back(good);
            expectEverythingJoined(open);
            eraseAll();
        }
    }
}

// The drawing takes nothing more once `tees` tees and `bends` bends are added (none: from the
// start): model space refuses to be opened for write, so every later append fails (a wall disc,
// or the bend that is to replace a tee at a free end or under a loop-through disc).
class RefuseAppends : public AcDbDatabaseReactor {
public:
    RefuseAppends(AcDbDatabase* db, int tees, int bends) : db_(db), tees_(tees), bends_(bends)
    {
        armed_ = tees_ <= 0 && bends_ <= 0;
        db_->addReactor(this);
        arxSetWriteOpenObserver(&refuseModelSpace);
    }
    ~RefuseAppends() override
    {
        arxSetWriteOpenObserver(nullptr);
        db_->removeReactor(this);
    }
    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override
    {
        if (nvkDbTStueck::cast(object)) --tees_;
        if (nvkDbBogen::cast(object)) --bends_;
        if (tees_ <= 0 && bends_ <= 0) armed_ = true;
    }

private:
    static bool refuseModelSpace(const AcDbObject* object)
    {
        return !armed_ || !AcDbBlockTableRecord::cast(object);
    }
    static inline bool armed_ = false;
    AcDbDatabase* db_;
    int tees_ = 0, bends_ = 0;
};

TEST_F(GeneratorNetworkTest, EveryConnectionNotMadeIsNamedOnceOnTheCommandLine)
{
    // Each connection the run counts as not made gets one line naming it, whichever step gave up:
    // straight over its pipe, a riser shorter than any pipe behind a tee or at a free end, a level
    // radiator port facing along the pipe, the hose-set choice cancelled, a hose size the chosen
    // set lacks, the bend at a free end that the drawing refuses, no joint parts between an end
    // bend and its connection (the network's own pipe runs on to it, made but counted).
    struct Case {
        const char* name;
        bool heating;
        bool joinedEnd;   // else the pipe's end is free
        AcGePoint3d at;   // the connection
        AcGeVector3d normal;  // a radiator's port (heating); none: a block connection "VL"
        double dn;
        std::vector<std::wstring> dialog;
        const char* reason;
        // The drawing refuses appends from the start, after the first tee, after a loop-through
        // disc's two tees (no leg gets its bend) or after those and one bend (one leg gets it).
        enum { kTakesAll, kRefusesAfterFirstTee, kRefusesAll, kRefusesAfterTwoTees, kRefusesAfterTwoTeesAndABend }
            drawing = kTakesAll;
        bool noHoseSetDialog = false;  // the hose-set choice cannot be shown: the run stops
        std::optional<AcGePoint3d> named;  // the point the line names, if not the connection (a disc's port)
    };
    const std::vector<std::wstring> plain = {L"30047 click IDOK"};
    const std::vector<std::wstring> radiator = {L"30048 click IDOK"};
    const std::vector<std::wstring> loopThrough = {L"30047 check 24047 1", L"30047 check 24048 1",
                                                   L"30047 click IDOK"};
    const Case cases[] = {
        {"cold water straight over its pipe", false, true, {1500, 0, 700}, {}, 15, plain, "senkrecht über oder unter"},
        {"flow straight over its pipe", true, true, {1500, 0, 600}, -AcGeVector3d::kZAxis, 15, radiator,
         "senkrecht über oder unter"},
        {"cold water, a riser shorter than any pipe behind a tee", false, true, {1500, 800, 46.9}, {}, 15, plain,
         "keine Anbindung vom T-Stück"},
        {"flow, a level port facing along the pipe behind a tee", true, true, {1500, 600, 0}, -AcGeVector3d::kXAxis, 15,
         radiator, "keine Anbindung vom T-Stück"},
        {"cold water, a riser shorter than any pipe at a free end", false, false, {3500, 800, 46.9}, {}, 15, plain,
         "keine Anbindung vom freien Rohrende"},
        {"flow, the hose-set choice cancelled", true, true, {1500, 900, 400}, -AcGeVector3d::kZAxis, 15,
         {L"30048 check 3155 1", L"30048 click IDOK", L"30049 click IDCANCEL"}, "kein Schlauch-Teilesatz gewählt"},
        {"cold water, the bend at a free end refused by the drawing", false, false, {3500, 800, 700}, {}, 15, plain,
         "der Bogen am freien Rohrende kann nicht", Case::kRefusesAfterFirstTee},
        {"flow, the bend at a free end refused by the drawing", true, false, {3500, 800, 0}, {}, 15, radiator,
         "der Bogen am freien Rohrende kann nicht", Case::kRefusesAfterFirstTee},
        {"cold water, the wall disc refused by the drawing", false, true, {1500, 800, 700}, {}, 15,
         {L"30047 check 24047 1", L"30047 click IDOK"}, "keine Wandscheibe der gewählten Nennweite",
         Case::kRefusesAll},
        {"cold water, hoses wanted and the hose-set choice cannot be shown", false, true, {1500, 800, 700}, {}, 15,
         {L"30047 check 3154 1", L"30047 click IDOK"}, "Auswahl des Schlauch-Teilesatzes kann nicht",
         Case::kTakesAll, true},
        {"flow, hoses wanted and the hose-set choice cannot be shown", true, true, {1500, 900, 400},
         -AcGeVector3d::kZAxis, 15, {L"30048 check 3155 1", L"30048 click IDOK"},
         "Auswahl des Schlauch-Teilesatzes kann nicht", Case::kTakesAll, true},
        // A loop-through disc's two legs are one connection: one line, whichever legs fail.
        {"cold water, a loop-through disc neither of whose legs gets its bend", false, true, {1500, 800, 700}, {}, 15,
         loopThrough, "der Bogen am freien Rohrende kann nicht", Case::kRefusesAfterTwoTees, false,
         AcGePoint3d(1470, 760, 670)},
        {"cold water, a loop-through disc one of whose legs gets its bend", false, true, {1500, 800, 700}, {}, 15,
         loopThrough, "der Bogen am freien Rohrende kann nicht", Case::kRefusesAfterTwoTeesAndABend, false,
         AcGePoint3d(1530, 760, 670)},
        // The end bend's outlet lies 52.4 beyond the pipe, its chain takes 51: 20 more is too
        // short for a pipe between the fittings and too long for none.
        {"flow, no joint parts from the end bend to a level block connection", true, false, {3500, 123.4, 0}, {}, 15,
         radiator, "keine Übergangsteile bis zum Anschluss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        const std::wstring layer = c.heating ? L"EG_A1_H_01_ROHRE_VL" : L"EG_A1_S_01_ROHRE_TWK";
        const AcDbObjectId pipe = addCopperPipe(20, {0, 0, 0}, {3000, 0, 0}, layer);
        join(addCopperPipe(20, {-1000, 0, 0}, {0, 0, 0}, layer), 1, pipe, 0);
        if (c.joinedEnd) join(pipe, 1, addCopperPipe(20, {3000, 0, 0}, {4000, 0, 0}, layer), 0);
        const bool component = c.heating && !c.normal.isZeroLength();
        const AcDbObjectId connection =
            component ? addComponent({{c.at, c.normal, c.dn, L"", L"Heizung_VL"}})
                      : addFixture(c.at - AcGeVector3d(10, 0, 0), {{c.heating ? L"VL" : L"KW", L""}});
        select({pipe, connection});
        for (const std::wstring& action : c.dialog) queueDialog(action);
        if (c.noHoseSetDialog) {
            mfcUnregisterDialogTemplates(AfxGetResourceHandle());
            mfcRegisterDialogTemplate(c.heating ? radiatorConnectionDialogTemplate()
                                                : sanitaryConnectionDialogTemplate(),
                                      nullptr);
        }
        HostLog::instance().clear();
        {
            std::optional<RefuseAppends> refuse;
            if (c.drawing != Case::kTakesAll) {
                const int tees = c.drawing == Case::kRefusesAll ? 0 : c.drawing == Case::kRefusesAfterFirstTee ? 1 : 2;
                refuse.emplace(acdbHostApplicationServices()->workingDatabase(), tees,
                               c.drawing == Case::kRefusesAfterTwoTeesAndABend ? 1 : 0);
            }
            if (c.heating)
                engine.genPipesHz();
            else
                engine.genPipesTw();
        }
        if (c.noHoseSetDialog) {
            for (const DlgTemplate& t :
                 {sanitaryConnectionDialogTemplate(), radiatorConnectionDialogTemplate(), hoseSetDialogTemplate()})
                mfcRegisterDialogTemplate(t, nullptr);
        }
        if (c.drawing != Case::kTakesAll) {
            EXPECT_EQ(countMade<nvkDbTStueck>(), 0) << "the tee does not stay";
            // (With one leg's bend made the pipe is cut for it; what then stands of the network
            // is not what this table looks at.)
            if (c.drawing != Case::kRefusesAfterTwoTeesAndABend)
                EXPECT_TRUE(isLive(pipe)) << "the network pipe stays as it was";
        }
        EXPECT_EQ(engine.failureCount, 1u);
        const std::string log = HostLog::instance().text();
        std::size_t lines = 0;
        for (std::size_t at = log.find("Anschluss bei"); at != std::string::npos; at = log.find("Anschluss bei", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        char where[64];
        const AcGePoint3d named = c.named.value_or(c.at);
        std::snprintf(where, sizeof where, "Anschluss bei %.0f,%.0f,%.0f: ", named.x, named.y, named.z);
        EXPECT_NE(log.find(where), std::string::npos) << log;
        eraseAll();
    }
}

}  // namespace
