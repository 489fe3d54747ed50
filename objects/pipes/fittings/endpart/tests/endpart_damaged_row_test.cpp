// An end part whose catalogue row was read from a damaged drawing: the views read the row's
// radii, lengths and socket values on every draw, so each stored number of the row is replaced
// in turn by an absurd value. The row reads as damaged, or every view of an end part placed
// from it, and of one read again, draws finite points; never a crash.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DwgMemoryFiler.h"
#include "absurd_catalogue_check.h"
#include "endpart_test_support.h"
#include "nvkDbEndbauteilDispReps.h"
#include "nvkIsoDictRec.h"

namespace {

void expectFiniteEndPart(nvkDbEndbauteil& part, const char* replaced)
{
    nvkDbEndbauteilBodyDispRep body;
    nvkDbEndbauteilInsulationDispRep insulation;
    nvkDbEndbauteilAxisDispRep axis;
    nvkDbEndbauteilBezugDispRep bezug;
    expectViewsDrawFinite(part, {&body, &insulation, &axis, &bezug}, replaced);
}

}  // namespace

TEST(EndpartDamagedRow, EveryKindReadsAsDamagedOrDrawsFinitePoints)
{
    EndpartDrawing d;
    AcDbObjectId isoRecId;
    auto* record = new nvkIsoDictRec();
    ASSERT_EQ(d.drawing.db()->addAcDbObject(isoRecId, record), Acad::eOk);
    record->close();
    struct Case {
        const char* name;
        const wchar_t* table;
        double dn;
    };
    const Case cases[] = {
        {"dished end", L"RWB_BODEN_28011", 100},
        {"dished end, second form", L"RWB_BODEN_28013", 100},
        {"blind flange", L"RWB_BLINDFLANSCH_PN16", 50},
        {"cap", L"KPM_KAPPE", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndpartPlacement p;
        p.row = d.row(c.table, c.dn);
        ASSERT_FALSE(p.row.isNull());
        p.insulation = 20.0;
        p.bezugType = 5;
        std::unique_ptr<nvkDbEndbauteil> placed(makeEndpart(p));
        placed->setIsoDictRecId(isoRecId);
        DwgMemoryFiler stored(AcDb::kCopyFiler, nullptr);
        ASSERT_EQ(placed->dwgOutFields(&stored), Acad::eOk);
        withEachStoredNumberDamaged<nvkDbEndbauteilDataDictRecord>(p.row, [&](const char* replaced) {
            std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(p));
            part->setIsoDictRecId(isoRecId);
            expectFiniteEndPart(*part, replaced);
            // The part as its drawing is opened again takes the damaged row.
            stored.rewind();
            nvkDbEndbauteil reread;
            if (reread.dwgInFields(&stored) == Acad::eOk) expectFiniteEndPart(reread, replaced);
        });
    }
}
