/*
 * Draws a cable-tray part as a solid body, as a single line or as its reference edge, and answers
 * object snaps for the first two. The body view decides from the viewport configuration whether to
 * hand the part to the shared single-line instance, to show a catalogue block, or to build a mesh
 * and let the ports and cut-outs draw themselves on top. The mesh is shared state: the circle
 * segment count the body view leaves there is what the single-line view later divides its bends
 * by. The reference-edge view stays empty in those viewports where the part is reduced to one
 * line.
 */
#include "nvkDbCableTrayDispReps.h"

#include <cmath>
#include <memory>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "CAnschlussGeo.h"
#include "GeometryConstants.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "nvkBezug.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayBodyUtils.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkTrayBodyTraits.h"
#include "nvkTrayClasses.h"
#include "nvkTrayPortGeometry.h"
#include "nvkVpDispCfg.h"

NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayBezugDispRep, NvkDbDispRep, "NVKDBDUCTBEZUGDISPREP")
NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayBodyDispRep, NvkDbDispRep, "NVKDBDUCTBODYDISPREP")
NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayLineDispRep, NvkDbDispRep, "NVKDBDUCTLINEDISPREP")

AcRxClass* nvkDbCableTrayBodyDispRep::entityClass() const { return nvkDbCableTray::desc(); }
AcRxClass* nvkDbCableTrayBezugDispRep::entityClass() const { return nvkDbCableTray::desc(); }
AcRxClass* nvkDbCableTrayLineDispRep::entityClass() const { return nvkDbCableTray::desc(); }

namespace {

// The stream takes consecutive points, so the two ends are copied into one array first.
void line(NvkStreamAcad& stream, const AcGePoint3d& from, const AcGePoint3d& to)
{
    const AcGePoint3d points[2] = {from, to};
    stream.polyline(2, points);
}

// Draws the run as lines from point to point.
void lines(NvkStreamAcad& stream, const std::vector<AcGePoint3d>& run)
{
    // Comparing i + 1 with the size keeps an empty run harmless; size() - 1 would wrap round to a
    // huge unsigned number.
    for (std::size_t i = 0; i + 1 < run.size(); ++i) line(stream, run[i], run[i + 1]);
}

// The point of the segment between the two ports closest to the line of sight through the pick
// point (snap mode "nearest").
void appendNearest(const nvkDbCableTray& part, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewTransform,
                   AcGePoint3dArray& points)
{
    // Only parts with exactly two ports have one segment to snap to. For a bend this is the
    // straight chord between the ports, not the arc.
    if (part.kanalAnschlussAnzahl() != 2) return;
    AcGeVector3d view = AcGeVector3d::kZAxis;
    // The inverse of the view transform brings the viewer's Z axis back into model coordinates,
    // where the ports are.
    view.transformBy(viewTransform.inverse());
    if (view.isZeroLength()) return;
    // The line of sight is a finite segment: from a pick point at the origin with the view along
    // +Z it runs to (0, 0, -1000000).
    const AcGeLineSeg3d sight(pickPoint, pickPoint - view * 1000000.0);
    const AcGePoint3d p0 = part.getKanalAnschluss(0)->getPosition();
    const AcGePoint3d p1 = part.getKanalAnschluss(1)->getPosition();
    // Two ports in one place give a segment without direction, so the point itself is the answer.
    if (p0.isEqualTo(p1)) {
        points.append(p0);
        return;
    }
    // Receives the matching point on the line of sight, which is not needed; the returned point
    // lies on the part.
    AcGePoint3d onSight;
    points.append(AcGeLineSeg3d(p0, p1).closestPointTo(sight, onSight));
}

// Takes at most count points and fewer when the source is shorter, so callers may ask for 4
// without checking the length.
void appendFirst(AcGePoint3dArray& points, const AcGePoint3dArray& from, int count)
{
    for (int i = 0; i < from.length() && i < count; ++i) points.append(from[i]);
}

// End points of a port: grips of round ports, outline points of the others.
void appendShapePoints(const nvkDbCableTray& part, const nvkDbCableTrayAnschluss& port, AcGePoint3dArray& points)
{
    AcGePoint3dArray shape;
    if (port.istRund()) {
        port.getAnschlussGripPoints(&part, shape);
    } else {
        CAnschlussGeo& geometry = nvkTrayPortGeometry();
        // The geometry object is shared, so it must be given this port before it is asked for
        // points; otherwise it would still work with the port set before.
        geometry.setAnschluesse(&port);
        geometry.getRectPoints(0, shape);
    }
    appendFirst(points, shape, shape.length());
}

// The single-line limit counts in whole millimetres (truncated as a whole number would be, but
// without the undefined cast of a damaged 1e300 or NaN, which then never holds).
double singleLineLimit(const nvkVpDispCfg& config) { return std::trunc(config.getMaxMMFuerEinStrich()); }

// The largest port size of the part: diameters of round ports, widths of the others.
double largestPortSize(const nvkDbCableTray& part)
{
    // A part without ports, or with missing ones only, ends at 0.0. The sizes are not multiplied
    // by the drawing unit, because they are compared with a limit in millimetres: ports of 100 and
    // 300 give 300.
    double largest = 0.0;
    for (int i = 0; i < part.kanalAnschlussAnzahl(); ++i) {
        const nvkDbCableTrayAnschluss* port = part.getKanalAnschluss(i);
        if (!port) continue;
        const double size = port->istRund() ? part.getAnschlussDurchmesser(i) : part.getAnschlussBreite(i);
        largest = std::max(largest, size);
    }
    return largest;
}

// Returns the owning pointer by reference, so that instance() fills and releaseInstance() empties
// the same one. It stays null until the single-line view is first needed.
std::unique_ptr<nvkDbCableTrayLineDispRep>& lineInstance()
{
    static std::unique_ptr<nvkDbCableTrayLineDispRep> instance;
    return instance;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Body view

int nvkDbCableTrayBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    // 0 means there was no stream or no tray to draw; every other way out of this method returns
    // 1.
    auto* part = stream ? nvkDbCableTray::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    NvkDispRepTData ownData;
    // The ports and cut-outs take the data by reference, so a local object steps in when the
    // caller passes none.
    NvkDispRepTData& drawData = data ? *data : ownData;
    nvkDbCableTrayBodyUtils builder;
    nvkDbCableTrayBodyUtils::setCurrentPart(part);
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    // The comparison is strict and the limit is truncated first: a setting of 50.7 counts as 50,
    // so a part of size 40 becomes a single line while one of size 50 keeps its body.
    const bool singleLine = config && config->is1StrichFuerKleineDimensionen() &&
                            singleLineLimit(*config) > largestPortSize(*part);
    int mode = config ? config->bauteilDisplayMode() : nvkVpDispCfg::kDetailliert;
    if (mode == nvkVpDispCfg::kEinStrich || singleLine) {
        // The line view also answers 1 when it has nothing to show, for example when a port is
        // missing, so such a part does not fall back to the body.
        if (nvkDbCableTrayLineDispRep::instance().draw(stream, data)) return 1;
        mode = nvkVpDispCfg::kVereinfacht;
    }
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    const double u = part->objZeinh();
    if (config) {
        // The count starts from the one already in the shared mesh and is stored only when the
        // calculation succeeds; otherwise the count of the previous drawing stays in force.
        int segments = mesh.circleSegments;
        const double deviation = stream->deviation(kAcGiMaxDevForFacet, part->startPoint());
        if (config->calcSegmentsInCircle(part->objectId(), deviation, 250.0 * u, segments)) {
            mesh.circleSegments = segments;
        }
    }
    // The catalogue block replaces the built body in detailed mode only. If the record or the
    // block cannot be opened, or the record names no block, control falls through to the mesh
    // below.
    if (mode == nvkVpDispCfg::kDetailliert && !part->getPartRecId().isNull()) {
        AcDbObjectId blockId;
        nvkPartsDataDictRecord* row = nullptr;
        if (acdbOpenObject(row, part->getPartRecId(), AcDb::kForRead) == Acad::eOk && row) {
            blockId = row->getBlockDefinitionId();
            // The id is copied before the record is closed, as the pointer must not be used
            // afterwards.
            row->close();
        }
        AcDbBlockTableRecord* block = nullptr;
        if (!blockId.isNull() && acdbOpenObject(block, blockId, AcDb::kForRead) == Acad::eOk && block) {
            const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
            AcGeMatrix3d transform;
            if (port0) {
                // Maps the block's origin to the start point, its Y axis to the port's x vector,
                // its X axis to the port's y vector and its negative Z axis to the port normal. A
                // block point at (0, 5, 0) thus lands 5 units from the start point along the
                // port's x vector.
                transform.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                             -AcGeVector3d::kZAxis, part->startPoint(), port0->getXVec(),
                                             port0->getYVec(), port0->getNormal());
            }
            if (AcGiGeometry* geometry = stream->geometry()) {
                // Push and pop must stay paired, or whatever is drawn next would also be moved by
                // the block's transform.
                geometry->pushModelTransform(transform);
                geometry->draw(block);
                geometry->popModelTransform();
            }
            block->close();
            // The block stands for the whole part: ports, cut-outs, section joints and edges are
            // not drawn in addition.
            return 1;
        }
    }
    // The direction must be in the mesh before the build, since the shared object would otherwise
    // still carry the one from an earlier drawing.
    mesh.viewDirection = stream->viewDirection();
    builder.buildBodyFor(part, mode);
    nvkTraySetFaceTraits(*stream, *part);
    // A build without faces sends no shell, but the seam lines, ports and cut-outs below are still
    // drawn.
    if (!mesh.faces.empty()) {
        AcGiEdgeData edges;
        edges.setVisibility(mesh.edges.data());
        stream->shell(static_cast<Adesk::UInt32>(mesh.vertices.size()), mesh.vertices.data(),
                      static_cast<Adesk::UInt32>(mesh.faces.size()), mesh.faces.data(), &edges);
    }
    // Silhouettes of bends and seams of angles show whatever the edge setting.
    if (!mesh.seamLines.empty()) {
        nvkTraySetEdgeTraits(*stream, *part);
        // The seam points are pairs, each one a separate line; a single point left over at the end
        // is ignored.
        for (std::size_t i = 0; i + 1 < mesh.seamLines.size(); i += 2) line(*stream, mesh.seamLines[i], mesh.seamLines[i + 1]);
    }
    // The lists belong to the builder until the next build: take the edges before the ports
    // draw (they do not build, but keep the order plain).
    std::vector<std::pair<int, int>> bodyEdges;
    const bool edgesShown = config && config->showEdgesMode();
    if (edgesShown) builder.collectBodyEdges(bodyEdges);
    // Copies coordinates rather than indices, two points per edge, so the edges drawn at the end
    // no longer depend on the shared mesh.
    std::vector<AcGePoint3d> edgePoints;
    for (const auto& [a, b] : bodyEdges) {
        edgePoints.push_back(mesh.vertices[static_cast<std::size_t>(a)]);
        edgePoints.push_back(mesh.vertices[static_cast<std::size_t>(b)]);
    }
    // The inset 0.0 marks the port itself; the section joints further down call the same method
    // with a positive inset.
    for (int i = 0; i < part->kanalAnschlussAnzahl(); ++i) {
        if (nvkDbCableTrayAnschluss* port = part->getKanalAnschluss(i)) port->drawBody(stream, drawData, 0.0);
    }
    for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
        nvkDbCableTrayAusschnitt* cutOut = part->getKanalAusschnitt(i);
        if (cutOut && !cutOut->isErased()) cutOut->drawBody(stream, drawData, i, 0.0);
    }
    if (part->isKanal()) {
        // The section length is scaled by the drawing unit to be comparable with the part's
        // length. With a length of 7000 and sections of 3000 the joints sit at 3000 and 6000; with
        // a length of exactly 6000 only the one at 3000 is drawn, because the second would fall on
        // the end.
        const double section = part->getSchusslaenge() * u;
        const double length = part->length();
        nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
        // A section length that is zero, negative or tiny from damaged catalogue values must
        // not walk for ever: no joints without a length, never more than one per millimetre.
        const int joints = nvkDbCableTrayBodyUtils::stepCountFor(length, section, u);
        if (port0 && section > 0.0 && length > section) {
            // A port with a cover ignores the inset and draws its filled plate instead, so the
            // cover is taken off while the joints are drawn. An exit from the loop that skipped
            // the restoring call would leave the part without its cover.
            const bool plate = port0->hasDeckel();
            if (plate) port0->setHasDeckel(false);
            for (int k = 1; k <= joints && k * section < length; ++k) {
                const double inset = k * section;
                port0->drawBody(stream, drawData, inset);
            }
            if (plate) port0->setHasDeckel(true);
        }
    }
    // The edges come last and set their traits again, because the ports and cut-outs have changed
    // colour and line weight on the same stream in the meantime.
    if (edgesShown) {
        nvkTraySetEdgeTraits(*stream, *part);
        for (std::size_t i = 0; i + 1 < edgePoints.size(); i += 2) line(*stream, edgePoints[i], edgePoints[i + 1]);
        part->recordGraphicsModified(true);
    }
    return 1;
}

// Appends the snap points of the body for one snap mode. The result is eOk whether or not points
// were found, so the caller has to look at the array.
int nvkDbCableTrayBodyDispRep::getLogicalOsnapPoints(const nvkVpDispCfg*, const AcDbEntity* entity,
                                                     AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                                     const AcGePoint3d&, const AcGeMatrix3d& viewTransform,
                                                     AcGePoint3dArray& points, AcDbIntArray&) const
{
    const auto* part = nvkDbCableTray::cast(entity);
    if (!part) return Acad::eOk;
    const int ports = part->kanalAnschlussAnzahl();
    std::vector<const nvkDbCableTrayAnschluss*> portList, cutOuts;
    // Collects the ports that exist and the cut-outs that are not erased once, so that no case
    // below has to test for null.
    for (int i = 0; i < ports; ++i) {
        if (const auto* port = part->getKanalAnschluss(i)) portList.push_back(port);
    }
    for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
        const auto* cutOut = part->getKanalAusschnitt(i);
        if (cutOut && !cutOut->isErased()) cutOuts.push_back(cutOut);
    }
    AcGePoint3dArray scratch;
    switch (mode) {
    case AcDb::kOsModeEnd:
        for (const auto* port : portList) appendShapePoints(*part, *port, points);
        for (const auto* cutOut : cutOuts) appendShapePoints(*part, *cutOut, points);
        // A cut-out offers its centre as an end point too, in addition to its outline.
        for (const auto* cutOut : cutOuts) points.append(cutOut->getPosition());
        break;
    // Only connections of type kVerbindungKabeltrasse take part, with at most four points each:
    // ports give their grip points, cut-outs the outline at inset 0.
    case AcDb::kOsModeMid:
        for (const auto* port : portList) {
            if (port->getVerbindungsTyp() != kVerbindungKabeltrasse) continue;
            port->getAnschlussGripPoints(part, scratch);
            appendFirst(points, scratch, 4);
        }
        for (const auto* cutOut : cutOuts) {
            if (cutOut->getVerbindungsTyp() != kVerbindungKabeltrasse) continue;
            cutOut->getAnschlussOutlinePoints(part, scratch, 0.0);
            appendFirst(points, scratch, 4);
        }
        break;
    case AcDb::kOsModeCen:
        for (const auto* port : portList) points.append(port->getPosition());
        for (const auto* cutOut : cutOuts) points.append(cutOut->getPosition());
        break;
    // Rectangular shapes have no quadrants and are left out; the others give up to four grip
    // points.
    case AcDb::kOsModeQuad:
        for (const auto* port : portList) {
            if (port->istRechteckig()) continue;
            port->getAnschlussGripPoints(part, scratch);
            appendFirst(points, scratch, 4);
        }
        for (const auto* cutOut : cutOuts) {
            if (cutOut->istRechteckig()) continue;
            cutOut->getAnschlussGripPoints(part, scratch);
            appendFirst(points, scratch, 4);
        }
        break;
    case AcDb::kOsModeIns:
        // Parts with one or two ports offer no insertion point; a branch with three or more gives
        // its base point.
        if (ports > 2) points.append(part->basePoint());
        break;
    case AcDb::kOsModeNear:
        appendNearest(*part, pickPoint, viewTransform, points);
        break;
    default:
        break;
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------------------------------------
// Single-line view

nvkDbCableTrayLineDispRep& nvkDbCableTrayLineDispRep::instance()
{
    // Created on first use. The returned reference is valid until releaseInstance(), after which
    // the next call here creates a new view.
    if (!lineInstance()) lineInstance() = std::make_unique<nvkDbCableTrayLineDispRep>();
    return *lineInstance();
}

void nvkDbCableTrayLineDispRep::releaseInstance() { lineInstance().reset(); }

// Draws the part's axis in the part's own colour, linetype and line weight. The port count and the
// angle choose the form: a main line with branches, a straight or offset run, or a bend.
int nvkDbCableTrayLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    auto* part = stream ? nvkDbCableTray::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    nvkDbCableTrayBodyUtils::setCurrentPart(part);
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    traits.setTrueColor(part->color().entityColor());
    traits.setLineType(part->linetypeId());
    traits.setLineWeight(part->lineWeight());
    const int ports = part->kanalAnschlussAnzahl();
    // Checked up front because the two lambdas below use the port pointers directly. A part with a
    // missing port draws nothing.
    for (int i = 0; i < ports; ++i) {
        if (!part->getKanalAnschluss(i)) return 1;
    }
    const auto position = [part](int i) { return part->getKanalAnschluss(i)->getPosition(); };
    const auto normalOf = [part](int i) { return part->getKanalAnschluss(i)->getNormal(); };
    const double z = part->objZeinh();
    // Ports 0 and 1 form the main line. Port 2 is joined to the base point, and with four ports
    // port 3 is joined to the second base point.
    if (ports == 3 || ports == 4) {
        line(*stream, position(0), position(1));
        line(*stream, part->basePoint(), position(2));
        if (ports == 4) line(*stream, part->basePoint2(), position(3));
        return 1;
    }
    if (ports != 2) return 1;
    const double angleDegrees = part->getParameterDouble(15);
    const AcGeVector3d n0 = normalOf(0), n1 = normalOf(1);
    if (angleDegrees == 0.0) {
        const double e = part->getParameterDouble(17);
        // The two middle points lie e * z from their port, against its normal: with e = 50 and z =
        // 1 the run bends 50 units inside each end. With e = 0 they coincide with the ports.
        std::vector<AcGePoint3d> run = {position(0), position(0) - n0 * (e * z), position(1) - n1 * (e * z),
                                        position(1)};
        AcGePlane first, second;
        // For an offset the bends belong where each port's axis meets its mitre plane, so these
        // points replace the straight ones.
        if (part->isEtage() && part->offsetMitrePlanes(first, second)) {
            // Where a line misses its plane the run keeps its straight point there.
            AcGePoint3d hit;
            if (first.intersectWith(AcGeLine3d(position(0), n0), hit)) run[1] = hit;
            if (second.intersectWith(AcGeLine3d(position(1), n1), hit)) run[2] = hit;
        }
        lines(*stream, run);
        // The axis needs a direction, which coinciding ends cannot give. It is the direct line
        // from port to port, so the stub of a cut-out on an offset part ends on that line and not
        // on the bent run.
        if (!run.front().isEqualTo(run.back())) {
            const AcGeLine3d axis(run.front(), run.back() - run.front());
            for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
                const nvkDbCableTrayAusschnitt* cutOut = part->getKanalAusschnitt(i);
                if (!cutOut || cutOut->isErased()) continue;
                line(*stream, cutOut->getPosition(), axis.closestPointTo(cutOut->getPosition()));
            }
        }
        return 1;
    }
    const double angle = angleDegrees * kPi / 180.0;
    int k = part->getParameterInt(1);
    // A stored segment count wins; 0 means it is derived from the mesh. With 32 segments per
    // circle and 90 degrees, 32 / 4 + 0.5 is rounded down to 8.
    if (k == 0) {
        // The count the last body drawing left; 0 before any body was drawn (no turned points).
        // Bounded before it becomes a whole number: a damaged angle must not overflow the count.
        const double steps = std::floor(nvkTrayMesh().circleSegments * std::fabs(angle) / (2.0 * kPi) + 0.5);
        k = static_cast<int>(std::min(steps, static_cast<double>(nvkDbCableTrayBodyUtils::kMaxBendSegments)));
    }
    // The stored count has not been bounded yet, so the limit is applied here for both sources.
    k = std::min(k, nvkDbCableTrayBodyUtils::kMaxBendSegments);
    // These bends are drawn as two straight lines meeting in the base point, without an arc.
    if (k == 2 || part->getParameterDouble(2) != part->getParameterDouble(4)) {
        const AcGePoint3d run[3] = {position(0), part->basePoint(), position(1)};
        stream->polyline(3, run);
        return 1;
    }
    const auto halfWidth = [part, z](int i) {
        const nvkDbCableTrayAnschluss* port = part->getKanalAnschluss(i);
        return (port->istRund() ? part->getAnschlussDurchmesser(i) : part->getAnschlussBreite(i)) / 2.0 * z;
    };
    const double w0 = halfWidth(0), w1 = halfWidth(1);
    // With unequal half widths the arc centre moves by their difference, against the normal of the
    // narrower port: w0 = 50 and w1 = 80 shift it by 30 against n0.
    AcGePoint3d centre = part->arcCenter(1);
    if (w1 > w0) centre = centre - n0 * (w1 - w0);
    else if (w0 > w1) centre = centre - n1 * (w0 - w1);
    AcGePoint3d start = position(0) - n0 * (z * part->getParameterDouble(6));
    // When port 0 is the narrower one, the start of the arc moves by the same amount as the
    // centre, which keeps the radius unchanged.
    if (w0 < w1) start = start - n0 * (w1 - w0);
    std::vector<AcGePoint3d> run = {position(0), start};
    // Each point is the previous one turned by angle / k, and the sign of the angle gives the
    // direction. For 90 degrees and k = 8 that makes seven points 11.25 degrees apart. With k at 0
    // or 1 the loop does not run, so there is no division by zero.
    for (int i = 1; i < k; ++i) {
        AcGePoint3d next = run.back();
        run.push_back(next.rotateBy(angle / k, part->normal(), centre));
    }
    // The end of the arc is measured from port 1 instead of turned, so the line meets the port
    // exactly whatever rounding the turns have gathered.
    run.push_back(position(1) - n1 * (z * part->getParameterDouble(5)));
    run.push_back(position(1));
    stream->polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
    return 1;
}

// Offers points on the drawn axis instead of the outline: the end snap gives the positions of the
// ports and of the cut-outs that are not erased. As in the body view, the result is eOk even when
// nothing was added.
int nvkDbCableTrayLineDispRep::getLogicalOsnapPoints(const nvkVpDispCfg*, const AcDbEntity* entity,
                                                     AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d& pickPoint,
                                                     const AcGePoint3d&, const AcGeMatrix3d& viewTransform,
                                                     AcGePoint3dArray& points, AcDbIntArray&) const
{
    const auto* part = nvkDbCableTray::cast(entity);
    if (!part) return Acad::eOk;
    const int ports = part->kanalAnschlussAnzahl();
    switch (mode) {
    case AcDb::kOsModeEnd:
        for (int i = 0; i < ports; ++i) {
            if (const auto* port = part->getKanalAnschluss(i)) points.append(port->getPosition());
        }
        for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
            const auto* cutOut = part->getKanalAusschnitt(i);
            if (cutOut && !cutOut->isErased()) points.append(cutOut->getPosition());
        }
        break;
    case AcDb::kOsModeMid:
        // A straight channel has its middle half a length from the start, so 3000 gives 1500.
        // Every other part uses its base point.
        if (part->isKanal()) {
            points.append(part->startPoint() + part->richtVec() * (part->length() / 2.0));
        } else {
            points.append(part->basePoint());
        }
        break;
    case AcDb::kOsModeIns:
        if (ports >= 3) points.append(part->basePoint());
        break;
    case AcDb::kOsModeNear:
        appendNearest(*part, pickPoint, viewTransform, points);
        break;
    default:
        break;
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------------------------------------
// Reference-edge view

int nvkDbCableTrayBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    auto* part = stream ? nvkDbCableTray::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    // A part shown as one line gets no reference edge. Returning 1 counts it as handled.
    if (config && config->bauteilDisplayMode() == nvkVpDispCfg::kEinStrich) return 1;
    if (config && config->is1StrichFuerKleineDimensionen() && part->maxAnschlussBreite() < singleLineLimit(*config)) {
        return 1;
    }
    const nvkViewSettings& settings = stream->bezugSettings();
    // The member keeps the colour of the latest drawing, because the settings are read afresh from
    // the stream each time.
    m_color = settings.color.entityColor();
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    traits.setTrueColor(m_color);
    traits.setLineType(settings.linetypeId);
    traits.setLineWeight(settings.lineWeight);
    const nvkDbCableTrayAnschluss* port0 = part->getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = part->getKanalAnschluss(1);
    if (!port0 || !port1) return 1;
    const double z = part->objZeinh();
    AcGePoint3dArray edges;
    if (part->getBezugskanten(0, 1, 50.0 * z, edges) != Acad::eOk) return 1;
    const double extension = nvkDbCableTrayBodyUtils::extensionOf(*part, 0);
    int type = part->getBezugType();
    // After this the type is usable as an index into the list of edges below.
    if (!nvkBezug::isValid(type)) type = kBezugAchse;
    // The nine edges come one after the other, each from port 0 (over the corner point of a
    // part with an angle) to port 1; only the edge of the part's type is drawn.
    const bool withCorner = part->getParameterDouble(15) != 0.0;
    const int stride = withCorner ? 3 : 2;
    // Ensures that the chosen edge is complete before it is read: type 7 with two points per edge
    // uses indices 14 and 15 and needs 16 points, with a corner it uses 21 to 23 and needs 24.
    if (edges.length() < (type + 1) * stride) return 1;
    std::vector<AcGePoint3d> edge;
    for (int i = 0; i < stride; ++i) edge.push_back(edges[type * stride + i]);
    const AcGeVector3d x = port0->getXVec(), y = port0->getYVec();
    // The two directions in which a channel's marks leave the edge, expressed in the axes of port
    // 0. A type without a case keeps both vectors at zero, so its marks collapse onto the edge
    // itself.
    AcGeVector3d d1, d2;
    switch (type) {
    case 0: d1 = x; d2 = -y; break;
    case 1: case 7: d1 = y; d2 = -y; break;
    case 2: d1 = y; d2 = x; break;
    case 3: case 5: d1 = x; d2 = -x; break;
    case 6: d1 = -x; d2 = -y; break;
    case 8: d1 = y; d2 = -x; break;
    default: break;
    }
    // A part with an angle is finished with its three-point edge; extensions and marks apply to
    // straight parts only.
    if (withCorner) {
        lines(*stream, edge);
        return 1;
    }
    const AcGePoint3d a = edge.front(), b = edge.back();
    AcGePlane first, second;
    if (part->isEtage() && part->offsetMitrePlanes(first, second)) {
        std::vector<AcGePoint3d> run = {a};
        AcGePoint3d hit;
        // A line that misses its plane adds no point here, so the run may shrink to the direct
        // line from a to b.
        if (first.intersectWith(AcGeLine3d(a, port0->getNormal()), hit)) run.push_back(hit);
        if (second.intersectWith(AcGeLine3d(b, port1->getNormal()), hit)) run.push_back(hit);
        run.push_back(b);
        lines(*stream, run);
        return 1;
    }
    // With an extension the edge first runs straight inwards from both ports, against their
    // normals, and only then crosses over.
    if (extension <= 0.0) {
        line(*stream, a, b);
    } else {
        lines(*stream, {a, a - port0->getNormal() * extension, b - port1->getNormal() * extension, b});
    }
    if (part->isKanal()) {
        // Each direction gives a strip 100 * z wide along the edge. For type 2 one strip lies
        // along the port's y vector and the other along its x vector, and both share the edge from
        // a to b.
        const AcGePoint3d t1 = a + d1 * (100.0 * z), t2 = a + d2 * (100.0 * z);
        const AcGePoint3d t3 = b + d1 * (100.0 * z), t4 = b + d2 * (100.0 * z);
        line(*stream, a, t1);
        line(*stream, a, t2);
        line(*stream, b, t3);
        line(*stream, b, t4);
        line(*stream, t1, t3);
        line(*stream, t2, t4);
    }
    return 1;
}
