/*
 * Computes crossings, offsets, angles and point lists from the ports last bound with
 * setAnschluesse. Each query fetches its ports through anschluss(), which answers null for an
 * unbound slot or an index out of range, and the query then returns a neutral result such as
 * false, zero or an empty list. Sizes pass through widthOf and heightOf, so they are in drawing
 * units before they meet positions. The object stores plain pointers and does not own the ports:
 * they must stay alive and in place until others are bound.
 */
#include "CAnschlussGeo.h"

#include <cmath>

#include "AcGeLine3d.h"
#include "NvkAnschluss.h"
#include "nvkDbBaseObject.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

AcGePoint3d axisCrossing(const NvkAnschluss& a, const NvkAnschluss& b)
{
    const AcGePoint3d& p = a.getPosition();
    const AcGePoint3d& q = b.getPosition();
    const AcGeVector3d u = a.getNormal();
    const AcGeVector3d v = b.getNormal();
    const AcGeVector3d w = p - q;
    const double uu = u.dotProduct(u), uv = u.dotProduct(v), vv = v.dotProduct(v);
    const double uw = u.dotProduct(w), vw = v.dotProduct(w);
    // For unit normals this is the squared sine of the angle between the axes, so 1e-12 treats
    // axes within about 1e-6 radians as parallel and avoids dividing by nearly zero.
    const double denominator = uu * vv - uv * uv;
    if (std::fabs(denominator) <= 1e-12) return p + (q - p) * 0.5;
    // s and t are the distances along the two normals to the closest points. With p = (0,0,0), u =
    // (1,0,0), q = (5,5,0) and v = (0,1,0), uw and vw are both -5, the denominator is 1, s = 5 and
    // t = -5; both points are (5,0,0), the crossing.
    const double s = (uv * vw - vv * uw) / denominator;
    const double t = (uu * vw - uv * uw) / denominator;
    const AcGePoint3d onA = p + u * s;
    const AcGePoint3d onB = q + v * t;
    return onA + (onB - onA) * 0.5;
}

}  // namespace

void CAnschlussGeo::setAnschluesse(const NvkAnschluss* port0, const NvkAnschluss* port1, const NvkAnschluss* port2,
                                   const NvkAnschluss* port3)
{
    // All four slots are overwritten, so ports left out of the call are unbound and none remains
    // from an earlier binding.
    m_ports[0] = port0;
    m_ports[1] = port1;
    m_ports[2] = port2;
    m_ports[3] = port3;
}

const NvkAnschluss* CAnschlussGeo::anschluss(int index) const
{
    return index >= 0 && index < kMaxPorts ? m_ports[index] : nullptr;
}

double CAnschlussGeo::unitFactorOf(const NvkAnschluss& port)
{
    const nvkDbBaseObject* part = nvkDbBaseObject::cast(port.getParent());
    return part ? part->objZeinh() : 1.0;
}

double CAnschlussGeo::widthOf(const NvkAnschluss& port)
{
    const double size = port.istRund() ? port.getDurchmesser() : port.data().getBreite();
    return size * unitFactorOf(port);
}

double CAnschlussGeo::heightOf(const NvkAnschluss& port)
{
    const double size = port.istRund() ? port.getDurchmesser() : port.data().getHoehe();
    return size * unitFactorOf(port);
}

bool CAnschlussGeo::intersect(int i, int j, AcGePoint3d& crossing) const
{
    const NvkAnschluss* a = anschluss(i);
    const NvkAnschluss* b = anschluss(j);
    if (!a || !b) return false;
    crossing = axisCrossing(*a, *b);
    return true;
}

AcGePoint3d CAnschlussGeo::intersect(int i, int j) const
{
    AcGePoint3d crossing;
    if (!intersect(i, j, crossing)) {
        const NvkAnschluss* a = anschluss(i);
        // Without a crossing the answer is port i's position, or the origin when port i itself is
        // unbound. Callers that must tell this from a real crossing need the overload that returns
        // bool.
        return a ? a->getPosition() : AcGePoint3d::kOrigin;
    }
    return crossing;
}

bool CAnschlussGeo::getVersatz(int i, int j, double& o1, double& o2, double& o3, double& o4, bool& centred) const
{
    const NvkAnschluss* a = anschluss(i);
    const NvkAnschluss* b = anschluss(j);
    if (!a || !b) return false;
    const AcGeVector3d d = b->getPosition() - a->getPosition();
    const double dx = d.dotProduct(a->getXVec());
    const double dy = d.dotProduct(a->getYVec());
    const double halfWidthDifference = (widthOf(*a) - widthOf(*b)) / 2.0;
    const double halfHeightDifference = (heightOf(*a) - heightOf(*b)) / 2.0;
    // Example: widths 200 and 100 with dx = 20 give a half difference of 50, so o1 = 70 and o2 =
    // 30. The two add up to the width difference whatever dx is. The distance along port i's
    // normal does not enter.
    o1 = dx + halfWidthDifference;
    o2 = halfWidthDifference - dx;
    o3 = dy + halfHeightDifference;
    o4 = halfHeightDifference - dy;
    centred = std::fabs(dx) <= 1e-6 && std::fabs(dy) <= 1e-6;
    return true;
}

double CAnschlussGeo::getWinkel(int i, int j) const
{
    const NvkAnschluss* a = anschluss(i);
    const NvkAnschluss* b = anschluss(j);
    if (!a || !b) return 0.0;
    // Port normals point out of the part, so port i's is reversed to give the direction of entry.
    // Normals (-1,0,0) and (1,0,0) give 0, a right-angled bend gives pi/2; the angle carries no
    // sign.
    return (-a->getNormal()).angleTo(b->getNormal());
}

AcGeVector3d CAnschlussGeo::getOffsetVec(int i, int j, double dx, double dy) const
{
    const NvkAnschluss* a = anschluss(i);
    const NvkAnschluss* b = anschluss(j);
    if (!a || !b) return AcGeVector3d::kIdentity;
    const double z = unitFactorOf(*a);
    // Solves getVersatz for the position. Widths 200 and 100 with dx = 0 give -50: port j's left
    // edge then lies at -50 - 50 = -100, flush with port i's.
    const double sideways = dx * z - (widthOf(*a) - widthOf(*b)) / 2.0;
    const double upwards = dy * z - (heightOf(*a) - heightOf(*b)) / 2.0;
    return a->getXVec() * sideways + a->getYVec() * upwards;
}

AcGeVector3d CAnschlussGeo::xyOffset(int i, int j, int type) const
{
    const NvkAnschluss* a = anschluss(i);
    const NvkAnschluss* b = anschluss(j);
    // Type 4 is the centre, where no shift is needed; numbers outside 0..8 are treated the same
    // way.
    if (!a || !b || type < 0 || type > 8 || type == 4) return AcGeVector3d::kIdentity;
    const int column = type / 3;
    const int row = type % 3;
    // Type 0, left and top, gives sx = -1 and sy = 1; with widths 200 and 100 and equal heights
    // the shift is 50 against X.
    const double sx = column == 0 ? -1.0 : (column == 2 ? 1.0 : 0.0);
    const double sy = row == 0 ? 1.0 : (row == 2 ? -1.0 : 0.0);
    const double widthDifference = (widthOf(*a) - widthOf(*b)) / 2.0;
    const double heightDifference = (heightOf(*a) - heightOf(*b)) / 2.0;
    return a->getXVec() * (sx * widthDifference) + a->getYVec() * (sy * heightDifference);
}

void CAnschlussGeo::getAlignmentCoords(const AcGePoint3d& start, const AcGePoint3d& corner, const AcGePoint3d& end,
                                       const AcGeVector3d& up, AcGeVector3d& x0, AcGeVector3d& y0,
                                       AcGeVector3d& x1, AcGeVector3d& y1)
{
    // Both legs point away from the corner. X x Y meets a leg exactly only if up is perpendicular
    // to it, and an up vector parallel to a leg leaves no usable X there.
    const AcGeVector3d a = (start - corner).normal();
    const AcGeVector3d b = (end - corner).normal();
    const AcGeVector3d y = up.normal();
    // normal = X x Y points out of the part, so X = Y x normal.
    x0 = y.crossProduct(a).normal();
    x1 = y.crossProduct(b).normal();
    y0 = y;
    y1 = y;
}

int CAnschlussGeo::getRectPoints(int index, AcGePoint3dArray& points) const
{
    points.removeAll();
    const NvkAnschluss* port = anschluss(index);
    if (!port) return 0;
    // A round port is not treated apart here: its diameter serves as width and height, giving the
    // enclosing square.
    const double w = widthOf(*port) / 2.0;
    const double h = heightOf(*port) / 2.0;
    const AcGePoint3d& p = port->getPosition();
    const AcGeVector3d& x = port->getXVec();
    const AcGeVector3d& y = port->getYVec();
    points.append(p - x * w - y * h).append(p + x * w - y * h).append(p + x * w + y * h).append(p - x * w + y * h);
    return points.length();
}

int CAnschlussGeo::getAnschlussPoints(int index, double offset, int count, AcGePoint3dArray& points,
                                      bool reversed) const
{
    points.removeAll();
    const NvkAnschluss* port = anschluss(index);
    if (!port) return 0;
    const AcGePoint3d& p = port->getPosition();
    const AcGeVector3d x = reversed ? -port->getXVec() : port->getXVec();
    const AcGeVector3d& y = port->getYVec();
    if (port->istRund()) {
        // A count below 3 encloses no area and is replaced by 16. Points start on the X axis and
        // turn towards Y; a rectangular port ignores the count.
        const int n = count > 2 ? count : 16;
        const double r = widthOf(*port) / 2.0 + offset;
        for (int k = 0; k < n; ++k) {
            const double angle = 2.0 * kPi * k / n;
            points.append(p + x * (r * std::cos(angle)) + y * (r * std::sin(angle)));
        }
        return points.length();
    }
    const double w = widthOf(*port) / 2.0 + offset;
    const double h = heightOf(*port) / 2.0 + offset;
    points.append(p - x * w - y * h).append(p + x * w - y * h).append(p + x * w + y * h).append(p - x * w + y * h);
    return points.length();
}

int CAnschlussGeo::getGripPoints(int index, AcGePoint3dArray& points, bool reversed) const
{
    // Four suits both shapes: a round port gets its quadrant points, a rectangular one its
    // corners.
    return getAnschlussPoints(index, 0.0, 4, points, reversed);
}

int CAnschlussGeo::getAlignmentPoints(int index, double offset, AcGePoint3dArray& points, bool reversed) const
{
    points.removeAll();
    const NvkAnschluss* port = anschluss(index);
    if (!port) return 0;
    const AcGePoint3d& p = port->getPosition();
    const AcGeVector3d x = reversed ? -port->getXVec() : port->getXVec();
    const AcGeVector3d& y = port->getYVec();
    const double w = widthOf(*port) / 2.0 + offset;
    const double h = heightOf(*port) / 2.0 + offset;
    for (int type = 0; type < 9; ++type) {
        // The same split as in xyOffset, so the list index equals the reference type: type 5 has
        // column 1 and row 2 and lies in the middle of the bottom edge.
        const double sx = type / 3 == 0 ? -1.0 : (type / 3 == 2 ? 1.0 : 0.0);
        const double sy = type % 3 == 0 ? 1.0 : (type % 3 == 2 ? -1.0 : 0.0);
        points.append(p + x * (sx * w) + y * (sy * h));
    }
    return points.length();
}
