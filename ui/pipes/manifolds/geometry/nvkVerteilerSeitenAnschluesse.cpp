#include "nvkVerteilerSeitenAnschluesse.h"

#include <cfloat>
#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "CString.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkFrameworkManager.h"
#include "nvkPartCreation.h"
#include "nvkUebergangSearch.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerDienste.h"
#include "nvkVerteilerStutzen.h"

namespace {

bool isSide(const nvkVerteilerEinbauteil* part)
{
    return part && part->type && part->type->kind >= nvkVerteilerBauteil::kLeftSide &&
           part->type->kind <= nvkVerteilerBauteil::kRightBack;
}

// Appends the entity to the space with the properties and lists its id; false (entity deleted)
// when it cannot be appended.
bool appendListed(AcDbEntity* entity, const nvkEntPropsContainer& props, AcDbBlockTableRecord& space,
                  AcDbObjectIdArray& ids)
{
    entity->setDatabaseDefaults(space.database());
    applyVerteilerProps(*entity, props, space.database());
    AcDbObjectId id;
    if (space.appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        return false;
    }
    entity->close();
    ids.append(id);
    return true;
}

// Appends every piece of the chain; the id of the last one appended (null when none).
AcDbObjectId appendChain(AcArray<AcDbEntity*>& chain, const nvkEntPropsContainer& props, AcDbBlockTableRecord& space,
                         AcDbObjectIdArray& ids)
{
    AcDbObjectId last;
    for (AcDbEntity* piece : chain)
        if (appendListed(piece, props, space, ids)) last = ids.last();
    chain.removeAll();
    return last;
}

void deleteAll(AcArray<AcDbEntity*>& chain)
{
    for (AcDbEntity* piece : chain) delete piece;
    chain.removeAll();
}

// Adds the cut-out to the riser and links it with port of the listed straight pipe.
void linkCutOut(nvkDbRohr& riser, const NvkAnschluss& cutOut, AcDbObjectId pipeId, int port)
{
    AcDbObjectPointer<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
    if (pipe.openStatus() != Acad::eOk) return;
    auto* added = new NvkAnschluss(cutOut);
    int index = -1;
    if (!riser.appendAusschnitt(added, index)) {
        delete added;
        return;
    }
    added->setConnection(pipeId, port);
    pipe->getAnschluss(port)->setConnection(riser.objectId(), index);
}

// Appends the chain; when it ends in a straight pipe, that pipe's port 1 meets the riser through
// the cut-out.
void appendJoinedToRiser(AcArray<AcDbEntity*>& chain, nvkDbRohr& riser, const NvkAnschluss& cutOut,
                         const nvkEntPropsContainer& props, AcDbBlockTableRecord& space, AcDbObjectIdArray& ids)
{
    const bool endsInPipe = !chain.isEmpty() && nvkDbRohr::cast(chain.last());
    const AcDbObjectId last = appendChain(chain, props, space, ids);
    if (endsInPipe && !last.isNull()) linkCutOut(riser, cutOut, last, 1);
}

bool pointsAlong(const NvkAnschluss& port, const AcGeVector3d& direction)
{
    return port.getNormal().isCodirectionalTo(direction, AcGeContext::gTol);
}

struct Nozzle {
    double x = 0.0, y = 0.0, turn = 0.0;
};

// Places along the beam and across it; side connections turn the nozzles of paired beams their
// own way.
std::vector<Nozzle> nozzlePlaces(nvkVerteilerAufbau& setUp, const nvkVerteilerGeometrie& geometry, int beamKind)
{
    const int n = setUp.getAnzahlStutzen();
    std::vector<Nozzle> at(n);
    for (int i = 0; i < n; ++i) {
        at[i].x = i == 0 ? setUp.getAbstandLinks() : at[i - 1].x + setUp.getStutzenAbstand(i - 1);
        double turn = 0.0;
        geometry.getStutzenLage(setUp, i, at[i].y, turn);
        if (beamKind == nvkVerteilerBalkenDaten::kSinusBogen) at[i].turn = i % 2 == 0 ? 0.0 : M_PI;
        else if (beamKind == nvkVerteilerBalkenDaten::kDoubleScaleBlock) at[i].turn = i % 2 == 0 ? M_PI : 0.0;
    }
    return at;
}

// One nozzle's side connection: the level that holds it, its kind, the partner nozzle p (and q,
// whose distance places the partner along the beam), and where it meets the riser.
struct SideJoint {
    nvkVerteilerAufbau& setUp;
    const nvkVerteilerGeometrie& geometry;
    AcDbBlockTableRecord& space;
    AcDbObjectIdArray& ids;
    const std::vector<Nozzle>& at;
    double pressure = 0.0;
    int i = 0;
    int level = -1;
    int kind = 0;
    double z = 0.0;
    AcDbObjectId partsSet{};
    nvkEntPropsContainer props{};
    bool before = false;
    bool paired = false;
    int p = 0;
    bool inRange = false;
    bool alongBeam = false;
    double d = 0.0;
    AcGePoint3d riserPoint{};

    // The partner part's component, placed at the partner's place along the beam; null when the
    // partner has no part or its component has no side connection.
    std::unique_ptr<nvkDbNetComponent> partner(double px, double py) const
    {
        nvkVerteilerEinbauteil* other = setUp.getEinbauteil(p, level);
        if (!other) return nullptr;
        std::unique_ptr<nvkDbNetComponent> component(createUprightComponentForBauteil(other->type));
        if (!component) return nullptr;
        component->transformBy(AcGeMatrix3d::translation(AcGeVector3d(px, py, z - other->installLength() / 2)) *
                               AcGeMatrix3d::rotation(at[i].turn + other->rotation * M_PI / 180.0,
                                                      AcGeVector3d::kZAxis));
        if (component->anschlussAnzahl(false) < 3) return nullptr;
        return component;
    }
};

// The first level from below whose part at nozzle i is a side part, with the height it reaches;
// false when none is.
bool findSideLevel(nvkVerteilerAufbau& setUp, int i, double z0, SideJoint& joint)
{
    double z = z0;
    for (int j = 0; j < setUp.getAnzahlEbenen(); ++j) {
        z += setUp.getSpindelHoehe(j);
        if (isSide(setUp.getEinbauteil(i, j))) {
            joint.level = j;
            joint.z = z;
            return true;
        }
    }
    return false;
}

// Left or right side: the partner's side connection faces the riser along the beam, and the
// chain from it meets the riser's wall that faces the partner.
void joinAlongBeam(SideJoint& c)
{
    if (!c.alongBeam || !c.inRange) return;
    const double x = c.at[c.i].x;
    const AcGeVector3d v = c.before ? AcGeVector3d::kXAxis : -AcGeVector3d::kXAxis;
    std::unique_ptr<nvkDbNetComponent> component = c.partner(c.before ? x - c.d : x + c.d, c.at[c.i].y);
    if (!component || !pointsAlong(*component->getAnschluss(2), v)) return;
    nvkDbRohr* riser = c.geometry.findRohrAtPoint(c.ids, c.riserPoint);
    if (!riser) return;
    const AcGePoint3d cutAt = c.riserPoint - v * riser->radius();
    const NvkAnschluss& side = *component->getAnschluss(2);
    if ((cutAt - side.getPosition()).dotProduct(v) > 0) {
        NvkAnschluss cutOut(5, c.pressure, side.getDn(), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        cutOut.setSystemDruck(c.pressure);
        cutOut.setPosition(cutAt);
        AcArray<AcDbEntity*> chain;
        NvkAnschluss freeEnd;
        int freeNumber = -1;
        CString message;
        AcDbObjectId set1 = c.partsSet, set2 = c.partsSet;
        if (findUebergaengeToPart(chain, &freeEnd, freeNumber, message, 1.0, component.get(), 2, cutOut, set1, set2, 2,
                                  0, 0)) {
            appendJoinedToRiser(chain, *riser, cutOut, c.props, c.space, c.ids);
        } else {
            deleteAll(chain);
        }
    }
    riser->close();
}

// Across a beam that places the partner along it: from the partner's side connection out across
// the beam, two 90-degree bends back to the riser's line, and down to the riser's wall.
void joinAcrossFromBeside(SideJoint& c)
{
    if (!c.inRange) return;
    const double x = c.at[c.i].x;
    const AcGeVector3d across = c.paired && c.i % 2 == 1 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis;
    std::unique_ptr<nvkDbNetComponent> component = c.partner(c.before ? x - c.d : x + c.d, c.at[c.i].y);
    if (!component || !pointsAlong(*component->getAnschluss(2), across)) return;
    const NvkAnschluss side = *component->getAnschluss(2);
    AcArray<AcDbEntity*> first;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    AcDbObjectId set1 = c.partsSet, set2 = c.partsSet;
    NvkAnschluss opposite = side;
    opposite.setVerbindungsTyp(1);
    if (!findUebergaengeFromPoint(first, &freeEnd, freeNumber, message, 1.0, side, opposite, set1, set2, 2, 0, 0)) {
        deleteAll(first);
        return;
    }
    const double reach = freeEnd.getPosition().distanceTo(side.getPosition());
    nvkDbRohr* riser = c.geometry.findRohrAtPoint(c.ids, c.riserPoint);
    if (!riser) {
        deleteAll(first);
        return;
    }
    const AcGePoint3d p0 = c.riserPoint + across * riser->radius();
    // Bend tables are keyed by DN and angle.
    const AcDbObjectId bendRow = c.geometry.getDictRecord(c.setUp, L"Boegen", side.getDn(), 90);
    if (bendRow.isNull()) {
        deleteAll(first);
        riser->close();
        return;
    }
    const AcGeVector3d turnTo = c.kind == nvkVerteilerBauteil::kLeftBack ? AcGeVector3d::kXAxis : -AcGeVector3d::kXAxis;
    AcCmColor colour;
    colour.setColorIndex(0);
    auto bend1 = std::make_unique<nvkDbBogen>();
    initNewBogen(bend1.get(), 1.0, colour, AcDbObjectId(), AcDbObjectId(), -3, c.pressure, 0, bendRow, 0, L"", 0.0,
                 AcDbObjectId(), 0, side.getPosition() + across * reach, across, turnTo, M_PI / 2);
    auto bend2 = std::make_unique<nvkDbBogen>();
    initNewBogen(bend2.get(), 1.0, colour, AcDbObjectId(), AcDbObjectId(), -3, c.pressure, 0, bendRow, 0, L"", 0.0,
                 AcDbObjectId(), 0, AcGePoint3d(p0.x, bend1->startPoint().y, p0.z), across, -turnTo, M_PI / 2);
    AcArray<AcDbEntity*> second, third;
    // Nozzles closer than the two bends' radii put the bends into each other: such a side
    // connection cannot be made and is left out whole, as every other failed piece.
    const NvkAnschluss* out1 = bend1->getAnschluss(1);
    const NvkAnschluss* out2 = bend2->getAnschluss(1);
    const bool bendsFace =
        out1 && out2 && (out2->getPosition() - out1->getPosition()).dotProduct(out1->getNormal()) >= -1e-9;
    bool joined = bendsFace && findUebergaengeBetweenParts(second, nullptr, freeNumber, message, 1.0, bend1.get(), 1,
                                                           bend2.get(), 1, set1, set2, 2, 0, 0) != 0;
    NvkAnschluss atRiser(1, c.pressure, side.getDn(), -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    atRiser.setCoords(AcGeVector3d::kZAxis.crossProduct(across), AcGeVector3d::kZAxis);
    atRiser.setPosition(p0);
    // From the second bend down to the riser, so that the chain's last piece meets the
    // riser's cut-out with its end 1.
    joined = joined &&
             findUebergaengeToPart(third, nullptr, freeNumber, message, 1.0, bend2.get(), 0, atRiser, set1, set2, 2, 0, 0);
    if (!joined) {
        for (AcArray<AcDbEntity*>* chain : {&first, &second, &third}) deleteAll(*chain);
        riser->close();
        return;
    }
    appendChain(first, c.props, c.space, c.ids);
    appendListed(bend1.release(), c.props, c.space, c.ids);
    appendListed(bend2.release(), c.props, c.space, c.ids);
    appendChain(second, c.props, c.space, c.ids);
    appendJoinedToRiser(third, *riser, atRiser, c.props, c.space, c.ids);
    riser->close();
}

// Across a two-row block: the partner stands on the other row beside the nozzle, and the chain
// runs from its side connection straight to the riser's wall.
void joinAcrossBlock(SideJoint& c, const nvkVerteilerBalkenDaten& type)
{
    if (!c.inRange) return;
    const AcGeVector3d towards = c.i % 2 == 0 ? AcGeVector3d::kYAxis : -AcGeVector3d::kYAxis;
    const double side = type.width / 2 + c.geometry.getSeitenAbstand(c.setUp);
    std::unique_ptr<nvkDbNetComponent> component = c.partner(c.at[c.i].x, c.i % 2 == 0 ? side : -side);
    if (!component || !pointsAlong(*component->getAnschluss(2), -towards)) return;
    nvkDbRohr* riser = c.geometry.findRohrAtPoint(c.ids, c.riserPoint);
    if (!riser) return;
    const AcGePoint3d p0 = c.riserPoint + towards * riser->radius();
    NvkAnschluss atRiser(1, c.pressure, component->getAnschluss(2)->getDn(), AcGeVector3d::kXAxis,
                         AcGeVector3d::kZAxis);
    atRiser.setCoords(AcGeVector3d::kZAxis.crossProduct(towards), AcGeVector3d::kZAxis);
    atRiser.setPosition(p0);
    AcArray<AcDbEntity*> chain;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    AcDbObjectId set1 = c.partsSet, set2 = c.partsSet;
    if (findUebergaengeFromPoint(chain, &freeEnd, freeNumber, message, 1.0, *component->getAnschluss(2), atRiser, set1,
                                 set2, 2, 0, 0)) {
        appendJoinedToRiser(chain, *riser, atRiser, c.props, c.space, c.ids);
    } else {
        deleteAll(chain);
    }
    riser->close();
}

// Beams without a partner across: a stub twice the riser's diameter leaves it to +y.
void addStub(SideJoint& c)
{
    nvkDbRohr* riser = c.geometry.findRohrAtPoint(c.ids, c.riserPoint);
    if (!riser) return;
    const AcGePoint3d p1 = c.riserPoint + AcGeVector3d::kYAxis * riser->radius();
    const AcGePoint3d p2 = p1 + AcGeVector3d::kYAxis * (2 * riser->durchmesser());
    auto* stub = nvkDbRohr::cast(riser->clone());
    if (!stub || !stub->setGeometry(p1, p2, AcGeVector3d::kZAxis)) {
        delete stub;
        riser->close();
        return;
    }
    for (int port = 0; port < stub->anschlussAnzahl(true); ++port) stub->getAnschluss(port)->clearConnection();
    const double dn = stub->dn();
    if (appendListed(stub, c.props, c.space, c.ids)) {
        NvkAnschluss cutOut(5, c.pressure, dn, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        cutOut.setSystemDruck(c.pressure);
        cutOut.setPosition(p1);
        linkCutOut(*riser, cutOut, c.ids.last(), 0);
    }
    riser->close();
}

}  // namespace

int buildSeitenAnschluesse(nvkVerteilerAufbau& setUp, AcDbBlockTableRecord& space, AcDbObjectIdArray& ids)
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    const nvkVerteilerBalkenDaten* type = setUp.balkenTyp();
    if (!beam || !type) return 1;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    const int n = setUp.getAnzahlStutzen();
    const int beamKind = type->kind;
    const double z0 = geometry.getAnschlussHoehe(setUp);
    const std::vector<Nozzle> at = nozzlePlaces(setUp, geometry, beamKind);

    for (int i = 0; i < n; ++i) {
        nvkVerteilerStutzen* nozzle = setUp.getStutzen(i, true);
        SideJoint c{setUp, geometry, space, ids, at};
        c.pressure = beam->nozzlePn;
        c.i = i;
        c.partsSet = geometry.stutzenPartsSet(setUp, *nozzle);
        if (c.partsSet.isNull()) continue;
        if (!findSideLevel(setUp, i, z0, c)) continue;
        c.kind = setUp.getEinbauteil(i, c.level)->type->kind;
        c.props = rohrePropsFor(nozzle->medium);
        c.before = c.kind == nvkVerteilerBauteil::kLeftSide || c.kind == nvkVerteilerBauteil::kLeftBack;
        c.paired = type->isPaired();
        const int step = beamKind == nvkVerteilerBalkenDaten::kSinusBogen ? 2 : 1;
        const int p = c.before ? i - step : i + step;
        const int q = c.paired ? (c.before ? (p % 2 == 0 ? p + 1 : p) : (i % 2 == 0 ? i + 1 : i)) : (c.before ? p : i);
        c.p = p;
        c.inRange = p >= 0 && p < n && q >= 0 && q < n;
        c.alongBeam = beamKind == nvkVerteilerBalkenDaten::kSinusBogen || beamKind == nvkVerteilerBalkenDaten::kSinus;
        // Only beams that place the partner along the beam ask for the distance: on a two-row
        // beam q can name the distance after the last nozzle, and asking for it would add a
        // nozzle to the set-up.
        c.d = c.inRange && c.alongBeam ? setUp.getStutzenAbstand(q) : 0.0;
        c.riserPoint = AcGePoint3d(at[i].x, at[i].y, c.z);

        if (c.kind == nvkVerteilerBauteil::kLeftSide || c.kind == nvkVerteilerBauteil::kRightSide)
            joinAlongBeam(c);
        else if (c.alongBeam)
            joinAcrossFromBeside(c);
        else if (beamKind == nvkVerteilerBalkenDaten::kDoubleScaleBlock)
            joinAcrossBlock(c, *type);
        else
            addStub(c);
    }
    return 1;
}
