// The frame a reducer's catalogue block is drawn in: the block's own end points land on the
// reducer's ports, also for an eccentric reducer turned about its run in any direction.
#include <gtest/gtest.h>

#include <memory>

#include "reducer_test_support.h"

using namespace reducertest;

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

TEST_F(ReducerTest, CatalogueBlockFrameFollowsTheEccentricTurnInEveryDirection)
{
    struct Case {
        const char* name;
        AcGeVector3d dir, normal;
        double rotation;
        double z;
    };
    const Case cases[] = {
        {"along X, not turned", {1, 0, 0}, {0, 0, 1}, 0.0, 1.0},
        {"along X, quarter turn", {1, 0, 0}, {0, 0, 1}, kPi / 2, 1.0},
        {"along Y, quarter turn", {0, 1, 0}, {0, 0, 1}, kPi / 2, 1.0},
        {"upwards, a third turn", {0, 0, 1}, {1, 0, 0}, 2 * kPi / 3, 1.0},
        {"slanted, turned, metres", AcGeVector3d(1, 1, 1).normal(), AcGeVector3d(1, -1, 0).normal(), 1.0, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement p;
        p.dir = c.dir;
        p.normal = c.normal;
        p.z = c.z;
        p.point = AcGePoint3d(10, 20, 30);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_exz, {100, 80}), p));
        ASSERT_EQ(part->changeRotationExzAt(0, c.rotation), 1);
        AcGeMatrix3d transform;
        ASSERT_EQ(part->getCompoundObjectTransform(transform), Acad::eOk);
        // In the block, the run goes along X from the origin and the eccentric end lies off
        // it along Z by the difference of the radii.
        expectPoint(AcGePoint3d(0, 0, 0).transformBy(transform), part->startPoint());
        expectPoint(AcGePoint3d(kLength, 0, kR0 - kR1).transformBy(transform), part->endPoint());
    }
}
