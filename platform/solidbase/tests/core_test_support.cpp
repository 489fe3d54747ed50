/*
 * Supplies the test part classes and the helpers that put parts into a drawing, join them and read
 * their links. addTestPart registers the classes before it creates a part, so tests that start
 * with it need no registration of their own. Parts are left closed, and callers go on with ids.
 */
#include "core_test_support.h"

#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(SbTestPart, nvkDbMediumObject, 25, 0, 1, SBTESTPART, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbTestSubPart, SbTestPart, 25, 0, 1, SBTESTSUBPART, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbOtherPart, nvkDbConnectedObject, 25, 0, 1, SBOTHERPART, SolidbaseTests)

Acad::ErrorStatus SbTestPart::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The base goes first, then this class's version and label. dwgInFields must keep the same
    // order, or it would take other bytes for the version.
    Acad::ErrorStatus es = nvkDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(label);
    return filer->filerStatus();
}

Acad::ErrorStatus SbTestPart::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = nvkDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    filer->readDouble(&label);
    return filer->filerStatus();
}

void registerSbTestClasses()
{
    // Parents come first: SbTestSubPart names SbTestPart as its parent class.
    SbTestPart::rxInit();
    SbTestSubPart::rxInit();
    SbOtherPart::rxInit();
}

NvkAnschluss* makePort(const AcGePoint3d& position, const AcGeVector3d& normal, double dn, int type)
{
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector();
    // With Y = n x X, the product X x Y gives n again. For n = (0, 0, 1) and X = (1, 0, 0), Y is
    // (0, 1, 0).
    auto* port = new NvkAnschluss(type, 16.0, dn, x, n.crossProduct(x));
    port->setPosition(position);
    port->data().setDurchmesser(dn * 1.1);
    return port;
}

AcDbObjectId addTestPart(AcDbDatabase& db, const AcGePoint3d& start, const AcGePoint3d& end, double dn)
{
    registerSbTestClasses();
    auto* part = new SbTestPart();
    const AcGeVector3d direction = (end - start).normal();
    AcArray<NvkAnschluss*> ports;
    // Port 0 faces back from the start and port 1 onward from the end, so parts laid end to end
    // have ports facing each other where they meet.
    ports.append(makePort(start, -direction, dn)).append(makePort(end, direction, dn));
    part->appendNewAnschluesse(ports);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        // Still owned here, as no database has taken it over.
        delete part;
        return id;
    }
    space->appendAcDbEntity(id, part);
    part->close();
    space->close();
    return id;
}

Link linkOf(AcDbObjectId partId, int port)
{
    nvkDbConnectedObject* part = nullptr;
    Link link;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return link;
    // A port the part lacks gives the same default link as a part that cannot be opened: a null
    // partner and port -1.
    if (const NvkAnschluss* p = part->getAnschluss(port)) link = {p->getConBauteilId(), p->getConAnsNr()};
    part->close();
    return link;
}

void edit(AcDbObjectId id, const std::function<void(nvkDbConnectedObject&)>& change)
{
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    change(*part);
    part->close();
}

JoinedPair::JoinedPair()
{
    a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
}
