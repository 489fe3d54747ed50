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
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "NvkAnschluss.h"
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

// The extents of every insulated kind hold the insulation's outer surface (outer radius plus the
// whole thickness) all round each of its own ports, also when the part is turned about its axis,
// or zooming to the extents cuts the insulation.
TEST(InsulationRange, ExtentsOfEveryInsulatedKindHoldTheInsulationAtItsPorts)
{
    const double thickness = 20.0;
    const double kPi = 3.14159265358979323846;
    for (const double turn : {0.0, kPi / 4.0, kPi / 3.0}) {
        SCOPED_TRACE(turn);
        PartsOfEveryKind scene;
        AcDbObjectId insulation;
        {
            AcDbObjectPointer<nvkDbPipeBaseObject> pipe(scene.parts.at(L"pipe"), AcDb::kForRead);
            ASSERT_EQ(pipe.openStatus(), Acad::eOk);
            insulation = pipe->getIsoDictRecId();
        }
        ASSERT_FALSE(insulation.isNull());
        for (const wchar_t* name : {L"pipe", L"hose", L"bend", L"tee", L"reducer", L"end part"}) {
            SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
            AcDbObjectPointer<nvkDbPipeBaseObject> part(scene.parts.at(name), AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            part->setIsoDictRecId(insulation);
            double t = thickness;
            ASSERT_EQ(part->applyIsostaerke(t), 1);
            // Turned about the axis of its first port, where it stands.
            const NvkAnschluss* first = part->getAnschluss(0);
            ASSERT_TRUE(first);
            ASSERT_EQ(part->transformBy(AcGeMatrix3d::rotation(turn, first->getNormal(), first->getPosition())),
                      Acad::eOk);
            AcDbExtents extents;
            ASSERT_EQ(part->getGeomExtents(extents), Acad::eOk);
            const double z = part->objZeinh();
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                SCOPED_TRACE(i);
                const NvkAnschluss* port = part->getAnschluss(i);
                ASSERT_TRUE(port);
                const double outer = (port->getDurchmesser() * 0.5 + thickness) * z;
                for (int k = 0; k < 32; ++k) {
                    const double angle = 2.0 * kPi * k / 32.0;
                    const AcGeVector3d across =
                        port->getXVec().normal() * std::cos(angle) + port->getYVec().normal() * std::sin(angle);
                    const AcGePoint3d p = port->getPosition() + across * outer;
                    EXPECT_LE(p.x, extents.maxPoint().x + 1e-6);
                    EXPECT_GE(p.x, extents.minPoint().x - 1e-6);
                    EXPECT_LE(p.y, extents.maxPoint().y + 1e-6);
                    EXPECT_GE(p.y, extents.minPoint().y - 1e-6);
                    EXPECT_LE(p.z, extents.maxPoint().z + 1e-6);
                    EXPECT_GE(p.z, extents.minPoint().z - 1e-6);
                }
            }
        }
    }
}
