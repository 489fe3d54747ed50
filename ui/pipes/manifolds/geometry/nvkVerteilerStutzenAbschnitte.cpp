/*
 * Builds the nozzle branches of a manifold inside its beam block, working along the beam from the
 * left end. For each nozzle the geometry service returns a chain of loose fittings in the nozzle's
 * own frame; appendChain moves them into place, hands them to the block and joins them to each
 * other. Paired beams also get a bend beside the beam, whose radius is looked up beforehand
 * because the largest one decides how far the others are extended. Gaskets found in the upper
 * chains stay out of the block and go back to the caller in nozzle order. Underside and head
 * nozzles use the same chain builder with a turned frame.
 */
#include "nvkVerteilerStutzenAbschnitte.h"

#include <cfloat>
#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"
#include "nvkManifoldLimits.h"
#include "nvkPartCreation.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerDienste.h"
#include "nvkVerteilerStutzen.h"

namespace {

bool isGasket(AcDbEntity* piece)
{
    auto* transition = nvkDbUebergang::cast(piece);
    return transition && transition->getUebergangArt() == nvkDbUebergang::kFlanschdichtung;
}

// Takes at most two ports, and fewer when the part has fewer. The bends of paired beams and their
// pipes do not pass through appendChain, which joins pieces by id, so their ports are marked here
// instead.
void occupyBothPorts(nvkDbConnectedObject& part)
{
    for (int port = 0; port < 2 && port < part.anschlussAnzahl(false); ++port)
        part.getAnschluss(port)->setPermanentlyOccupied(true);
}

// Appends the chain's pieces to the block (moved by place, with the line properties) and joins
// them to each other. With gasket set, a gasket is not put into the block but handed back (a
// later one replaces an earlier one).
void appendChain(AcArray<AcDbEntity*>& chain, const AcGeMatrix3d& place, const nvkEntPropsContainer& props,
                 AcDbBlockTableRecord& block, std::unique_ptr<nvkDbUebergang>* gasket)
{
    // Properties and placement are applied before the gasket test, so a gasket that is handed back
    // is already in manifold coordinates and must not be moved by the nozzle's place again.
    AcDbDatabase* database = block.database();
    AcDbObjectIdArray ids;
    for (AcDbEntity* piece : chain) {
        applyVerteilerProps(*piece, props, database);
        piece->transformBy(place);
        if (gasket && isGasket(piece)) {
            gasket->reset(nvkDbUebergang::cast(piece));
            continue;
        }
        // A piece the block refuses still belongs to this function and is deleted; the rest of the
        // chain goes on without it.
        AcDbObjectId id;
        if (block.appendAcDbEntity(id, piece) != Acad::eOk) {
            delete piece;
            continue;
        }
        // Closing is required here: the joining pass below opens the same objects again through
        // their ids.
        piece->close();
        ids.append(id);
    }
    // The pointers now belong to the block or the gasket holder, or are deleted, so the chain must
    // not keep them. Joining waits until the id list is complete, so that each piece can be
    // matched against both neighbours.
    chain.removeAll();
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk) part->establishConnectionsFor(ids);
    }
}

AcGeMatrix3d frame(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y, const AcGeVector3d& z)
{
    AcGeMatrix3d m;
    m.setCoordSystem(origin, x, y, z);
    return m;
}

// Radius of the 90 degree bend for this DN, or -1 when the catalogue row does not open or its
// radius fails the limit check. Callers test for a negative value.
double bendRadius(nvkVerteilerAufbau& setUp, double dn)
{
    AcDbObjectPointer<nvkDbBogenDataDictRecord> row(setUp.getGeometrie().getDictRecord(setUp, L"Boegen", dn, 90.0),
                                                    AcDb::kForRead);
    return row.openStatus() == Acad::eOk && manifoldLimits::isBendRadius(row->getBogenRadius()) ? row->getBogenRadius()
                                                                                                 : -1.0;
}

// How far the first or last nozzle of a kind-5 beam reaches down to meet the larger end bend.
double purventExtension(nvkVerteilerAufbau& setUp, int i, int count, double z0, double height, double base)
{
    // An inner nozzle bridges the distance from the beam's top, height + base, to the connection
    // height: with z0 = 200, height 120 and base 50 it gets 30.
    if (i > 0 && i < count - 1) return z0 - (height + base);
    const int other = i == 0 ? count - 1 : 0;
    const double own = setUp.getStutzen(i, false)->dn, far = setUp.getStutzen(other, false)->dn;
    // Of the two end nozzles only the one with the smaller DN is extended, by the difference of
    // the bend radii: 50 against 30 gives 20. A single nozzle is compared with itself and gets 0,
    // as does a pair with a missing radius.
    if (far <= own) return 0.0;
    const double big = bendRadius(setUp, far), small = bendRadius(setUp, own);
    return big < 0.0 || small < 0.0 ? 0.0 : big - small;
}

// Returns a bend at the origin that the caller owns, or null when there is no usable radius for
// the DN. The caller has to cope with null, since the nozzle is then drawn without a bend.
nvkDbBogen* makeBend(nvkVerteilerAufbau& setUp, double dn, double pressure)
{
    const AcDbObjectId row = setUp.getGeometrie().getDictRecord(setUp, L"Boegen", dn, 90.0);
    if (bendRadius(setUp, dn) < 0.0) return nullptr;
    auto* bend = new nvkDbBogen();
    AcCmColor colour;
    colour.setColorIndex(0);
    initNewBogen(bend, 1.0, colour, AcDbObjectId(), AcDbObjectId(), -3, pressure, 0, row, 0, L"", 0.0, AcDbObjectId(),
                 1, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, M_PI / 2);
    return bend;
}

// Takes ownership: afterwards the piece is either closed in the block or deleted, so the caller
// must not touch the pointer again.
void appendPiece(AcDbBlockTableRecord& block, AcDbEntity* piece)
{
    AcDbObjectId id;
    if (block.appendAcDbEntity(id, piece) != Acad::eOk) {
        delete piece;
        return;
    }
    piece->close();
}

}  // namespace

// Visits each nozzle together with its underside partner, then the two head nozzles. Without a
// beam or beam type nothing is added and gaskets stays as it was, so a caller must check its size
// before indexing.
int buildStutzenAbschnitte(nvkVerteilerAufbau& setUp, AcDbBlockTableRecord& block,
                           std::vector<std::unique_ptr<nvkDbUebergang>>& gaskets)
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    const nvkVerteilerBalkenDaten* type = setUp.balkenTyp();
    if (!beam || !type) return 1;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    const int count = setUp.getAnzahlStutzen();
    const double width = type->width, height = type->height, base = beam->consoleHeight;
    const double z0 = geometry.getAnschlussHoehe(setUp);
    const bool paired = type->isPaired();

    // The bends are made before the main loop because the largest radius has to be known when the
    // first nozzle is handled. They stay owned here until appended, so the bend of an inactive
    // nozzle is freed at the end, though its radius has counted towards the largest.
    std::vector<std::unique_ptr<nvkDbBogen>> bends(count);
    double largestBend = 0.0;
    double lateral = 0.0;
    if (paired) {
        for (int i = 0; i < count; ++i) {
            bends[i].reset(makeBend(setUp, setUp.getStutzen(i, true)->dn, beam->nozzlePn));
            if (bends[i]) largestBend = std::max(largestBend, bends[i]->bogenRadius());
        }
        lateral = geometry.getSeitenAbstand(setUp);
    }

    double x = 0.0;
    // Even steps are the nozzles themselves, odd steps their underside partners: o = 4 is nozzle 2
    // and o = 5 the one below it. Only even steps advance x, so both share the same place along
    // the beam.
    for (int o = 0; o < 2 * count; ++o) {
        const int i = o / 2;
        const bool own = o % 2 == 0;
        if (own) x += i == 0 ? setUp.getAbstandLinks() : setUp.getStutzenAbstand(i - 1);
        nvkVerteilerStutzen* nozzle = own ? setUp.getStutzen(i, true) : setUp.getStutzen(i, true)->getUnten(false);
        if (!nozzle || !nozzle->active) {
            // The empty entry keeps the list index equal to the nozzle index, which the caller
            // relies on.
            if (own) gaskets.emplace_back();
            continue;
        }
        if (!own && (paired || (type->kind == nvkVerteilerBalkenDaten::kPuravent && (i == 0 || i == count - 1))))
            continue;
        // Paired nozzles alternate between the two sides of the beam: with width 100 and a lateral
        // distance of 60, nozzle 0 stands at y = -110 and nozzle 1 at +110.
        const double y = paired ? (i % 2 == 0 ? -(width / 2 + lateral) : width / 2 + lateral) : 0.0;
        const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", nozzle->medium);

        AcArray<AcDbEntity*> chain;
        std::unique_ptr<nvkDbUebergang> gasket;
        if (own) {
            nvkVerteilerEinbauteil* part = nullptr;
            double rise = 0.0;
            // Adds up the level heights up to and including the first catalogue part: heights 100
            // and 150 with the part on the second level give 250. Without such a part, rise ends
            // as the sum of all levels and part stays null.
            for (int k = 0; k < setUp.getAnzahlEbenen(); ++k) {
                rise += setUp.getSpindelHoehe(k);
                nvkVerteilerEinbauteil* candidate = setUp.getEinbauteil(i, k);
                if (candidate && candidate->type && candidate->type->kind == nvkVerteilerBauteil::kCatalogue) {
                    part = candidate;
                    break;
                }
            }
            double extension = 0.0;
            if (paired && bends[i]) {
                nvkDbBogen& bend = *bends[i];
                occupyBothPorts(bend);
                applyVerteilerProps(bend, props, block.database());
                const bool even = i % 2 == 0;
                // Both variants turn the bend about the vertical axis only, so the frame stays
                // right-handed and the bend is not mirrored.
                bend.transformBy(frame(AcGePoint3d(x, y, height / 2 + base),
                                       even ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis,
                                       even ? AcGeVector3d::kXAxis : -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis));
                const double radius = bend.bogenRadius();
                // With radii 40 and 60 on the beam, the nozzle with 40 is extended by 20 and gets
                // a pipe between the beam's side face and the bend's start. Differences up to 1.0
                // are ignored.
                if (radius < largestBend && largestBend - radius > 1.0) {
                    extension = largestBend - radius;
                    const AcDbObjectId row = geometry.getDictRecord(setUp, L"Rohre", nozzle->dn, DBL_MAX);
                    const AcGePoint3d to = bend.startPoint();
                    const AcGePoint3d from(to.x, even ? -width / 2 : width / 2, to.z);
                    auto* pipe = new nvkDbRohr();
                    if (!row.isNull() && !from.isEqualTo(to) &&
                        initNewRohr(pipe, 1.0, props.color, AcDbObjectId(), AcDbObjectId(), -3, beam->nozzlePn, 0, row,
                                    0, L"", 0.0, AcDbObjectId(), from, to, AcGeVector3d::kZAxis)) {
                        occupyBothPorts(*pipe);
                        applyVerteilerProps(*pipe, props, block.database());
                        appendPiece(block, pipe);
                    } else {
                        delete pipe;
                    }
                }
                // Comes after the pipe, which still reads the placed bend's start point.
                appendPiece(block, bends[i].release());
            }
            // Follows the paired case, so for this kind of beam the value set here is the one that
            // counts.
            if (type->kind == nvkVerteilerBalkenDaten::kPuravent)
                extension = purventExtension(setUp, i, count, z0, height, base);
            // The chain builder fills the set-up's own record where there is one; otherwise the
            // result goes into a scratch record and is dropped.
            nvkVerteilerPassStutzen* record = setUp.getPassStutzen(i, 0);
            nvkVerteilerPassStutzen scratch;
            geometry.buildPassStueckStutzen(record ? *record : scratch, chain, setUp, *nozzle, part, rise, extension, 1);
            appendChain(chain, AcGeMatrix3d::translation(AcGeVector3d(x, y, z0)), props, block, &gasket);
            gaskets.push_back(std::move(gasket));
        } else {
            nvkVerteilerPassStutzen scratch;
            geometry.buildPassStueckStutzen(scratch, chain, setUp, *nozzle, nullptr, 0.0, 0.0, 1);
            // Reversing y and z together is a half turn about the beam axis, so a chain built
            // upwards points down without being mirrored. It starts one beam height below the
            // connection height.
            appendChain(chain,
                        frame(AcGePoint3d(x, y, z0 - height), AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis,
                              -AcGeVector3d::kZAxis),
                        props, block, nullptr);
        }
    }

    if (!type->frontRearForbidden) {
        const double length = setUp.getGesamtLaenge();
        for (int side : {1, 0}) {
            nvkVerteilerStutzen* head = setUp.getKopfStutzen(side, false);
            if (!head || !head->active) continue;
            AcArray<AcDbEntity*> chain;
            nvkVerteilerPassStutzen scratch;
            geometry.buildPassStueckStutzen(scratch, chain, setUp, *head, nullptr, 0.0, 0.0, 1);
            // The chain's own z axis is laid along the beam and points outwards: towards -x at the
            // start (head 1) and +x at the end (head 0), at half the beam's height above the
            // console.
            const AcGeMatrix3d place =
                side == 1 ? frame(AcGePoint3d(0, 0, height / 2 + base), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                  -AcGeVector3d::kXAxis)
                          : frame(AcGePoint3d(length, 0, height / 2 + base), AcGeVector3d::kYAxis,
                                  AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
            appendChain(chain, place, nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", head->medium),
                        block, nullptr);
        }
    }
    return 1;
}
