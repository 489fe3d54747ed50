// A reducer whose catalogue row was read from a damaged drawing: the views read the row's
// lengths, diameters, socket values and profile on every draw, so each stored number of the row
// is replaced in turn by an absurd value. The row reads as damaged, or every view of the
// reducer draws finite points; never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "NvkStreamAcad.h"
#include "absurd_catalogue_check.h"
#include "nvkDbUebergangDispReps.h"
#include "nvkVpDispCfg.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class ReducerDamagedRowTest : public ReducerTest {
protected:
    // Every view of the part in plan and single-line display, as mesh and as solid; nothing
    // drawn before the damage is replayed.
    void expectFiniteViews(nvkDbUebergang* part, const char* replaced)
    {
        part->resetAllGeoCaches();
        nvkDbUebergangBodyDispRep body;
        nvkDbUebergangSingleLineDispRep line;
        nvkDbUebergangInsulationDispRep insulation;
        const std::vector<NvkDbDispRep*> views{&body, &line, &insulation};
        for (std::size_t v = 0; v < views.size(); ++v) {
            const struct {
                int mode;
                bool solids;
            } draws[] = {{0, false}, {1, false}, {1, true}, {2, false}};
            for (const auto [mode, solids] : draws) {
                {
                    m_recorder.clear();
                    m_config.setBauteilDisplayMode(mode);
                    NvkStreamAcad stream(part, m_recorder.worldDraw(), &m_config);
                    stream.setSolidOutput(solids);
                    views[v]->draw(&stream, nullptr);
                    bool allFinite = true;
                    for (const DrawPrimitive& p : m_recorder.record().primitives)
                        for (const AcGePoint3d& q : worldPoints(p)) allFinite = allFinite && finite(q);
                    EXPECT_TRUE(allFinite) << replaced << " in view " << v << " mode " << mode
                                           << (solids ? " solids" : "");
                }
            }
        }
    }

    AcGiDrawRecorder m_recorder;
    nvkVpDispCfg m_config;
};

}  // namespace

TEST_F(ReducerDamagedRowTest, DamagedRowReadsAsDamagedOrDrawsFinitePoints)
{
    struct Case {
        const char* name;
        AcDbObjectId table;
        double dn1, dn2;
        bool profile;
    };
    const Case cases[] = {
        {"concentric", m_konz, 100, 80, false},
        {"eccentric", m_exz, 100, 80, false},
        {"concentric with a profile", m_konz, 100, 80, true},
        {"gasket", m_gasket, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId rowId = TestDrawing::row(c.table, {c.dn1, c.dn2});
        ASSERT_FALSE(rowId.isNull());
        if (c.profile) {
            AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            row->kontur = {0.0, 57.15, 20.0, 0.0, 60.0, -12.7, 22.0, 0.0};
        }
        Placement p;
        p.t0 = p.t1 = 20;
        std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId, p));
        withEachStoredNumberDamaged<nvkDbUebergangDataDictRecord>(rowId, [&](const char* replaced) {
            expectFiniteViews(part.get(), replaced);
            // The reducer read again, as when its drawing is opened, takes the damaged row.
            DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
            ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            nvkDbUebergang reread;
            if (reread.dwgInFields(&filer) == Acad::eOk) expectFiniteViews(&reread, replaced);
        });
    }
}
