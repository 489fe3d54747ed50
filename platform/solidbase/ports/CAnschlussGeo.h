// Geometry of up to four ports taken together: crossings of their axes, the offsets of their
// cross-section edges against each other, the angle between them, alignment at a reference
// edge, and the outline, grip and box points of one port. A module keeps one object and binds
// it to the ports of the moment with setAnschluesse.
//
// Choices where callers leave behaviour open:
// - A port's axis is the line through its position along its normal. Axes that cross answer
//   the crossing; skew axes the midpoint of their closest points; parallel axes the midpoint
//   of the two positions.
// - Sizes: a port's width and height are millimetres; they become drawing lengths through the
//   unit factor of the part that owns the port (1 when it has none). A round port counts its
//   diameter as width and height.
// - Edge offsets (getVersatz) are measured in port i's frame: with dx, dy the position of port j
//   against port i along i's X and Y axes, o1 = dx + (Wi - Wj)/2 (the -X edge, towards the
//   centre), o2 = (Wi - Wj)/2 - dx (the +X edge), o3 = dy + (Hi - Hj)/2 (the -Y edge),
//   o4 = (Hi - Hj)/2 - dy (the +Y edge); centred when |dx| and |dy| are within 1e-6.
// - getOffsetVec(i, j, dx, dy) is the vector that places port j so that getVersatz answers
//   o1 = dx and o3 = dy (millimetres in, drawing units out).
// - Corner order of a rectangular outline: lower left, lower right, upper right, upper left
//   (X to the right, Y up); reversed outlines (a port seen from the other end of its part)
//   take -X in place of X so that corner k lies on the same side of the part at both ends.
// - Box points (getAlignmentPoints) follow the reference-edge types 0..8: column (type / 3)
//   left, middle, right along X, row (type % 3) top, middle, bottom along Y; the offset
//   widens the box on every side.
#pragma once

#include "AcArray.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class NvkAnschluss;

using AcGePoint3dArray = AcArray<AcGePoint3d>;

class CAnschlussGeo {
public:
    static constexpr int kMaxPorts = 4;

    void setAnschluesse(const NvkAnschluss* port0, const NvkAnschluss* port1 = nullptr,
                        const NvkAnschluss* port2 = nullptr, const NvkAnschluss* port3 = nullptr);
    const NvkAnschluss* anschluss(int index) const;

    // The crossing of the axes of ports i and j (see the header note); false when one is unbound.
    bool intersect(int i, int j, AcGePoint3d& crossing) const;
    AcGePoint3d intersect(int i, int j) const;
    // Edge offsets of port j against port i in drawing units (see the header note).
    bool getVersatz(int i, int j, double& o1, double& o2, double& o3, double& o4, bool& centred) const;
    // The angle between the direction into the part at port i and out of it at port j (0 for
    // a straight run), radians.
    double getWinkel(int i, int j) const;
    AcGeVector3d getOffsetVec(int i, int j, double dx, double dy) const;
    // Offset that puts port j's reference point of the type on the axis through port i's
    // reference point of the same type (drawing units, in port i's frame).
    AcGeVector3d xyOffset(int i, int j, int type) const;
    // X and Y axes of the two ports of a change of direction from start point A over corner K
    // to end point B, both with the up vector as Y: port 0 faces towards A, port 1 towards B.
    static void getAlignmentCoords(const AcGePoint3d& start, const AcGePoint3d& corner, const AcGePoint3d& end,
                                   const AcGeVector3d& up, AcGeVector3d& x0, AcGeVector3d& y0, AcGeVector3d& x1,
                                   AcGeVector3d& y1);

    // Point lists of one bound port; each empties the list first and answers the count.
    int getGripPoints(int index, AcGePoint3dArray& points, bool reversed) const;
    int getAlignmentPoints(int index, double offset, AcGePoint3dArray& points, bool reversed) const;
    // The outline: four corners of a rectangular port, count points around a round one.
    int getAnschlussPoints(int index, double offset, int count, AcGePoint3dArray& points, bool reversed) const;
    int getRectPoints(int index, AcGePoint3dArray& points) const;

    // Width and height of a port in drawing units.
    static double widthOf(const NvkAnschluss& port);
    static double heightOf(const NvkAnschluss& port);
    static double unitFactorOf(const NvkAnschluss& port);

private:
    const NvkAnschluss* m_ports[kMaxPorts] = {nullptr, nullptr, nullptr, nullptr};
};
