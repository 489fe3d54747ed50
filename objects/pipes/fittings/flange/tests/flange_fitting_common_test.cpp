// The bodies the fittings share: the DN of the first own port and the proxy graphics of a save.
#include <gtest/gtest.h>

#include "AcGi.h"
#include "AcGiDrawRecorder.h"
#include "base_test_part.h"
#include "nvkFittingCommon.h"
#include "tubecore_test_support.h"

namespace {

// A part without own ports.
class PortlessPart : public nvkDbPipeBaseObject {};

// A part that draws one line from its first port to its second.
class DrawingPart : public BaseTestPart {
protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override
    {
        const AcGePoint3d points[2] = {getAnschluss(0)->getPosition(), getAnschluss(1)->getPosition()};
        worldDraw->geometry().polyline(2, points, nullptr, -1);
        return true;
    }
};

}  // namespace

TEST(FittingCommonDn, FirstOwnPortAnswers)
{
    tubecoreInit();
    BaseTestPart part(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 80.0);
    // A cut-out counts behind the own ports, so its DN never answers.
    int index = -1;
    NvkAnschluss* cut = makeCutOut(AcGePoint3d(500, 0, 0));
    cut->data().setDn(25.0);
    ASSERT_EQ(part.appendAusschnitt(cut, index), 1);
    EXPECT_EQ(nvkFittingDn(&part), 80.0);

    part.getAnschluss(0)->data().setDn(100.0);
    part.getAnschluss(1)->data().setDn(65.0);
    EXPECT_EQ(nvkFittingDn(&part), 100.0);

    PortlessPart bare;
    EXPECT_EQ(nvkFittingDn(&bare), 0.0);
    EXPECT_EQ(nvkFittingDn(nullptr), 0.0);
}

TEST(FittingCommonSaveAs, DrawsThePartThroughItsWorldDraw)
{
    tubecoreInit();
    DrawingPart part;
    AcGiDrawRecorder saved;
    nvkFittingSaveAs(&part, saved.worldDraw());
    ASSERT_EQ(saved.record().count(PrimitiveKind::Polyline), 1u);
    const DrawPrimitive& line = saved.record().primitives.front();
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_TRUE(line.points[0].isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(line.points[1].isEqualTo(AcGePoint3d(1000, 0, 0)));

    // Without a draw (or a part) nothing happens.
    nvkFittingSaveAs(&part, nullptr);
    nvkFittingSaveAs(nullptr, saved.worldDraw());
    EXPECT_EQ(saved.record().primitives.size(), 1u);
}
