// The link audit names dangling, one-sided and parted links.
#include <gtest/gtest.h>

#include <functional>

#include "AcGeMatrix3d.h"
#include "NvkLinkAudit.h"
#include "core_test_support.h"

namespace link_audit_test {

struct Link {
    AcDbObjectId partner;
    int partnerPort = -1;
};

Link linkOf(AcDbObjectId partId, int port)
{
    nvkDbConnectedObject* part = nullptr;
    Link link;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return link;
    if (const NvkAnschluss* p = part->getAnschluss(port)) link = {p->getConBauteilId(), p->getConAnsNr()};
    part->close();
    return link;
}

// Opens the part for write, runs the edit and closes it.
void edit(AcDbObjectId id, const std::function<void(nvkDbConnectedObject&)>& change)
{
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    change(*part);
    part->close();
}

struct JoinedPair {
    AcDbDatabase db;
    AcDbObjectId a, b;
    JoinedPair()
    {
        a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
        b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    }
};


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

}  // namespace link_audit_test
