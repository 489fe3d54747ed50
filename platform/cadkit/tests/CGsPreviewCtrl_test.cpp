// The preview control: drawables outside any drawing drawn into the control, zoomed to their
// extents along the view direction, cleared again.
#include <gtest/gtest.h>

#include <algorithm>

#include "AcGi.h"
#include "AcGiDrawable.h"
#include "CDialog.h"
#include "CGsPreviewCtrl.h"
#include "DialogTemplate.h"

namespace {

// A 100 by 100 square with a circle of radius 10 in its middle. The circle lies inside, so the
// square alone decides the extents.
class Square : public AcGiDrawable {
public:
    Adesk::UInt32 setAttributes(AcGiDrawableTraits*) override { return kDrawableNone; }
    bool worldDraw(AcGiWorldDraw* draw) override
    {
        // The fifth point repeats the first, because a polyline does not close itself; this yields
        // the four sides.
        AcGePoint3d corners[5] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}};
        draw->geometry().polyline(5, corners);
        draw->geometry().circle(AcGePoint3d(50, 50, 0), 10.0, AcGeVector3d(0, 0, 1));
        return true;
    }
    void viewportDraw(AcGiViewportDraw*) override {}
};

TEST(CGsPreviewCtrl, DrawsTheDrawablesZoomedToTheControlAlongTheViewDirection)
{
    CGsPreviewCtrl preview;
    EXPECT_TRUE(preview.init(true));
    DlgTemplate frame;
    frame.id = 995;
    frame.cx = 200;
    frame.cy = 100;
    mfcRegisterDialogTemplate(frame, nullptr);
    CDialog parent(static_cast<UINT>(995));
    ASSERT_TRUE(parent.Create(995, nullptr));
    ASSERT_TRUE(preview.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &parent, 2245));
    Square square;
    preview.addDrawable(&square);
    // If the second call counted as another drawable, 72 segments would come out below instead of
    // 36.
    preview.addDrawable(&square);  // kept once
    struct Case {
        const char* name;
        AcGeVector3d direction;
        LONG width;   // of the drawing on screen
    };
    // In plan the 100 by 100 square is limited by the control's height: 120 less 8 is 112. Seen
    // along the diagonal direction it is about 141 wide and 82 high, so the width limits it: 200
    // less 8 is 192. The check allows 2 for rounding.
    for (const Case& c : {Case{"plan", AcGeVector3d(0, 0, -1), 112}, Case{"iso", AcGeVector3d(-1, -1, 1), 192}}) {
        preview.zoomExtents(c.direction);
        // Four sides and the circle's 32 chords.
        ASSERT_EQ(preview.segments().size(), 36u) << c.name;
        // The starting values lie far outside the control, so the first point replaces all four.
        LONG left = 1000, right = -1000, top = 1000, bottom = -1000;
        for (const auto& [a, b] : preview.segments())
            for (POINT p : {a, b}) {
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
        EXPECT_GE(left, 0) << c.name;
        EXPECT_LE(right, 200) << c.name;
        EXPECT_GE(top, 0) << c.name;
        EXPECT_LE(bottom, 120) << c.name;
        EXPECT_NEAR(right - left, c.width, 2) << c.name;
    }
    preview.clearDrawables();
    preview.onModified();
    EXPECT_TRUE(preview.segments().empty());
    preview.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
