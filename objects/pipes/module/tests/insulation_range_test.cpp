// Every part kind takes an insulation thickness only within the insulation range: a thickness
// beyond (typed at a grip, taken over from a damaged neighbour) changes nothing, so the part
// stays where it was and still reads back from its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AcDbObjectPointer.h"
#include "DwgMemoryFiler.h"
#include "nvkDbPipeBaseObject.h"
#include "parts_of_every_kind.h"

TEST(InsulationRange, EveryKindRefusesAThicknessOutsideTheRange)
{
    PartsOfEveryKind scene;
    const double kMax = nvkDbPipeBaseObject::kMaxInsulationThickness;
    const double refused[] = {-1.0, kMax + 1.0, 1e11, 1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (const auto& [name, id] : scene.parts) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        double thickness = 30.0;
        // Kinds without insulation of their own (the flange) answer 0 to every thickness.
        const bool takesInsulation = part->applyIsostaerke(thickness) == 1;
        const AcGePoint3d start = part->startPoint();
        const double kept = part->getIsostaerke();
        for (double value : refused) {
            SCOPED_TRACE(value);
            double typed = value;
            EXPECT_EQ(part->applyIsostaerke(typed), 0);
            EXPECT_EQ(part->getIsostaerke(), kept);
            EXPECT_TRUE(part->startPoint().isEqualTo(start));
        }
        if (!takesInsulation) continue;
        double largest = kMax;
        EXPECT_EQ(part->applyIsostaerke(largest), 1);
        DwgMemoryFiler filer(AcDb::kFileFiler, scene.db());
        ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    }
}
