// Geometry recompute, reference edges, faces and mitre planes of the cable-tray part.
#include "nvkDbCableTray.h"

#include <algorithm>
#include <cmath>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "CAnschlussGeo.h"
#include "Face3d.h"
#include "GeometryConstants.h"
#include "nvkBezug.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCableTrayGeometry.h"
#include "nvkTrayPortGeometry.h"

namespace {

// Returned by bezugPointAt when there is no such port, so a caller must compare with it before
// using the result as a position.
const AcGePoint3d kUnsetPoint(nvkDbCableTray::kUnset, nvkDbCableTray::kUnset, nvkDbCableTray::kUnset);

// The crossing of two lines; false when they do not meet.
bool crossing(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q, const AcGeVector3d& v,
              AcGePoint3d& result)
{
    // bezugOffsetAt ignores the returned flag and presets the output point instead, because the
    // edges of a straight part run parallel and have no crossing.
    return AcGeLine3d(p, u).intersectWith(AcGeLine3d(q, v), result);
}

double kinkDistance(double c, double s, double o)
{
    // A port without size would otherwise divide by zero below.
    if (s == 0.0) return 0.0;
    const double d = std::sqrt((std::fabs(o) - s) * (std::fabs(o) - s) + c * c);
    return s * std::tan(std::atan(std::sqrt(d * d + s * s) / s) / 2.0);
}

}  // namespace

// Halves go towards plus infinity, also below zero: 2.5 gives 3 and -2.5 gives -2, where
// std::round would give -3.
double nvkTrayRoundHalfUp(double value) { return std::floor(value + 0.5); }

double nvkDbCableTray::teeFirstCornerRadius() const
{
    // Other part types get parameter 11 merely scaled; a tee goes through branchCornerRadius, so
    // its radius is also limited by the room beside the run.
    if (m_bauteilTyp != kEtTStueck) return unitFactor() * m_parameterDouble[11];
    return branchCornerRadius(1);
}

// Corners 1 to 4 use parameters 11 to 14. Corners 1 and 4 stand at port 0, 2 and 3 at port 1;
// corners 1 and 2 belong to the branch at port 2, 3 and 4 to the one at port 3. recompute fills
// m_arcCenter in the same order.
double nvkDbCableTray::branchCornerRadius(int corner) const
{
    const double z = unitFactor();
    // Must come before the parameter is read, since the corner number is part of the index.
    if (corner < 1 || corner > 4) return 0.0;
    const double r = z * m_parameterDouble[10 + corner];
    const bool second = corner >= 3;
    const bool atPort0 = corner == 1 || corner == 4;
    if (m_bauteilTyp != kEtKreuzung && (m_bauteilTyp != kEtTStueck || second)) return r;
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* run = getKanalAnschluss(atPort0 ? 0 : 1);
    const nvkDbCableTrayAnschluss* branch = getKanalAnschluss(second ? 3 : 2);
    if (!port0 || !run || !branch) return r;
    // The first branch lies on the side of -x of port 0, a cross's second on the side of +x; the
    // room is measured from the side of the run's end the corner stands at.
    const double side = second ? 1.0 : -1.0;
    // With unit factor 1, a branch port 500 out from the run's axis, a run width of 400 and
    // parameter 17 at 50, the room is 500 - 200 - 50 = 250. A radius of 300 is then cut to 250,
    // one of 200 stays, and negative room gives 0.
    const double beyondSide = side * (branch->getPosition() - run->getPosition()).dotProduct(port0->getXVec()) -
                              z * run->getBreite() / 2.0 - z * m_parameterDouble[17];
    return beyondSide < r ? std::max(beyondSide, 0.0) : r;
}

// A decimal half such as 1.005 lies just below it as a double; the tiny allowance rounds it up
// as written (1.01), far below any hundredth that matters.
double nvkTrayRoundHalfUp2(double value) { return std::floor(value * 100.0 + 0.5 + 1e-9) / 100.0; }

// Derives direction, normal, base points, arc centres and the reference offset from the ports and
// parameters, without moving a port. It has to run after each change to ports, parameters, unit
// factor or reference type, since the other methods here read the stored results.
void nvkDbCableTray::recompute()
{
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    // A part without ports (a damaged or empty record) keeps its derived points unset.
    if (!port0) return;
    // Parameters and port sizes are stored unscaled and need this factor; port positions are
    // already in drawing units and must not get it.
    const double z = unitFactor();
    // Port normals point out of the part, so the negated one leads into it.
    m_richtVec = -port0->getNormal();
    m_normal = port0->getYVec();
    const AcGeVector3d x0 = port0->getXVec();
    const double w0 = port0->getBreite();
    CAnschlussGeo& geometry = nvkTrayPortGeometry();
    if (m_anschlussAnzahl == 2) {
        const nvkDbCableTrayAnschluss* port1 = m_anschluesse[1];
        // Parameter 15 is the bend angle in degrees; zero means a straight part, which has no arc
        // and takes the midpoint between its ports as base point.
        if (m_parameterDouble[15] != 0.0) {
            geometry.setAnschluesse(port0, port1);
            m_basePoint = geometry.intersect(0, 1);
            // The radius is that of the centre line: width 400 and parameter 11 at 100 give 300,
            // which leaves 100 at the inner edge on the -X side.
            m_axisRadius = z * w0 / 2.0 + z * m_parameterDouble[11];
            m_arcStart = port0->getPosition() + eingangVec() * (z * m_parameterDouble[6]);
            m_arcCenter[0] = m_arcStart - x0 * m_axisRadius;
            m_arcEnd = m_arcStart;
            m_arcEnd.rotateBy(m_parameterDouble[15] * kPi / 180.0, m_normal, m_arcCenter[0]);
            m_arcCenter[1] = m_arcCenter[0];
            const double w1 = port1->getBreite();
            // With unequal widths the second arc centre moves away by the difference, along the
            // wider port's own X axis: 400 against 300 shifts it by 100 along -X of port 0.
            if (z * w0 > z * w1) {
                m_arcCenter[1] = m_arcCenter[1] - x0 * (z * w0 - z * w1);
            } else if (z * w0 < z * w1) {
                m_arcCenter[1] = m_arcCenter[1] - port1->getXVec() * (z * w1 - z * w0);
            }
        } else {
            m_basePoint = port0->getPosition() + (port1->getPosition() - port0->getPosition()) * 0.5;
        }
    } else if (m_anschlussAnzahl == 3) {
        const nvkDbCableTrayAnschluss* port1 = m_anschluesse[1];
        const nvkDbCableTrayAnschluss* port2 = m_anschluesse[2];
        geometry.setAnschluesse(port0, port1, port2);
        m_basePoint = geometry.intersect(0, 2);
        const double length = z * m_parameterDouble[0];
        const double a = z * m_parameterDouble[10];
        const double r1 = teeFirstCornerRadius();
        const double r2 = branchCornerRadius(2);
        const double b = z * port2->getBreite();
        const AcGeVector3d n0 = port0->getNormal();
        // The branch takes up the stretch from a to a + b along the run, and each centre lies one
        // radius outside it. With a = 500, r1 = 100 and run width 400, the first centre is 400
        // into the part and 300 to the side.
        m_arcCenter[0] = port0->getPosition() - n0 * (a - r1) - x0 * (z * w0 / 2.0 + r1);
        // Measured back from port 1: length 1000, a = 300, b = 200 and r2 = 100 put the centre 400
        // before that end.
        m_arcCenter[1] = port1->getPosition() + n0 * (length - (a + b + r2)) - x0 * (z * port1->getBreite() / 2.0 + r2);
    } else if (m_anschlussAnzahl == 4) {
        const nvkDbCableTrayAnschluss* port1 = m_anschluesse[1];
        geometry.setAnschluesse(port0, port1, m_anschluesse[2], m_anschluesse[3]);
        // The two branches need not face each other, so each gets its own crossing with the run,
        // and the corners of each branch are measured from its own point.
        m_basePoint = geometry.intersect(0, 2);
        m_basePoint2 = geometry.intersect(0, 3);
        const AcGePoint3d& p0 = port0->getPosition();
        const AcGePoint3d& p1 = port1->getPosition();
        const double d0 = p0.distanceTo(m_basePoint), d1 = p1.distanceTo(m_basePoint);
        const double e0 = p0.distanceTo(m_basePoint2), e1 = p1.distanceTo(m_basePoint2);
        const double b2 = z * m_anschluesse[2]->getBreite() / 2.0;
        const double b3 = z * m_anschluesse[3]->getBreite() / 2.0;
        const double r1 = branchCornerRadius(1), r2 = branchCornerRadius(2);
        const double r3 = branchCornerRadius(3), r4 = branchCornerRadius(4);
        const double half0 = z * w0 / 2.0, half1 = z * port1->getBreite() / 2.0;
        const AcGeVector3d n0 = port0->getNormal();
        // With d0 = 500, a half branch width of 150, r1 = 100 and run width 400, the centre lies
        // 250 into the part and 300 to the side. Corners 3 and 4 use +X because the second branch
        // leaves on that side.
        m_arcCenter[0] = p0 - n0 * (d0 - b2 - r1) - x0 * (half0 + r1);
        m_arcCenter[1] = p1 + n0 * (d1 - b2 - r2) - x0 * (half1 + r2);
        m_arcCenter[2] = p1 + n0 * (e1 - b3 - r3) + x0 * (half1 + r3);
        m_arcCenter[3] = p0 - n0 * (e0 - b3 - r4) + x0 * (half0 + r4);
    }
    const double halfWidth = z * w0 / 2.0;
    const double halfHeight = z * port0->getHoehe() / 2.0;
    const AcGeVector3d& n = m_normal;
    // The types form a three by three grid: 0 to 2 lie on the -X edge, 3 to 5 in the middle, 6 to
    // 8 on the +X edge, and each group runs from +normal to -normal. Width 400, height 60 and type
    // 6 give 200 along X and 30 along the normal. Type 4 is the centre, with no offset.
    switch (getBezugType()) {
    case 0: m_bezugOffset = n * halfHeight - x0 * halfWidth; break;
    case 1: m_bezugOffset = -x0 * halfWidth; break;
    case 2: m_bezugOffset = -x0 * halfWidth - n * halfHeight; break;
    case 3: m_bezugOffset = n * halfHeight; break;
    case 5: m_bezugOffset = -n * halfHeight; break;
    case 6: m_bezugOffset = n * halfHeight + x0 * halfWidth; break;
    case 7: m_bezugOffset = x0 * halfWidth; break;
    case 8: m_bezugOffset = x0 * halfWidth - n * halfHeight; break;
    default: m_bezugOffset = AcGeVector3d::kIdentity; break;
    }
}

double nvkDbCableTray::length() const
{
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return 0.0;
    AcGePoint3d hit;
    // Measured along port 0's axis up to port 1's plane, so a sideways offset does not count: 400
    // ahead and 300 aside gives 400, not 500. The direct distance is used only when the axis
    // misses that plane.
    const AcGeLine3d line(port0->getPosition(), -port0->getNormal());
    if (port1->getPlane().intersectWith(line, hit)) return port0->getPosition().distanceTo(hit);
    return port0->getPosition().distanceTo(port1->getPosition());
}

int nvkDbCableTray::setBezugTypeAt(int index, int type)
{
    markChanged();
    // The part stores one type, as seen from port 0. Port 1 looks the other way, so a type given
    // there is mirrored first.
    if (index == 0) setBezugType(type);
    else if (index == 1) setBezugType(nvkBezug::spiegelbild(type, true));
    recompute();
    return 1;
}

AcGeVector3d nvkDbCableTray::bezugOffsetAt(int index) const
{
    // Both ends share the stored offset. Index -1 asks for the offset at the kink of a bend, which
    // is worked out below from the edge lines; other indexes give zero.
    if (index == 0 || index == 1) return m_bezugOffset;
    if (index != -1) return AcGeVector3d::kIdentity;
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return AcGeVector3d::kIdentity;
    // Widths and height enter without the unit factor here (drawings are in millimetres).
    const double w0 = port0->getBreite() / 2.0, w1 = port1->getBreite() / 2.0;
    const AcGePoint3d& p0 = port0->getPosition();
    const AcGePoint3d& p1 = port1->getPosition();
    const AcGeVector3d& x0 = port0->getXVec();
    const AcGeVector3d& x1 = port1->getXVec();
    // The base point is the preset for edges that do not cross, which makes the sideways part of
    // the offset zero.
    AcGePoint3d k1 = m_basePoint, k2 = m_basePoint;
    // Both normals point outwards, so left and right swap between the ends: the edge on -X of port
    // 0 continues as the edge on +X of port 1.
    crossing(p0 - x0 * w0, port0->getNormal(), p1 + x1 * w1, port1->getNormal(), k1);
    crossing(p0 + x0 * w0, port0->getNormal(), p1 - x1 * w1, port1->getNormal(), k2);
    const AcGeVector3d h = m_normal * (port0->getHoehe() / 2.0);
    const AcGePoint3d& b = m_basePoint;
    switch (getBezugType()) {
    case 0: return (k1 - b) + h;
    case 1: return k1 - b;
    case 2: return (k1 - b) - h;
    case 3: return h;
    case 5: return -h;
    case 6: return (k2 - b) + h;
    case 7: return k2 - b;
    case 8: return (k2 - b) - h;
    default: return AcGeVector3d::kIdentity;
    }
}

AcGePoint3d nvkDbCableTray::bezugPointAt(int index) const
{
    if ((index == 0 || index == 1) && getKanalAnschluss(index)) return portPosition(index) + m_bezugOffset;
    return kUnsetPoint;
}

AcGePoint3d nvkDbCableTray::bezugPointAtMid() const
{
    // In a change of direction the edges meet away from the axis crossing, so the end offset would
    // miss the edge; index -1 gives the offset at the kink.
    if (m_bauteilGruppe == kEgRichtungsaenderung) return m_basePoint + bezugOffsetAt(-1);
    if (m_bauteilGruppe == kEgStutzen) return portPosition(0);
    return m_basePoint + m_bezugOffset;
}

// Corners run round the face: port 0, port 1, then the opposite edge at port 1 and at port 0. Only
// 0, pi/2, pi and 3pi/2 are accepted, within 1e-10, so 2pi is refused. On false the array is left
// untouched.
bool nvkDbCableTray::sideFaceCorners(double angle, AcGePoint3d corners[4]) const
{
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return false;
    const double z = unitFactor();
    const double w = z * port0->getBreite();
    const double h = z * port0->getHoehe();
    // Port 0's axes and sizes serve both ends, so the face is a parallelogram whatever the size of
    // port 1.
    const AcGeVector3d& x = port0->getXVec();
    const AcGeVector3d& y = port0->getYVec();
    const AcGePoint3d& p0 = port0->getPosition();
    const AcGePoint3d& p1 = port1->getPosition();
    const auto near = [angle](double value) { return std::fabs(angle - value) <= 1e-10; };
    if (near(0.0)) {
        corners[0] = p0 + x * (w / 2) - y * (h / 2);
        corners[1] = p1 + x * (w / 2) - y * (h / 2);
        corners[2] = corners[1] + y * h;
        corners[3] = corners[0] + y * h;
    } else if (near(kPi / 2)) {
        corners[0] = p0 + x * (w / 2) + y * (h / 2);
        corners[1] = p1 + x * (w / 2) + y * (h / 2);
        corners[2] = corners[1] - x * w;
        corners[3] = corners[0] - x * w;
    } else if (near(kPi)) {
        corners[0] = p0 - x * (w / 2) + y * (h / 2);
        corners[1] = p1 - x * (w / 2) + y * (h / 2);
        corners[2] = corners[1] - y * h;
        corners[3] = corners[0] - y * h;
    } else if (near(3 * kPi / 2)) {
        corners[0] = p0 - x * (w / 2) - y * (h / 2);
        corners[1] = p1 - x * (w / 2) - y * (h / 2);
        corners[2] = corners[1] + x * w;
        corners[3] = corners[0] + x * w;
    } else {
        return false;
    }
    return true;
}

Acad::ErrorStatus nvkDbCableTray::getFace(const double& angle, const double&, Face3d& face) const
{
    // Preset because sideFaceCorners writes nothing when it fails.
    AcGePoint3d corners[4] = {AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                              AcGePoint3d::kOrigin};
    sideFaceCorners(angle, corners);
    face.set(corners[1], corners[0], corners[3], corners[2], Face3d::unsetPoint(), Face3d::unsetPoint());
    return Acad::eOk;
}

bool nvkDbCableTray::offsetMitrePlanes(AcGePlane& first, AcGePlane& second) const
{
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const nvkDbCableTrayAnschluss* port1 = getKanalAnschluss(1);
    if (!port0 || !port1) return false;
    const double p5 = m_parameterDouble[5], p6 = m_parameterDouble[6];
    // With both offsets zero there is no mitre. If both are set, parameter 5 (sideways) wins and
    // parameter 6 (in height) is not used.
    if (p5 == 0.0 && p6 == 0.0) return false;
    const double z = unitFactor();
    // Stays unscaled because kinkDistance works in unscaled sizes and its result is scaled
    // afterwards; a is used directly and so is scaled here.
    const double c = m_parameterDouble[0] - 2.0 * m_parameterDouble[17];
    const double a = z * m_parameterDouble[17];
    const nvkDbCableTrayAnschluss* ports[2] = {port0, port1};
    AcGePlane planes[2];
    for (int end = 0; end < 2; ++end) {
        const nvkDbCableTrayAnschluss& port = *ports[end];
        const bool round = port.istRund();
        const double w = z * (round ? port.getDurchmesser() : port.getBreite());
        const double h = z * (round ? port.getDurchmesser() : port.getHoehe());
        const AcGeVector3d m = -port.getNormal();
        const AcGeVector3d& x = port.getXVec();
        const AcGeVector3d& y = port.getYVec();
        const AcGePoint3d& p = port.getPosition();
        // Lower left, lower right, upper right, upper left.
        AcGePoint3d corner[4] = {p - x * (w / 2) - y * (h / 2), p + x * (w / 2) - y * (h / 2),
                                 p + x * (w / 2) + y * (h / 2), p - x * (w / 2) + y * (h / 2)};
        double shift[4];
        if (p5 != 0.0) {
            const double d = z * kinkDistance(c, port.getBreite(), p5);
            const bool positive = p5 > 0.0;
            // The same rule fits both ends, because their X axes are opposed and the sides swap by
            // themselves.
            shift[0] = shift[3] = positive ? a : d;
            shift[1] = shift[2] = positive ? d : a;
        } else {
            const double d = z * kinkDistance(c, port.getHoehe(), p6);
            bool lowerByA = p6 > 0.0;
            // Y is not reversed between the ends as X is, so the lower and upper shifts must be
            // exchanged at port 1.
            if (end == 1) lowerByA = !lowerByA;
            shift[0] = shift[1] = lowerByA ? a : d;
            shift[2] = shift[3] = lowerByA ? d : a;
        }
        for (int k = 0; k < 4; ++k) corner[k] = corner[k] + m * shift[k];
        // Three corners suffice: the shifts are equal in pairs along one edge direction, so the
        // fourth corner lies in the same plane.
        planes[end] = AcGePlane(corner[0], corner[1] - corner[0], corner[2] - corner[0]);
    }
    first = planes[0];
    second = planes[1];
    return true;
}

void checkEFRichtungsAenderung(const double& width1, const double& width2, const double& angle,
                               const double& radius, const double&, double& extension1, double& extension2,
                               double& leg2, double& leg1)
{
    // Rounding to hundredths of a degree makes the exact comparison with zero work: an angle of
    // 89.997 counts as a right angle and never reaches the formulas with sin and tan.
    const double beta = nvkTrayRoundHalfUp2(90.0 - angle) * kPi / 180.0;
    // Tangent length of the bend, in whole units: radius 100 gives 100 at 90 degrees and 41 at 45
    // degrees.
    const double t = nvkTrayRoundHalfUp(std::tan(angle * kPi / 180.0 / 2.0) * radius);
    if (beta == 0.0) {
        leg2 = width2 / 2.0 + t;
        leg1 = width1 / 2.0 + t;
        extension1 = extension2 = 0.0;
        return;
    }
    // Only the narrower side can get an extension. Widths 400 and 200 at 45 degrees give m = 117,
    // so extension2 is 117, leg2 58.5 and leg1 about 182.8, before t is added.
    if (width1 > width2) {
        double m = nvkTrayRoundHalfUp((width1 - width2 / std::sin(beta)) * std::tan(beta));
        leg2 = m / 2.0;
        const double l2 = width1 * width1 + m * m;
        // Must be taken before m is set to zero below, as leg1 needs the full length.
        if (m < 0) {
            leg2 = -m / 2.0;
            m = 0.0;
        }
        extension2 = m;
        extension1 = 0.0;
        leg1 = std::sqrt(l2 - width2 * width2) / 2.0;
    } else {
        // Equal widths come here too: 300 and 300 at 45 degrees give m = -124, so there is no
        // extension and both legs become 62.
        double m = nvkTrayRoundHalfUp((width2 - width1 / std::sin(beta)) * std::tan(beta));
        leg1 = m / 2.0;
        const double l2 = width2 * width2 + m * m;
        if (m < 0) {
            leg1 = -m / 2.0;
            m = 0.0;
        }
        extension1 = m;
        extension2 = 0.0;
        leg2 = std::sqrt(l2 - width1 * width1) / 2.0;
    }
    leg2 += t;
    leg1 += t;
}
