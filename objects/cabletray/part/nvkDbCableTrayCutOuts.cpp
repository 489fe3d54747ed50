// Alignment, cut-out placement and recalculation, cutting, reference edges, extents, stretch
// points and the outline polyline of a cable-tray part.
#include "nvkDbCableTray.h"

#include <algorithm>
#include <cmath>

#include "AcDbExtents.h"
#include "AcDbPolyline.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint2d.h"
#include "CAnschlussGeo.h"
#include "GeometryConstants.h"
#include "SaneCoordinates.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkExtents.h"
#include "nvkTrayPortGeometry.h"

namespace {

// The cut-out's distance c from the start when its span x ± w2 straddles a section joint
// (S apart, over length L): it ends 50 mm before the joint or begins 50 mm behind it. False
// when it straddles none. A step that is not above 0 has no joints.
bool jointClearance(double x, double w2, double sectionLength, double partLength, double z, double& c)
{
    if (!(sectionLength > 0.0) || !(sectionLength < partLength)) return false;
    // At most as many joints as the part can hold at 1 mm apart (a tiny section length in a
    // damaged row must not make millions of steps).
    const double oneMillimetre = z > 0.0 ? z : 1.0;
    const double stepsByLength = partLength / std::max(sectionLength, oneMillimetre);
    if (!(stepsByLength >= 0.0)) return false;
    const long long steps = static_cast<long long>(std::min(stepsByLength, 1.0e7)) + 1;
    for (long long k = 0; k <= steps; ++k) {
        const double s = k * sectionLength;
        if (s > partLength) break;
        if (x - w2 < s && s < x + w2) {
            c = x <= s ? s - w2 - 50.0 * z : s + w2 + 50.0 * z;
            return true;
        }
    }
    return false;
}

// Whether a cut at the point shortens the part: its place along the axis from port 0 lies
// between the two ports (not behind the cut end, which would lengthen the part, nor past the
// other end, which would turn it inside out).
bool shortens(const AcGePoint3d& point, const AcGePoint3d& start, const AcGePoint3d& end)
{
    const AcGeVector3d run = end - start;
    const double length = run.length();
    if (!(length > 0.0)) return false;
    const double along = (point - start).dotProduct(run / length);
    return along > 0.0 && along < length;
}

}  // namespace

void nvkDbCableTray::realignWithBezug(int port, int type)
{
    setBezugTypeAt(port, type);
    if (m_bauteilGruppe == kEgUebergang || m_bauteilGruppe == kEgAbzweig) {
        if (port == 0) alignAnschlussAtBezug(0, 1, type);
        else alignAnschlussAtBezug(1, 0, type);
    }
    if (m_bauteilGruppe == kEgAbzweig) {
        const double widest = std::max(getAnschlussBreite(0), getAnschlussBreite(1));
        const double narrowest = std::min(getAnschlussBreite(0), getAnschlussBreite(1));
        const double e = m_parameterDouble[17], r1 = m_parameterDouble[11], r2 = m_parameterDouble[12];
        if (type >= 0 && type <= 2) {
            m_parameterDouble[5] = narrowest - widest;
            m_parameterDouble[9] = std::max(r1, r2) + e;
        } else if (type >= 3 && type <= 5) {
            m_parameterDouble[5] = (narrowest - widest) / 2.0;
            m_parameterDouble[9] = std::max(r2 + e, (widest - narrowest) / 2.0 + r1 + e);
        } else if (type >= 6 && type <= 8) {
            m_parameterDouble[5] = 0.0;
            m_parameterDouble[9] = std::max(r2 + e, (widest - narrowest) + r1 + e);
        } else {
            m_parameterDouble[5] = 0.0;
            m_parameterDouble[9] = 0.0;
        }
        if (const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0)) {
            setDataWithStartPointAbzweig(getPartRecId(), startPoint(), m_richtVec, port0->getXVec());
        }
    } else if (m_bauteilGruppe == kEgStutzen && m_parameterDouble[11] != 0.0) {
        reorientStutzen();
    }
}

int nvkDbCableTray::realign()
{
    AcGePoint3d targets[kMaxAnschluesse];
    bool found[kMaxAnschluesse] = {false, false, false, false};
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        const nvkDbCableTrayAnschluss* port = m_anschluesse[i];
        if (!port || port->getConBauteilId().isNull()) continue;
        nvkDbConnectedObject* neighbour = nullptr;
        if (acdbOpenObject(neighbour, port->getConBauteilId(), AcDb::kForRead) != Acad::eOk) continue;
        if (const NvkAnschluss* other = neighbour->getAnschluss(port->getConAnsNr())) {
            targets[i] = other->getPosition();
            found[i] = true;
        }
        neighbour->close();
    }
    int moved = 0;
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if (!found[i]) continue;
        m_anschluesse[i]->setPosition(targets[i]);
        ++moved;
    }
    return moved;
}

nvkDbCableTrayAusschnitt* nvkDbCableTray::addAusschnitt(const double& width, const double& height, const double& x,
                                                        const double& y, const double& rotation, const double&)
{
    if (m_ausschnittAnzahl >= kMaxAusschnitte) return nullptr;
    // The reader refuses a cut-out of no number or beyond any drawing as damage, which would make
    // the saved part unreadable; an opening without width or height is none.
    for (double value : {width, height, x, y, rotation}) {
        if (!isSaneCoordinate(value)) return nullptr;
    }
    if (!(width > 0.0) || !(height > 0.0)) return nullptr;
    nvkDbCableTrayAusschnitt* cutOut = addAusschnitt();
    cutOut->setBreite(width);
    cutOut->setHoehe(height);
    cutOut->setLocalCoordinates(x, y, rotation, false);
    AcGePoint3d corners[4];
    if (!sideFaceCorners(rotation, corners)) return cutOut;
    const AcGeVector3d u = (corners[1] - corners[0]).normal();
    const AcGeVector3d v = (corners[3] - corners[0]).normal();
    cutOut->setPosition(corners[0] + u * x + v * y);
    const double z = unitFactor();
    double c = 0.0;
    if (jointClearance(x, z * width / 2.0, z * getSchusslaenge(), length(), z, c)) {
        cutOut->setPosition(corners[0] + u * c + v * y);
    }
    cutOut->setCoords(u, v);
    return cutOut;
}

void nvkDbCableTray::recalcAusschnitt(int index)
{
    markChanged();
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    if (!port0 || !getKanalAnschluss(1)) return;
    int first = 0, last = m_ausschnittAnzahl - 1;
    if (index >= 0) {
        if (index >= m_ausschnittAnzahl) return;
        first = last = index;
    }
    const double z = unitFactor();
    const double w = z * port0->getBreite();
    const double h = z * port0->getHoehe();
    const AcGeVector3d& r = m_richtVec;
    const AcGeVector3d n = port0->getNormal();
    const AcGeVector3d& xAxis = port0->getXVec();
    const AcGeVector3d& yAxis = port0->getYVec();
    const AcGePoint3d start = startPoint();
    const AcGePoint3d end = endPoint();
    const double partLength = length();
    const double sectionLength = z * getSchusslaenge();
    for (int i = first; i <= last; ++i) {
        nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        if (!cutOut) continue;
        const double degrees = cutOut->rotation() * 180.0 / kPi;
        const double faceWidth = (degrees == 0.0 || degrees == 180.0) ? h : w;
        const double x = cutOut->localX();
        double y = cutOut->localY();
        AcGePoint3d q = start - n * x;
        const double margin = z * cutOut->getBreite() / 2.0 + 25.0 * z;
        const AcGePoint3d segmentStart = start + r * margin;
        const AcGePoint3d segmentEnd = end - r * margin;
        const AcGeLineSeg3d segment(segmentStart, segmentEnd);
        if (!segment.isOn(q)) q = q.distanceTo(end) <= q.distanceTo(start) ? segmentEnd : segmentStart;
        double c = 0.0;
        if (jointClearance(x, z * cutOut->getBreite() / 2.0, sectionLength, partLength, z, c)) q = start - n * c;
        const double hc = z * cutOut->getHoehe();
        if (hc > 0.0) {
            if (y < hc / 2.0) y = hc / 2.0;
            else if (y + hc / 2.0 > faceWidth) y = faceWidth - hc / 2.0;
        }
        const double a = cutOut->rotation();
        AcGePoint3d position;
        if (std::fabs(a) <= 1e-10) {
            position = q + xAxis * (w / 2) - yAxis * (h / 2) + yAxis * y;
        } else if (std::fabs(a - kPi / 2) <= 1e-10) {
            position = q + yAxis * (h / 2) + xAxis * (w / 2) - xAxis * y;
        } else if (std::fabs(a - kPi) <= 1e-10) {
            position = q - xAxis * (w / 2) + yAxis * (h / 2) - yAxis * y;
        } else {
            position = q - yAxis * (h / 2) - xAxis * (w / 2) + xAxis * y;
        }
        cutOut->setPosition(position);
    }
}

Acad::ErrorStatus nvkDbCableTray::eraseAusschnitt(int index, bool reorganize)
{
    markChanged();
    if (m_ausschnittAnzahl == 0 || index >= m_ausschnittAnzahl) return Acad::eInvalidInput;
    if (index < 0) {
        for (int i = 0; i < m_ausschnittAnzahl; ++i) m_ausschnitte[i]->setErased(true);
    } else {
        m_ausschnitte[index]->setErased(true);
    }
    m_graphicsDirty = 1;
    if (reorganize) reorgAusschnittIndices();
    return Acad::eOk;
}

void nvkDbCableTray::reorgAusschnittIndices()
{
    int kept = 0;
    for (int i = 0; i < kMaxAusschnitte; ++i) {
        nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        m_ausschnitte[i] = nullptr;
        if (!cutOut) continue;
        if (cutOut->isErased() || i >= m_ausschnittAnzahl) {
            delete cutOut;
            continue;
        }
        cutOut->setPortIndex(kept);
        m_ausschnitte[kept++] = cutOut;
    }
    m_ausschnittAnzahl = kept;
}

int nvkDbCableTray::cutStartpoint(const AcGePoint3d& point)
{
    markChanged();
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0) return 0;
    if ((point - port0->getPosition()).isZeroLength()) return 1;
    const double z = unitFactor();
    if (port1 && point.distanceTo(port1->getPosition()) < kMinLengthMM * z) return 0;
    if (port1 && !shortens(point, port0->getPosition(), port1->getPosition())) return 0;
    if (m_ausschnittAnzahl > 0) {
        const double cut = point.distanceTo(port0->getPosition());
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            if (cutOut->localX() - z * cutOut->getBreite() / 2.0 < cut) cutOut->setErased(true);
        }
        reorgAusschnittIndices();
        // The remaining cut-outs keep their place in the world: their distance from the new
        // start is shorter by the length cut off.
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            cutOut->setLocalCoordinatesIntern(cutOut->localX() - cut, cutOut->localY());
        }
    }
    port0->setPosition(point);
    recompute();
    return 1;
}

int nvkDbCableTray::cutEndpoint(const AcGePoint3d& point)
{
    markChanged();
    nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port1 || !port0) return 0;
    if ((point - port1->getPosition()).isZeroLength()) return 1;
    const double z = unitFactor();
    if (point.distanceTo(port0->getPosition()) < kMinLengthMM * z) return 0;
    if (!shortens(point, port0->getPosition(), port1->getPosition())) return 0;
    if (m_ausschnittAnzahl > 0) {
        const double newLength = point.distanceTo(port0->getPosition());
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            if (newLength < cutOut->localX() + z * cutOut->getBreite() / 2.0) cutOut->setErased(true);
        }
        reorgAusschnittIndices();
    }
    port1->setPosition(point);
    recompute();
    return 1;
}

Acad::ErrorStatus nvkDbCableTray::getBezugskanten(int portA, int portB, double offset, AcGePoint3dArray& points) const
{
    points.removeAll();
    const nvkDbCableTrayAnschluss* a = getKanalAnschluss(portA);
    const nvkDbCableTrayAnschluss* b = getKanalAnschluss(portB);
    if (!a || !b) return Acad::eOk;
    AcGePoint3dArray boxA, boxB;
    a->getAnschlussBoxPoints(this, offset, boxA);
    b->getAnschlussBoxPoints(this, offset, boxB);
    const bool withCorner = m_parameterDouble[15] != 0.0;
    for (int i = 0; i < 9 && i < boxA.length() && i < boxB.length(); ++i) {
        points.append(boxA[i]);
        if (withCorner) {
            AcGePoint3d corner = boxA[i];
            AcGeLine3d(boxA[i], a->getNormal()).intersectWith(AcGeLine3d(boxB[i], b->getNormal()), corner);
            points.append(corner);
        }
        points.append(boxB[i]);
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbCableTray::getGeomExtentsBody(AcDbExtents& extents) const
{
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        if (!m_anschluesse[i]) continue;
        geometry.setAnschluesse(m_anschluesse[i]);
        AcGePoint3dArray outline;
        geometry.getAnschlussPoints(0, 0.0, 16, outline, false);
        for (int k = 0; k < outline.length(); ++k) extents.addPoint(outline[k]);
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbCableTray::subGetGeomExtents(AcDbExtents& extents) const
{
    nvkBeginExtents(extents);
    return getGeomExtentsBody(extents);
}

Acad::ErrorStatus nvkDbCableTray::subGetStretchPoints(AcGePoint3dArray& points) const
{
    if (m_anschlussAnzahl > 1) {
        points.append(startPoint());
        points.append(endPoint());
    }
    return Acad::eOk;
}

AcDbPolyline* nvkDbCableTray::createOutlinePolyline() const
{
    auto* polyline = new AcDbPolyline();
    unsigned int vertex = 0;
    for (int i = 0; i < kMaxAnschluesse && m_anschluesse[i]; ++i) {
        const AcGePoint3d& position = m_anschluesse[i]->getPosition();
        polyline->addVertexAt(vertex++, AcGePoint2d(position.x, position.y), 0.0, -1.0, -1.0);
    }
    // The vertices are world x and y, so the plane is the world XY plane at port 0's height.
    polyline->setNormal(AcGeVector3d::kZAxis);
    if (m_anschluesse[0]) polyline->setElevation(m_anschluesse[0]->getPosition().z);
    polyline->setClosed(true);
    return polyline;
}

// A transition or an offset piece is no box: its faces slope or bend between the ports (from
// the ports' extension rings, or from the mitre planes of an offset). A cut-out placed on the
// straight part it was before lies off those faces by as much as the slope moves them, so its
// opening would float beside the body. Every cut-out is put back onto the face of its side at
// the place along the run where it was, at the same distance across the face from the face's
// first edge, its axes along and across that face.
void nvkDbCableTray::placeAusschnitteOnFaces()
{
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1 || m_ausschnittAnzahl == 0) return;
    const double z = unitFactor();
    const AcGeVector3d& x0 = port0->getXVec();
    const AcGeVector3d& y0 = port0->getYVec();
    const AcGeVector3d run = -port0->getNormal();
    const AcGePoint3d start = port0->getPosition();
    const nvkDbCableTrayAnschluss* ports[2] = {port0, port1};
    // Half sizes of each port along port 0's X and Y axes: the frame of port 1 may be turned
    // or mirrored against port 0's.
    double halfX[2], halfY[2];
    for (int e = 0; e < 2; ++e) {
        const double w = z * ports[e]->getBreite(), h = z * ports[e]->getHoehe();
        const AcGeVector3d& px = ports[e]->getXVec();
        const AcGeVector3d& py = ports[e]->getYVec();
        halfX[e] = (std::fabs(px.dotProduct(x0)) * w + std::fabs(py.dotProduct(x0)) * h) / 2.0;
        halfY[e] = (std::fabs(px.dotProduct(y0)) * w + std::fabs(py.dotProduct(y0)) * h) / 2.0;
    }
    // The body takes the offsets for its mitre planes from the ports as they lie now (their
    // sign may differ from the stored ones after the classification turned the frames); the
    // faces are found the same way.
    AcGePlane mitre[2];
    bool mitred = false;
    if (isEtage()) {
        CAnschlussGeo& geometry = nvkTrayPortGeometry();
        geometry.setAnschluesse(port0, port1);
        double o1 = 0, o2 = 0, o3 = 0, o4 = 0;
        bool centred = false;
        geometry.getVersatz(0, 1, o1, o2, o3, o4, centred);
        const double stored5 = m_parameterDouble[5], stored6 = m_parameterDouble[6];
        m_parameterDouble[5] = nvkTrayRoundHalfUp(o1 / z);
        m_parameterDouble[6] = nvkTrayRoundHalfUp(o3 / z);
        mitred = offsetMitrePlanes(mitre[0], mitre[1]);
        m_parameterDouble[5] = stored5;
        m_parameterDouble[6] = stored6;
    }
    const double extension = z * m_parameterDouble[17];
    const auto along = [&](const AcGePoint3d& point) { return (point - start).dotProduct(run); };
    // The edge of a face through the port corners with these signs (along port 0's X and Y),
    // at the distance t along the run: straight at each port, sloped in between.
    const auto edgeAt = [&](int sx, int sy, double t, AcGePoint3d& point, AcGeVector3d& direction) {
        AcGePoint3d outer[2], inner[2];
        for (int e = 0; e < 2; ++e) {
            outer[e] = ports[e]->getPosition() + x0 * (sx * halfX[e]) + y0 * (sy * halfY[e]);
            const AcGeVector3d inwards = -ports[e]->getNormal();
            inner[e] = outer[e] + inwards * extension;
            AcGePoint3d hit;
            if (mitred && mitre[e].intersectWith(AcGeLine3d(outer[e], inwards), hit)) inner[e] = hit;
        }
        const double s0 = along(inner[0]), s1 = along(inner[1]);
        if (t <= s0 || !(s1 > s0)) {
            point = outer[0] + run * (t - along(outer[0]));
            direction = run;
        } else if (t >= s1) {
            point = outer[1] + run * (t - along(outer[1]));
            direction = run;
        } else {
            point = inner[0] + (inner[1] - inner[0]) * ((t - s0) / (s1 - s0));
            direction = (inner[1] - inner[0]).normal();
        }
    };
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
        if (!cutOut) continue;
        // Signs of the face's first corner A and of D across from it, as in the side face corners.
        const double a = cutOut->rotation();
        int ax, ay, dx, dy;
        if (near(a, 0.0)) ax = 1, ay = -1, dx = 1, dy = 1;
        else if (near(a, kPi / 2)) ax = 1, ay = 1, dx = -1, dy = 1;
        else if (near(a, kPi)) ax = -1, ay = 1, dx = -1, dy = -1;
        else if (near(a, 3 * kPi / 2)) ax = -1, ay = -1, dx = 1, dy = -1;
        else continue;
        const double t = along(cutOut->getPosition());
        AcGePoint3d first, second;
        AcGeVector3d firstRun, secondRun;
        edgeAt(ax, ay, t, first, firstRun);
        edgeAt(dx, dy, t, second, secondRun);
        const AcGeVector3d across = (second - first).normal();
        if (across.isZeroLength()) continue;
        const double y = (cutOut->getPosition() - first).dotProduct(across);
        cutOut->setPosition(first + across * y);
        // The axes keep their sense, so the opening faces the way it did.
        const AcGeVector3d u = firstRun.dotProduct(cutOut->getXVec()) < 0.0 ? -firstRun : firstRun;
        const AcGeVector3d v = across.dotProduct(cutOut->getYVec()) < 0.0 ? -across : across;
        cutOut->setCoords(u, v);
    }
}
