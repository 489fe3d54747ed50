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
