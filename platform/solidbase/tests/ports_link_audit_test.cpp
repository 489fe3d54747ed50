// The link audit names dangling, one-sided and parted links, and frees links whose ports have
// come apart on both sides.
#include <gtest/gtest.h>

#include <functional>

#include "AcGeMatrix3d.h"
#include "NvkLinkAudit.h"
#include "core_test_support.h"

namespace link_audit_test {

TEST(LinkAudit, NamesEveryKindOfBrokenLink)
{
    const struct {
        const char* name;
        std::function<void(JoinedPair&)> damage;
        std::size_t faults;
        NvkLinkFault::Kind kind;
    } cases[] = {
        {"sound", [](JoinedPair&) {}, 0, NvkLinkFault::kPartnerGone},
        {"one side freed", [](JoinedPair& p) { edit(p.a, [](nvkDbConnectedObject& a) { a.getAnschluss(1)->clearConnection(); }); },
         1, NvkLinkFault::kNotNamedBack},
        {"partner names a port it does not have",
         [](JoinedPair& p) { edit(p.a, [&](nvkDbConnectedObject& a) { a.getAnschluss(1)->setConnection(p.b, 5); }); }, 2,
         NvkLinkFault::kNotNamedBack},
        {"partner erased",
         [](JoinedPair& p) {
             AcDbObject* b = nullptr;
             ASSERT_EQ(acdbOpenObject(b, p.b, AcDb::kForWrite), Acad::eOk);
             b->erase();
             b->close();
         },
         1, NvkLinkFault::kPartnerGone},
        {"part moved away",
         [](JoinedPair& p) {
             edit(p.b, [](nvkDbConnectedObject& b) { b.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0))); });
         },
         1, NvkLinkFault::kPortsApart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinedPair pair;
        c.damage(pair);
        const std::vector<NvkLinkFault> faults = nvkFindLinkFaults(&pair.db);
        ASSERT_EQ(faults.size(), c.faults);
        if (!faults.empty()) EXPECT_EQ(faults[0].kind, c.kind) << std::string(faults[0].text().begin(), faults[0].text().end());
    }
}

// Only links whose two sides name each other and whose ports have come apart are freed; a
// freeing is one undo step with the command, so UNDO joins the parts again.
TEST(LinkAudit, FreesLinksApartOnBothSidesAndUndoJoinsThemAgain)
{
    const struct {
        const char* name;
        AcGeVector3d moveB;
        bool freed;
    } cases[] = {
        {"moved away 100", {0, 100, 0}, true},
        {"moved within the port tolerance", {0, 5e-5, 0}, false},
        {"not moved", {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinedPair pair;
        pair.db.beginUndoGroup();
        edit(pair.b, [&](nvkDbConnectedObject& b) { b.transformBy(AcGeMatrix3d::translation(c.moveB)); });
        AcDbObjectIdArray changed = pair.db.idsRecordedInOpenGroup();
        EXPECT_EQ(nvkFreeLinksApart(changed), c.freed ? 1 : 0);
        pair.db.endUndoGroup();
        EXPECT_EQ(linkOf(pair.a, 1).partner.isNull(), c.freed);
        EXPECT_EQ(linkOf(pair.b, 0).partner.isNull(), c.freed);
        EXPECT_TRUE(nvkFindLinkFaults(&pair.db).empty());
        if (!c.freed) continue;
        ASSERT_TRUE(pair.db.undoLastGroup());
        EXPECT_EQ(linkOf(pair.a, 1).partner, pair.b);
        EXPECT_EQ(linkOf(pair.b, 0).partner, pair.a);
    }
}

// A link only one side holds is damage to be named, not a part moved away: it stays.
TEST(LinkAudit, LeavesOneSidedLinksAsTheyAre)
{
    JoinedPair pair;
    edit(pair.b, [](nvkDbConnectedObject& b) {
        b.getAnschluss(0)->clearConnection();
        b.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0)));
    });
    AcDbObjectIdArray both;
    both.append(pair.a);
    both.append(pair.b);
    EXPECT_EQ(nvkFreeLinksApart(both), 0);
    EXPECT_EQ(linkOf(pair.a, 1).partner, pair.b);
}

// The ports still naming a part a command erased are freed; UNDO joins them again, and a port
// joined to another part meanwhile is left alone.
TEST(LinkAudit, FreesThePortsNamingAnErasedPart)
{
    const struct {
        const char* name;
        bool relinkedElsewhere;
        int freed;
    } cases[] = {
        {"neighbour still names it", false, 1},
        {"neighbour joined to itself meanwhile", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinedPair pair;
        pair.db.beginUndoGroup();
        AcDbObject* b = nullptr;
        ASSERT_EQ(acdbOpenObject(b, pair.b, AcDb::kForWrite), Acad::eOk);
        b->erase();
        b->close();
        if (c.relinkedElsewhere) edit(pair.a, [](nvkDbConnectedObject& a) { a.getAnschluss(1)->setConnection(a.objectId(), 0); });
        EXPECT_EQ(nvkFreeLinksToErasedParts(pair.db.idsRecordedInOpenGroup()), c.freed);
        pair.db.endUndoGroup();
        if (c.relinkedElsewhere) continue;
        EXPECT_TRUE(linkOf(pair.a, 1).partner.isNull());
        EXPECT_TRUE(nvkFindLinkFaults(&pair.db).empty());
        ASSERT_TRUE(pair.db.undoLastGroup());
        EXPECT_EQ(linkOf(pair.a, 1).partner, pair.b);
        EXPECT_EQ(linkOf(pair.b, 0).partner, pair.a);
    }
}

}  // namespace link_audit_test
