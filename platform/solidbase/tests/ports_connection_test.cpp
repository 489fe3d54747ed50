/*
 * Joins, frees, copies, moves and reads back the ports of parts held in a local database. A joint
 * is stored twice, each side naming the other's object id and port index, so most tests change
 * links through the static calls that take ids and then look at both ends with portOf. Port 0 lies
 * at a test part's first point and port 1 at its second, so two parts that meet at x = 1000 face
 * each other with port 1 and port 0. The geometry and record tests need no database and work on
 * single NvkAnschluss objects.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbIdMapping.h"
#include "AcGeMatrix3d.h"
#include "DwgMemoryFiler.h"
#include "core_test_support.h"

namespace {

// The defaults are what a free port reports: a null partner and port -1.
struct PortState {
    AcDbObjectId partner;
    int partnerPort = -1;
};

// Reads one end of a link. A part that cannot be opened and a port that does not exist both give
// the default state, so a check for a null partner alone does not prove that the port is there.
PortState portOf(AcDbObjectId partId, int port)
{
    nvkDbConnectedObject* part = nullptr;
    PortState state;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return state;
    // Both values are copied while the part is open, so no port pointer is used after close().
    if (const NvkAnschluss* p = part->getAnschluss(port)) state = {p->getConBauteilId(), p->getConAnsNr()};
    part->close();
    return state;
}

TEST(Ports, ConnectJoinsBothSidesAndDisconnectFreesBoth)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    EXPECT_EQ(portOf(a, 1).partner, b);
    EXPECT_EQ(portOf(a, 1).partnerPort, 0);
    EXPECT_EQ(portOf(b, 0).partner, a);
    EXPECT_EQ(portOf(b, 0).partnerPort, 1);

    // The joint was made with a named first and is freed from b's end, so a's port has to be found
    // and cleared through the link b holds.
    ASSERT_EQ(nvkDbConnectedObject::disconnectAnschluss(b, 0), Acad::eOk);
    EXPECT_TRUE(portOf(a, 1).partner.isNull());
    EXPECT_EQ(portOf(a, 1).partnerPort, -1);
    EXPECT_TRUE(portOf(b, 0).partner.isNull());
}

// A command that frees a joint is undone in one step with both sides joined again, and the
// drawing counts as changed on both parts.
TEST(Ports, DisconnectIsUndoneOnBothSides)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    // Both rounds share one database. The second starts from the joint that the first round's undo
    // brought back, so a failed undo spoils it too.
    for (const int freed : {0, 1}) {
        SCOPED_TRACE(freed == 0 ? "freed from the first part" : "freed from the second part");
        // The group is opened after the connect, so undoing it takes back the disconnect and
        // leaves the joint itself in place.
        db.beginUndoGroup();
        ASSERT_EQ(freed == 0 ? nvkDbConnectedObject::disconnectAnschluss(a, 1)
                             : nvkDbConnectedObject::disconnectAnschluss(b, 0),
                  Acad::eOk);
        db.endUndoGroup();
        // Checked before the undo, since a disconnect that did nothing would otherwise pass the
        // checks below.
        ASSERT_TRUE(portOf(a, 1).partner.isNull());
        ASSERT_TRUE(portOf(b, 0).partner.isNull());
        ASSERT_TRUE(db.undoLastGroup());
        EXPECT_EQ(portOf(a, 1).partner, b);
        EXPECT_EQ(portOf(a, 1).partnerPort, 0);
        EXPECT_EQ(portOf(b, 0).partner, a);
        EXPECT_EQ(portOf(b, 0).partnerPort, 1);
    }
}

// A refused connect must leave no half-written link. In the first case b's port 0 is valid and
// only a's port 2 is missing, yet b must stay free as well.
TEST(Ports, ConnectRefusesMissingPortsAndTheSamePart)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    // A test part has ports 0 and 1, so 2 and -1 lie just outside the range at either end. The
    // rows share a and b, so a link left behind by one row also fails the rows after it.
    const struct {
        const char* name;
        AcDbObjectId first;
        int firstPort;
        AcDbObjectId second;
        int secondPort;
    } cases[] = {
        {"port beyond the part", a, 2, b, 0},
        {"negative port", a, 1, b, -1},
        {"the part itself", a, 0, a, 1},
        {"null part", a, 0, AcDbObjectId::kNull, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any status other than eOk counts as a refusal; no particular error code is fixed.
        EXPECT_NE(nvkDbConnectedObject::connectAnschluesse(c.first, c.firstPort, c.second, c.secondPort), Acad::eOk);
        EXPECT_TRUE(portOf(a, 0).partner.isNull());
        EXPECT_TRUE(portOf(a, 1).partner.isNull());
        EXPECT_TRUE(portOf(b, 0).partner.isNull());
    }
}

// Freeing a port may clear the partner's port only while that one still names the port being
// freed. If a's disconnect cleared b's port 0 regardless, c would be left with a link that b no
// longer answers.
TEST(Ports, DisconnectLeavesAPartnerThatMovedOnToAnotherPart)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    const AcDbObjectId c = addTestPart(db, {1000, 0, 0}, {1000, 900, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(c, 0, b, 0), Acad::eOk);  // b's port now serves c
    ASSERT_EQ(nvkDbConnectedObject::disconnectAnschluss(a, 1), Acad::eOk);
    EXPECT_EQ(portOf(b, 0).partner, c);
    EXPECT_EQ(portOf(c, 0).partner, b);
}

// Port 1 of a and port 0 of the facing part share the point (1000, 0, 0). The other candidate
// starts 10 units above a's start and runs the opposite way, so distance alone keeps it from being
// joined.
TEST(Ports, EstablishConnectionsJoinsOnlyPortsThatFaceEachOther)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId facing = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    const AcDbObjectId apart = addTestPart(db, {0, 0, 10}, {-1000, 0, 10});
    nvkDbConnectedObject* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, a, AcDb::kForWrite), Acad::eOk);
    AcDbObjectIdArray ids;
    ids.append(facing).append(apart);
    // A candidate that fits no port is passed over and is no error: the call answers eOk with one
    // of the two ids unjoined.
    EXPECT_EQ(part->establishConnectionsFor(ids), Acad::eOk);
    // Closed before the checks, because portOf opens the same part for read, which ObjectARX
    // refuses while it is open for write; a would then look free.
    part->close();
    EXPECT_EQ(portOf(a, 1).partner, facing);
    EXPECT_EQ(portOf(facing, 0).partner, a);
    EXPECT_TRUE(portOf(a, 0).partner.isNull()) << "10 units apart is not joined";
    EXPECT_TRUE(portOf(apart, 0).partner.isNull());
}

TEST(Ports, PortGeometryFollowsTheCoordinateSystem)
{
    // X (2, 0, 0) is scaled to length 1. Y (1, 3, 0) loses its share along X, leaving (0, 3, 0),
    // and becomes (0, 1, 0). The normal is X cross Y, (0, 0, 1).
    NvkAnschluss port(1, 16.0, 100.0, AcGeVector3d(2, 0, 0), AcGeVector3d(1, 3, 0));
    EXPECT_TRUE(port.getXVec().isEqualTo({1, 0, 0}));
    EXPECT_TRUE(port.getYVec().isEqualTo({0, 1, 0})) << "Y is made perpendicular to X";
    EXPECT_TRUE(port.getNormal().isEqualTo({0, 0, 1}));
    // Parallel axes span no plane and give no normal. The refusal must leave the old axes in
    // place, which the next check confirms for Y.
    EXPECT_FALSE(port.setCoords({1, 0, 0}, {2, 0, 0})) << "parallel axes are refused";
    EXPECT_TRUE(port.getYVec().isEqualTo({0, 1, 0}));

    port.setPosition({10, 0, 0});
    // A quarter turn about Z takes position (10, 0, 0) to (0, 10, 0) and X to (0, 1, 0), while the
    // normal lies on the turning axis and stays. The cosine of the rounded angle is not exactly
    // zero, hence the tolerances.
    port.doTransformBy(AcGeMatrix3d::rotation(1.5707963267948966, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
    EXPECT_TRUE(port.getPosition().isEqualTo({0, 10, 0}, AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(port.getNormal().isEqualTo({0, 0, 1}, AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(port.getXVec().isEqualTo({0, 1, 0}, AcGeTol(1e-9, 1e-9)));

    // Both axes lie in the mirror plane x = 0, so mirroring leaves them as they are and their
    // cross product would still be (1, 0, 0). The expected normal (-1, 0, 0) therefore needs
    // handling beyond transforming the two axes.
    NvkAnschluss mirrored(1, 16.0, 100.0, AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1));
    mirrored.setPosition({10, 0, 0});
    ASSERT_TRUE(mirrored.getNormal().isEqualTo({1, 0, 0}));
    mirrored.doTransformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)));
    EXPECT_TRUE(mirrored.getPosition().isEqualTo({-10, 0, 0}));
    EXPECT_TRUE(mirrored.getNormal().isEqualTo({-1, 0, 0})) << "a mirrored port still points out of the part";

    NvkAnschluss occupied = port;
    EXPECT_TRUE(occupied.isFree());
    // The port has no partner, so the temporary mark alone makes it count as taken.
    occupied.setTemporaryOccupied(true);
    EXPECT_FALSE(occupied.isFree());
}

TEST(Ports, DeepCloneKeepsLinksBetweenCopiedPartsAndFreesLinksToPartsLeftBehind)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
    const AcDbObjectId c = addTestPart(db, {2000, 0, 0}, {3000, 0, 0});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(b, 1, c, 0), Acad::eOk);

    // a and b are copied, c stays behind.
    AcDbObjectIdArray ids;
    // b comes before a, so b is copied while its partner has no copy yet. Links can only be
    // settled once the whole id map is known, whatever the order of the ids.
    ids.append(b).append(a);
    AcDbIdMapping idMap;
    ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), idMap), Acad::eOk);
    // compute() looks up the key of the pair and fills in its value, here the id of the copy.
    AcDbIdPair pairA(a, AcDbObjectId::kNull, false), pairB(b, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pairA));
    ASSERT_TRUE(idMap.compute(pairB));
    const AcDbObjectId copyA = pairA.value(), copyB = pairB.value();
    // A second translation (a caller that translates again) changes nothing.
    ASSERT_EQ(arxTranslateClonedIds(idMap), Acad::eOk);

    // The rows cover the originals as well as the copies, since translating the ids must not
    // redirect a, b or c to a copy.
    const struct {
        const char* name;
        AcDbObjectId part;
        int port;
        AcDbObjectId partner;
        int partnerPort;
    } cases[] = {
        {"copy of a joins the copy of b", copyA, 1, copyB, 0},
        {"copy of b joins the copy of a", copyB, 0, copyA, 1},
        {"copy of b is free where c was", copyB, 1, AcDbObjectId::kNull, -1},
        {"copy of a stays free", copyA, 0, AcDbObjectId::kNull, -1},
        {"a keeps b", a, 1, b, 0},
        {"b keeps c", b, 1, c, 0},
        {"c keeps b", c, 0, b, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const PortState state = portOf(k.part, k.port);
        EXPECT_EQ(state.partner, k.partner);
        EXPECT_EQ(state.partnerPort, k.partnerPort);
    }
}

TEST(Ports, TransformMovesPortsAndAUniformScaleMultipliesTheUnitFactor)
{
    AcDbDatabase db;
    const AcDbObjectId id = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    // Scaling by 2 moves the end from 1000 to 2000 and the unit factor from 1 to 2, but directions
    // keep length 1.
    ASSERT_EQ(part->transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d::kOrigin)), Acad::eOk);
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
    EXPECT_TRUE(part->endPoint().isEqualTo({2000, 0, 0}));
    EXPECT_TRUE(part->getAnschluss(1)->getNormal().isEqualTo({1, 0, 0}));
    EXPECT_TRUE(part->eingangVec().isEqualTo({1, 0, 0}));
    // The smallest length grows with the unit factor: 10 * 2 = 20, so 15 is refused with 0 and 25
    // is accepted with 1.
    EXPECT_EQ(part->moveEndPoint({15, 0, 0}), 0) << "shorter than 10 unit factors";
    EXPECT_EQ(part->moveEndPoint({25, 0, 0}), 1);
    part->close();
}

TEST(Ports, APortRecordReadsBackAndCoordinatesThatAreNoNumbersAreRefused)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        AcGePoint3d position;
        AcGeVector3d x;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"plain port", {1, 2, 3}, {0, 1, 0}, Acad::eOk},
        {"position not a number", {nan, 0, 0}, {1, 0, 0}, Acad::eFilerError},
        {"axis not a number", {0, 0, 0}, {nan, 1, 0}, Acad::eFilerError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is written field by field, in the order readDwgFields takes it, so that
        // values which are no numbers can be put into it. A change to the stored layout has to be
        // repeated here.
        DwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
        out.writeInt32(NvkAnschluss::kCurrentVersion);
        out.writePoint3d(c.position);
        out.writeVector3d(c.x);
        out.writeVector3d(AcGeVector3d(0, 0, 1));
        out.writeSoftPointerId(AcDbSoftPointerId());
        out.writeInt32(-1);
        out.writeBool(false);
        out.writeInt32(NvkAnschluss::kRund);
        NvkAnschlussBauteilData().writeDwgFields(&out);
        DwgMemoryFiler in(AcDb::kCopyFiler, nullptr);
        in.setBytes(out.bytes());
        NvkAnschluss port;
        EXPECT_EQ(port.readDwgFields(&in), c.expected);
        if (c.expected == Acad::eOk) {
            EXPECT_TRUE(port.getPosition().isEqualTo(c.position));
            // X (0, 1, 0) cross Y (0, 0, 1) gives (1, 0, 0); the normal follows from the axes and
            // is no field of its own in the record.
            EXPECT_TRUE(port.getNormal().isEqualTo({1, 0, 0}));
            EXPECT_TRUE(port.isFree());
        }
    }
}

}  // namespace
