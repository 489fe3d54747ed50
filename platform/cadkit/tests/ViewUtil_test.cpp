// The view centred on a point keeps its direction and height.
#include <gtest/gtest.h>

#include "AcEdUcs.h"
#include "ViewUtil.h"

namespace {

TEST(ViewUtil, CenterToMovesCentreAndTargetTogether)
{
    const ArxViewState before = arxCurrentView();
    ArxViewState view;
    view.center = AcGePoint3d(10, 20, 0);
    view.target = AcGePoint3d(10, 20, -5);
    view.height = 500.0;
    view.direction = AcGeVector3d(1, 1, 1).normal();
    ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);
    struct Case {
        const char* name;
        AcGePoint3d point;
    } cases[] = {{"a point in the plan", {1000, -300, 0}}, {"a point above", {5, 5, 2500}}, {"the same point", {5, 5, 2500}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArxViewState old = arxCurrentView();
        EXPECT_TRUE(ViewUtil::centerTo(c.point, 0));
        const ArxViewState now = arxCurrentView();
        EXPECT_TRUE(now.center.isEqualTo(c.point));
        EXPECT_TRUE((now.target - now.center).isEqualTo(old.target - old.center));
        EXPECT_DOUBLE_EQ(now.height, 500.0);
        EXPECT_TRUE(now.direction.isEqualTo(view.direction));
    }
    arxSetCurrentView(before);
}

}  // namespace
