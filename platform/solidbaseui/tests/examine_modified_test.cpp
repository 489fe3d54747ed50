/*
 * Checks that examineModifiedBauteile counts each live part of one drawing once, joining the ids
 * it is given with those recorded in the drawing, and empties that record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AcDbDatabase.h"
#include "SolidbaseDbData.h"
#include "nvkApplicationManager.h"
#include "../routing/tests/routing_test_support.h"

namespace {

// Parts are 100 long, so starts at 0, 200 and 400 leave gaps and no part touches another.
AcDbObjectId addPart(AcDbDatabase& db, double x)
{
    auto* part = makeRtPart({x, 0, 0}, {-1, 0, 0}, {x + 100, 0, 0}, {1, 0, 0});
    const AcDbObjectId id = appendOpen(db, part);
    part->close();
    return id;
}

TEST(ExamineModified, LooksAtEachLivePartOnceAndEmptiesTheDrawingsRecord)
{
    auto db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    const AcDbObjectId a = addPart(*db, 0), b = addPart(*db, 200), gone = addPart(*db, 400);
    {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, gone, AcDb::kForWrite), Acad::eOk);
        // The id stays non-null after the erase, so this tests a different case from the null id
        // below.
        object->erase();
        object->close();
    }
    SolidbaseDbData* data = SolidbaseDbData::instance(db.get());
    data->removeAllModifiedObjectIds();
    data->appendModifiedObjectId(b);
    data->appendModifiedObjectId(gone);

    // Given twice, recorded once more, one erased, one null: two live parts.
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(a);
    ids.append(b);
    ids.append(AcDbObjectId());
    // Given a, a, b and null, recorded b and gone: only a and b count.
    EXPECT_EQ(nvkApplicationManager::examineModifiedBauteile(db.get(), ids), 2);
    EXPECT_TRUE(data->modifiedObjectIds().empty());
    // With the record emptied, an empty list leaves nothing to examine.
    EXPECT_EQ(nvkApplicationManager::examineModifiedBauteile(db.get(), AcDbObjectIdArray()), 0);

    // Ids of another drawing are not this drawing's business.
    auto other = std::make_unique<AcDbDatabase>();
    const AcDbObjectId foreign = addPart(*other, 0);
    AcDbObjectIdArray mixed;
    mixed.append(foreign);
    EXPECT_EQ(nvkApplicationManager::examineModifiedBauteile(db.get(), mixed), 0);
    EXPECT_EQ(nvkApplicationManager::examineModifiedBauteile(nullptr, ids), 0);

    // Unset before db is destroyed at the end of the test.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace
