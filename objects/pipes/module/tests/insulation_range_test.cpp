// Every part kind takes an insulation thickness only within the insulation range: a thickness
// beyond (typed at a grip, taken over from a damaged neighbour) changes nothing, so the part
// stays where it was and still reads back from its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcRxClass.h"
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

// The plain thickness setters the pipe UI calls before placing a part (and the bend and end part
// call when taking a neighbour's insulation over) keep to the same range: a thickness beyond it
// leaves every thickness as it was, so the part still reads back after a save.
TEST(InsulationRange, EveryKindsPlainSetterKeepsItsThicknessesOutsideTheRange)
{
    PartsOfEveryKind scene;
    using Setter = std::function<void(nvkDbPipeBaseObject*, double)>;
    using Getter = std::function<std::vector<double>(const nvkDbPipeBaseObject*)>;
    struct Kind {
        const wchar_t* name;
        Setter set;
        Getter get;
    };
    const Kind kinds[] = {
        {L"pipe", [](nvkDbPipeBaseObject* p, double t) { nvkDbRohr::cast(p)->setIsostaerke(t); },
         [](const nvkDbPipeBaseObject* p) { return std::vector<double>{nvkDbRohr::cast(p)->isostaerke()}; }},
        {L"bend", [](nvkDbPipeBaseObject* p, double t) { nvkDbBogen::cast(p)->setIsostaerke(t); },
         [](const nvkDbPipeBaseObject* p) { return std::vector<double>{nvkDbBogen::cast(p)->isostaerke()}; }},
        {L"tee", [](nvkDbPipeBaseObject* p, double t) { nvkDbTStueck::cast(p)->setIsostaerken(30.0, 30.0, t); },
         [](const nvkDbPipeBaseObject* p) {
             const nvkDbTStueck* tee = nvkDbTStueck::cast(p);
             return std::vector<double>{tee->isostaerkeA(), tee->isostaerkeE(), tee->isostaerkeT()};
         }},
        {L"reducer", [](nvkDbPipeBaseObject* p, double t) { nvkDbUebergang::cast(p)->setIsostaerken(30.0, t); },
         [](const nvkDbPipeBaseObject* p) {
             const nvkDbUebergang* reducer = nvkDbUebergang::cast(p);
             return std::vector<double>{reducer->getIsostaerke0(), reducer->getIsostaerke1()};
         }},
        {L"end part", [](nvkDbPipeBaseObject* p, double t) { nvkDbEndbauteil::cast(p)->setIsostaerke(t); },
         [](const nvkDbPipeBaseObject* p) { return std::vector<double>{nvkDbEndbauteil::cast(p)->getIsostaerke()}; }},
    };
    const double kMax = nvkDbPipeBaseObject::kMaxInsulationThickness;
    const double refused[] = {-1.0, kMax + 1.0, 1e11, 1e300, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::nan("")};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(std::string(kind.name, kind.name + std::wcslen(kind.name)));
        AcDbObjectPointer<nvkDbPipeBaseObject> part(scene.parts.at(kind.name), AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        kind.set(part.object(), 30.0);
        const std::vector<double> kept = kind.get(part.object());
        EXPECT_EQ(kept.back(), 30.0);
        for (double value : refused) {
            SCOPED_TRACE(value);
            kind.set(part.object(), value);
            EXPECT_EQ(kind.get(part.object()), kept);
            DwgMemoryFiler filer(AcDb::kFileFiler, scene.db());
            ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            std::unique_ptr<AcRxObject> made(part->isA()->create());
            nvkDbPipeBaseObject* again = nvkDbPipeBaseObject::cast(made.get());
            ASSERT_TRUE(again);
            ASSERT_EQ(again->dwgInFields(&filer), Acad::eOk) << "the part reads back";
        }
        kind.set(part.object(), kMax);
        EXPECT_EQ(kind.get(part.object()).back(), kMax);
    }
}
