// Links written through a part's ports come back with UNDO, however the writer announced them.
#include <gtest/gtest.h>

#include <functional>

#include "core_test_support.h"

namespace link_undo_test {

// A command that frees or moves a link by writing to the port it was handed (no write check
// before the write) is undone with the link back as it was.
TEST(LinkUndo, PortWritesPastTheWriteCheckAreUndone)
{
    const struct {
        const char* name;
        std::function<void(nvkDbConnectedObject&)> change;
    } cases[] = {
        {"cleared with no write check at all", [](nvkDbConnectedObject& p) { p.getAnschluss(1)->clearConnection(); }},
        {"cleared before a later write check",
         [](nvkDbConnectedObject& p) {
             p.getAnschluss(1)->clearConnection();
             p.setIntValue(7);
         }},
        {"relinked to another port before a later write check",
         [](nvkDbConnectedObject& p) {
             p.getAnschluss(1)->setConnection(p.objectId(), 0);
             p.setIntValue(7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinedPair pair;
        pair.db.beginUndoGroup();
        edit(pair.a, c.change);
        pair.db.endUndoGroup();
        ASSERT_NE(linkOf(pair.a, 1).partner, pair.b);
        ASSERT_TRUE(pair.db.undoLastGroup());
        EXPECT_EQ(linkOf(pair.a, 1).partner, pair.b);
        EXPECT_EQ(linkOf(pair.a, 1).partnerPort, 0);
        EXPECT_EQ(linkOf(pair.b, 0).partner, pair.a);
    }
}

// A part opened for write and left as it was adds no step of its own to UNDO: the step undone
// is the command before.
TEST(LinkUndo, AWriteOpenThatChangesNothingRecordsNothing)
{
    JoinedPair pair;
    pair.db.beginUndoGroup();
    edit(pair.a, [](nvkDbConnectedObject& p) { (void)p.getAnschluss(1); });
    pair.db.endUndoGroup();
    EXPECT_FALSE(pair.db.undoLastGroup());
}

}  // namespace link_undo_test
