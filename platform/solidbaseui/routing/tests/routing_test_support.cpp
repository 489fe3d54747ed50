/*
 * Builds two-port parts for the routing tests and provides the bend, offset and join callbacks
 * that hand such parts to the engine. Each callback first logs what it was asked in the one
 * RtCalls object behind rtCalls(), then appends its new part to the caller's list and reports port
 * indexes. That object lasts as long as the process, so logs and settings such as refuseBendAt
 * carry over until reset() is called.
 */
#include "routing_test_support.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcRxMembers.h"

ACRX_DXF_DEFINE_MEMBERS(RtTestPart, nvkDbConnectedObject, 25, 0, 1, RTTESTPART, RoutingTests)

void registerRoutingTestClasses() { RtTestPart::rxInit(); }

namespace {
NvkAnschluss* port(const AcGePoint3d& position, const AcGeVector3d& normal)
{
    // The port is given two axes instead of a normal: crossed in this order, x and
    // n.crossProduct(x) give n back.
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector();
    auto* p = new NvkAnschluss(1, 16.0, 20.0, x, n.crossProduct(x));
    p->setPosition(position);
    p->data().setDurchmesser(20.0);
    return p;
}
}  // namespace

RtTestPart* makeRtPart(const AcGePoint3d& a, const AcGeVector3d& na, const AcGePoint3d& b, const AcGeVector3d& nb,
                       int kind)
{
    registerRoutingTestClasses();
    auto* part = new RtTestPart();
    part->kind = kind;
    AcArray<NvkAnschluss*> ports;
    ports.append(port(a, na)).append(port(b, nb));
    part->appendNewAnschluesse(ports);
    return part;
}

AcDbObjectId appendOpen(AcDbDatabase& db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    // If model space cannot be opened, the id stays null and the entity is not appended.
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    return id;
}

AcDbObjectId addLine(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b)
{
    auto* line = new AcDbLine(a, b);
    AcDbObjectId id = appendOpen(db, line);
    line->close();
    return id;
}

RtCalls& rtCalls()
{
    static RtCalls calls;
    return calls;
}

int rtBend(const NvkAnschluss& port, const AcGeVector3d& direction, const AcGePoint3d& point,
           nvkAutoConnectParts& parts, int& first, int& second, void* data)
{
    RtCalls& calls = rtCalls();
    calls.data.push_back(data);
    // Taken before the push, so the index is 0-based and a refused call is still logged.
    const int call = static_cast<int>(calls.bends.size());
    calls.bends.push_back({port.getPosition(), port.getNormal(), direction, point});
    if (call == calls.refuseBendAt) return 0;
    const AcGeVector3d in = port.getNormal().normal();
    const AcGeVector3d out = direction.normal();
    // With the corner at (100,0,0), in along +X, out along +Y and a leg of 30, port 0 lies at
    // (70,0,0) facing -X and port 1 at (100,30,0) facing +Y.
    parts.append(makeRtPart(point - in * calls.bendLeg, -in, point + out * calls.bendLeg, out, 1));
    first = 0;
    second = 1;
    return 1;
}

int rtOffset(const NvkAnschluss& port, const AcGeLine3d& line, nvkAutoConnectParts& parts, int& first, int& second,
             void* data)
{
    RtCalls& calls = rtCalls();
    calls.data.push_back(data);
    calls.offsetLines.push_back(line);
    // One piece from the port straight onto the line, leaving along the line's direction.
    const AcGePoint3d onLine = line.closestPointTo(port.getPosition());
    const AcGeVector3d along = -line.direction().normal();
    parts.append(makeRtPart(port.getPosition(), -port.getNormal(), onLine + along * 10.0, along, 1));
    first = 0;
    second = 1;
    return 1;
}

int rtJoin(nvkDbConnectedObject* a, int portA, nvkDbConnectedObject* b, int portB, int parameter,
           nvkAutoConnectParts& parts, int& i1, int& i2, int& i3, void* data)
{
    RtCalls& calls = rtCalls();
    calls.data.push_back(data);
    calls.joinParameters.push_back(parameter);
    i1 = -1;
    i2 = -1;
    i3 = -1;
    const NvkAnschluss* pa = a->getAnschluss(portA);
    const NvkAnschluss* pb = b->getAnschluss(portB);
    if (!pa || !pb) return 0;
    // Ports that already meet need no piece: success with nothing appended and all three indexes
    // at -1. This has to come before the direction d, which two equal points would not give.
    if (pa->getPosition().isEqualTo(pb->getPosition(), NvkAnschluss::getTol())) return 1;
    if (!pa->isFluchtendTo(*pb, true)) return 0;
    const AcGeVector3d d = (pb->getPosition() - pa->getPosition()).normal();
    // The other port must lie ahead of pa, in the direction it faces; a port behind it is refused
    // even when both are in line.
    if (!d.isCodirectionalTo(pa->getNormal(), NvkAnschluss::getTol())) return 0;
    parts.append(makeRtPart(pa->getPosition(), -d, pb->getPosition(), d, 0));
    i2 = 1;
    return 1;
}
