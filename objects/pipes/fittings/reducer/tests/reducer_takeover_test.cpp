// The reducer's take-over of the insulation from a changed neighbour.
#include <gtest/gtest.h>

#include "connectedObjectModifyFlags.h"
#include "base_test_part.h"
#include "reducer_test_support.h"

using namespace reducertest;

// The neighbour's insulation description and record reach the reducer whichever port number
// the neighbour's port data names; its thicknesses only change through ports 0 and 1.
TEST_F(ReducerTest, InsulationDescriptionAndRecordAreTakenOverForEveryPortNumber)
{
    struct Case {
        const char* name;
        int portNumber;  // the connected port number in the neighbour's port data
        int thickness;   // the thickness switch
    };
    const Case cases[] = {
        {"port 1", 1, 0},
        {"a port number the reducer does not have", 5, 0},
        {"no port number, with the thickness switch", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbUebergang* made = makeReducer(TestDrawing::row(m_konz, {100, 80}));
        ASSERT_NE(made, nullptr);
        const AcGePoint3d end = made->endPoint();
        const AcDbObjectId reducerId = addToModelSpace(db(), made);
        auto* pipe = new BaseTestPart(end, end + AcGeVector3d(1000, 0, 0), 80, 88.9);
        pipe->setTestIso(30);
        pipe->setIsoDescription(L"PIR 30 mm");
        pipe->setIsoDictRecId(m_konz);
        const AcDbObjectId pipeId = addToModelSpace(db(), pipe);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(reducerId, 1, pipeId, 0), Acad::eOk);

        AcDbObjectPointer<nvkDbPipeBaseObject> other(pipeId, AcDb::kForRead);
        AcDbObjectPointer<nvkDbUebergang> reducer(reducerId, AcDb::kForWrite);
        ASSERT_EQ(reducer.openStatus(), Acad::eOk);
        NvkAnschluss port = *other->getAnschluss(0);
        port.setConnection(reducerId, c.portNumber);
        connectedObjectModifyFlags flags;
        flags.isoDictRec = 1;
        flags.isostaerke = c.thickness;
        std::wstring message;
        EXPECT_EQ(reducer->takeOverFromNeighbour(flags, other.object(), &port, message), 1);
        EXPECT_EQ(reducer->getIsoDescription(), L"PIR 30 mm");
        EXPECT_EQ(reducer->getIsoDictRecId(), m_konz);
        // Only ports 0 and 1 carry thicknesses; the thickness switch with another port
        // number changes none.
        if (c.portNumber != 1) {
            AcDbObjectId record;
            double t = -1;
            std::wstring description;
            ASSERT_EQ(reducer->getIsoData(1, record, t, description), 1);
            EXPECT_DOUBLE_EQ(t, 0.0);
        }
    }
}
