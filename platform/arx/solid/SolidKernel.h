// The solid modelling kernel behind AcDb3dSolid and AcDbRegion. This header is all the rest
// of the runtime sees of it: shapes are opaque, immutable and cheap to copy (copies share
// the body), and every operation answers a status instead of throwing. The implementation
// (SolidKernelOcct.cpp) is the only file that includes the kernel library's headers.
//
// Choices made here:
// - Profiles are given as loops of edges whose consecutive edges meet at exactly the same
//   point (the caller snaps the junctions); arcs are given by three points so that they pass
//   exactly through the junctions.
// - Every solid the kernel builds is checked for validity and turned outward (positive
//   volume); an invalid result is a failure, not a damaged body.
// - Triangulation is cached in the shape per deflection; the cache is not part of the body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "Acad.h"

namespace solidkernel {

class ShapeData;

// A body (solid) or a planar face (region); empty when default-constructed.
class Shape {
public:
    Shape() = default;
    explicit Shape(std::shared_ptr<const ShapeData> data) : m_data(std::move(data)) {}
    bool isNull() const { return m_data == nullptr; }
    const ShapeData* data() const { return m_data.get(); }

private:
    std::shared_ptr<const ShapeData> m_data;
};

// One edge of a profile.
struct ProfileEdge {
    enum class Kind { Line, Arc, Circle, Spline };
    Kind kind = Kind::Line;
    AcGePoint3d start;   // line, arc, spline (first pole)
    AcGePoint3d mid;     // arc: a point between start and end
    AcGePoint3d end;     // line, arc, spline (last pole)
    AcGePoint3d centre;  // circle
    AcGeVector3d normal{0.0, 0.0, 1.0};  // circle
    double radius = 0.0;                 // circle
    std::vector<AcGePoint3d> poles;      // spline control points (clamped, or periodic)
    int degree = 3;                      // spline
    bool periodic = false;               // spline closed on itself
};
using ProfileLoop = std::vector<ProfileEdge>;

// --- Primitives (centred at the origin, axes along the world axes) ---
Acad::ErrorStatus makeBox(double xLength, double yLength, double zLength, Shape& out);
// Axis along Z from -height/2 to +height/2; elliptical when the x and y radii differ; top
// radius 0 makes a cone.
Acad::ErrorStatus makeFrustum(double height, double xRadius, double yRadius, double topXRadius, Shape& out);
Acad::ErrorStatus makeSphere(double radius, Shape& out);
// About the Z axis; the major radius must exceed the minor one.
Acad::ErrorStatus makeTorus(double majorRadius, double minorRadius, Shape& out);

// --- Profiles ---
// A planar face bounded by the loop. The face's normal is turned to agree with
// preferredNormal when that is not zero.
Acad::ErrorStatus makePlanarFace(const ProfileLoop& loop, const AcGeVector3d& preferredNormal, Shape& out);
// Origin (a point of the face), unit normal, area and perimeter of a planar face.
Acad::ErrorStatus faceProperties(const Shape& face, AcGePoint3d& origin, AcGeVector3d& normal, double& area,
                                 double& perimeter);
// The face of a region shape turned over (normal reversed).
Acad::ErrorStatus reverseFace(const Shape& face, Shape& out);

// --- Sweeps (profile: a planar face) ---
// Straight extrusion along a vector; a non-zero draft angle narrows (positive) or widens the
// profile towards the far end.
Acad::ErrorStatus extrude(const Shape& profileFace, const AcGeVector3d& direction, double draftAngle, Shape& out);
// Extrusion along a path: the profile moves along the path keeping its angle to it.
Acad::ErrorStatus extrudeAlongPath(const Shape& profileFace, const ProfileLoop& path, Shape& out);
// Revolution about an axis by an angle (radians); the profile must not cross the axis.
Acad::ErrorStatus revolve(const Shape& profileFace, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDirection,
                          double angle, Shape& out);
// A solid through the sections in order (closed loops); along the path when one is given.
Acad::ErrorStatus loft(const std::vector<ProfileLoop>& sections, const ProfileLoop* path, bool ruled, Shape& out);

// --- Booleans, transforms, properties ---
enum class BooleanKind { Unite, Intersect, Subtract };
// An empty result (nothing in common) is eOk with a null shape.
Acad::ErrorStatus booleanOperation(BooleanKind kind, const Shape& a, const Shape& b, Shape& out);
// Any non-singular affine transform (shears and non-uniform scaling included).
Acad::ErrorStatus transform(const Shape& shape, const AcGeMatrix3d& matrix, Shape& out);

struct MassProperties {
    double volume = 0.0;
    AcGePoint3d centroid;
    double momentsOfInertia[3] = {0.0, 0.0, 0.0};   // about the world axes
    double productsOfInertia[3] = {0.0, 0.0, 0.0};  // Ixy, Iyz, Izx
    double principalMoments[3] = {0.0, 0.0, 0.0};
    AcGeVector3d principalAxes[3];
    double radiiOfGyration[3] = {0.0, 0.0, 0.0};
};
Acad::ErrorStatus massProperties(const Shape& solid, MassProperties& out);
Acad::ErrorStatus surfaceArea(const Shape& shape, double& area);
Acad::ErrorStatus boundingBox(const Shape& shape, AcGePoint3d& minPoint, AcGePoint3d& maxPoint);

// --- Drawing ---
// Triangles of every face; an edge of a triangle is visible when it lies on an edge of the
// body other than a seam of a closed surface.
struct Triangulation {
    std::vector<AcGePoint3d> vertices;
    std::vector<std::int32_t> triangles;  // three vertex indices per triangle
    std::vector<std::uint8_t> edgeVisible;  // per triangle corner: the edge from it to the next
};
Acad::ErrorStatus triangulate(const Shape& shape, double deflection, Triangulation& out);
// Boundary edges of the body as point runs (chords within the deflection).
Acad::ErrorStatus edgePolylines(const Shape& shape, double deflection, std::vector<std::vector<AcGePoint3d>>& out);
// Isolines of the curved faces: `count` in each parameter direction, clipped to the faces.
Acad::ErrorStatus isolinePolylines(const Shape& shape, int count, double deflection,
                                   std::vector<std::vector<AcGePoint3d>>& out);

// --- Storage ---
// The body as bytes (the kernel's own portable format) and back. Reading checks the bytes
// and answers eDwgCorrupt for anything it cannot turn into a valid shape.
Acad::ErrorStatus toBytes(const Shape& shape, std::string& out);
Acad::ErrorStatus fromBytes(const std::string& bytes, Shape& out);
// The same for bytes from outside (a drawing file): the kernel's reader is not made for
// hostile text (it can loop or crash on it), so the bytes are first read and checked in a
// child process under a time limit; only bytes that passed there are read here.
Acad::ErrorStatus fromUntrustedBytes(const std::string& bytes, Shape& out);
// Seconds a trial read may take; 0 restores the default (20 s plus 5 s per MiB). Tests
// shorten it.
void setTrialReadLimit(unsigned int seconds);

// Number of solids (or faces, for regions) in the shape.
int solidCount(const Shape& shape);
int faceCount(const Shape& shape);

}  // namespace solidkernel
