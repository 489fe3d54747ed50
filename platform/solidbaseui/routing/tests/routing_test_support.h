// Fixtures of the routing tests: a plain two-port part, ports built in one line, and
// callbacks that make such parts and record how the engine asked for them.
#pragma once

#include <vector>

#include "AcDbDatabase.h"
#include "NvkAnschluss.h"
#include "nvkAutoConnect.h"
#include "nvkDbConnectedObject.h"

class RtTestPart : public nvkDbConnectedObject {
public:
    ACRX_DECLARE_MEMBERS(RtTestPart);
    int kind = 0;  // 0 run, 1 bend, 2 given part
};

void registerRoutingTestClasses();

// A part with two ports: port 0 at `a` facing `na`, port 1 at `b` facing `nb` (diameter 20).
RtTestPart* makeRtPart(const AcGePoint3d& a, const AcGeVector3d& na, const AcGePoint3d& b, const AcGeVector3d& nb,
                       int kind = 0);
// Appends to model space and leaves the part open for write.
AcDbObjectId appendOpen(AcDbDatabase& db, AcDbEntity* entity);
AcDbObjectId addLine(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b);

// What the callbacks were asked.
struct RtCalls {
    struct Bend {
        AcGePoint3d portPosition;
        AcGeVector3d portNormal, direction;
        AcGePoint3d point;
    };
    std::vector<Bend> bends;
    std::vector<int> joinParameters;
    std::vector<AcGeLine3d> offsetLines;
    std::vector<void*> data;
    int refuseBendAt = -1;  // the bend call (0-based) that answers 0
    double bendLeg = 30.0;   // corner to port of the made bends
    void reset() { *this = RtCalls(); }
};
RtCalls& rtCalls();

int rtBend(const NvkAnschluss& port, const AcGeVector3d& direction, const AcGePoint3d& point,
           nvkAutoConnectParts& parts, int& first, int& second, void* data);
int rtOffset(const NvkAnschluss& port, const AcGeLine3d& line, nvkAutoConnectParts& parts, int& first, int& second,
             void* data);
int rtJoin(nvkDbConnectedObject* a, int portA, nvkDbConnectedObject* b, int portB, int parameter,
           nvkAutoConnectParts& parts, int& i1, int& i2, int& i3, void* data);
