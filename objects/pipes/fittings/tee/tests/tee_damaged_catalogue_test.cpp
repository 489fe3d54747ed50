// A tee whose catalogue row or table was read from a damaged drawing: every stored number of
// the row and of the table replaced in turn by an absurd value. The row or table reads as
// damaged, or a tee placed from it keeps finite ports and draws finite points; never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AcGiDrawRecorder.h"
#include "absurd_catalogue_check.h"
#include "NvkStreamAcad.h"
#include "nvkDbTStueckDispReps.h"
#include "nvkVpDispCfg.h"
#include "tee_test_support.h"

using namespace teetest;

namespace {

const AcGeVector3d kD(0.0, 1.0, 0.0);
const AcGeVector3d kN(1.0, 0.0, 0.0);

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class TeeDamagedCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_table = m_drawing.table(m_drawing.loadSampleSet(L"RWB_STAHL_PN16"), L"RWB_TSTUECK");
        m_row = TestDrawing::row(m_table, {50, 50, 40});
    }

    // A tee placed from the row as it now stands: finite ports, finite points in every view.
    void expectFiniteTee(const char* replaced)
    {
        Creation creation;
        creation.isoA = creation.isoE = creation.isoT = 20;
        std::unique_ptr<nvkDbTStueck> tee(makeTee(m_row, AcGePoint3d(0, 0, 0), kD, kN, 0.0, creation));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(finite(tee->getAnschluss(i)->getPosition())) << replaced << " port " << i;
        EXPECT_TRUE(finite(tee->axisPoint())) << replaced;
        nvkDbTStueckBodyDispRep body;
        nvkDbTStueckSingleLineDispRep line;
        nvkDbTStueckAxisDispRep axis;
        nvkDbTStueckInsulationDispRep insulation;
        const std::vector<NvkDbDispRep*> views{&body, &line, &axis, &insulation};
        for (std::size_t v = 0; v < views.size(); ++v) {
            NvkDbDispRep* view = views[v];
            for (int mode : {1, 2, 3}) {
                m_recorder.clear();
                m_config.setBauteilDisplayMode(mode == 3 ? 1 : mode);
                NvkStreamAcad stream(tee.get(), m_recorder.worldDraw(), &m_config);
                stream.setSolidOutput(mode == 3);
                view->draw(&stream, nullptr);
                bool allFinite = true;
                for (const DrawPrimitive& p : m_recorder.record().primitives)
                    for (const AcGePoint3d& q : worldPoints(p)) allFinite = allFinite && finite(q);
                EXPECT_TRUE(allFinite) << replaced << " in view " << v << " mode " << mode;
            }
        }
    }

    WorkingDrawing m_drawing;
    AcDbObjectId m_table;
    AcDbObjectId m_row;
    AcGiDrawRecorder m_recorder;
    nvkVpDispCfg m_config;
};

}  // namespace

TEST_F(TeeDamagedCatalogueTest, DamagedRowReadsAsDamagedOrGivesAFiniteTee)
{
    withEachStoredNumberDamaged<nvkDbTStueckDataDictRecord>(m_row, [&](const char* replaced) { expectFiniteTee(replaced); });
}

TEST_F(TeeDamagedCatalogueTest, DamagedTableReadsAsDamagedOrGivesAFiniteTee)
{
    withEachStoredNumberDamaged<nvkDbTStueckDataDict>(m_table, [&](const char* replaced) { expectFiniteTee(replaced); });
}
