// The solid kernel on Open CASCADE. Every entry point catches the library's exceptions and
// answers a status; results are checked for validity before they are handed out.
#include "SolidKernel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

namespace solidkernel {

// What a Shape points to: the library's own handle to the body, plus one cached mesh. Shape hands
// it out as const, so the body stays fixed once wrapped, while the mutable members let triangulate
// store its result through that const pointer.
class ShapeData {
public:
    explicit ShapeData(TopoDS_Shape s) : shape(std::move(s)) {}
    TopoDS_Shape shape;
    // Triangulation made for the last deflection asked (the body is not changed by it).
    mutable double meshedDeflection = -1.0;
    // Belongs to meshedDeflection and must be replaced together with it. The starting value of -1
    // matches no request, because triangulate refuses deflections that aren't above zero.
    mutable Triangulation mesh;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

gp_Pnt toPnt(const AcGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Vec toVec(const AcGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }
AcGePoint3d toPoint(const gp_Pnt& p) { return AcGePoint3d(p.X(), p.Y(), p.Z()); }
AcGeVector3d toVector(const gp_Vec& v) { return AcGeVector3d(v.X(), v.Y(), v.Z()); }

// The three overloads let entry points refuse NaN and infinity in scalars, points and vectors
// before the values reach the library.
bool finite(double v) { return std::isfinite(v); }
bool finite(const AcGePoint3d& p) { return finite(p.x) && finite(p.y) && finite(p.z); }
bool finite(const AcGeVector3d& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

// Each result gets a fresh ShapeData, so it starts with no cached mesh even when it shares
// geometry with another shape.
Shape wrap(const TopoDS_Shape& shape) { return Shape(std::make_shared<const ShapeData>(shape)); }

// The pointer is borrowed from the Shape and is good only while that Shape or a copy of it lives.
// Null stands for an empty shape, which callers test before going on.
const TopoDS_Shape* shapeOf(const Shape& shape) { return shape.isNull() ? nullptr : &shape.data()->shape; }

// The null test has to come first: the analyzer is only built for a shape that holds something.
bool isValid(const TopoDS_Shape& shape) { return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid(); }

// Every part present with its geometry: faces with surfaces (and curves on them for their
// edges), edges with curves of a proper range. Applied before the validity check, which
// assumes a complete body.
bool wellFormed(const TopoDS_Shape& shape, int depth = 0)
{
    // The depth limit bounds the recursion, so a deeply nested shape read from a file is refused
    // instead of using up the stack.
    if (shape.IsNull() || depth > 16) return false;
    switch (shape.ShapeType()) {
    case TopAbs_FACE: {
        const TopoDS_Face& face = TopoDS::Face(shape);
        if (BRep_Tool::Surface(face).IsNull()) return false;
        // Planar faces are let through without parameter curves, because the library can work
        // these out from the plane itself. On other surfaces a missing curve makes the face
        // incomplete.
        bool plane = !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face)).IsNull();
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            double f = 0.0, l = 0.0;
            if (!plane && BRep_Tool::CurveOnSurface(edge, face, f, l).IsNull()) return false;
        }
        // Leaves the switch rather than returning, so the loop at the end still goes through the
        // face's wires, and through them to the edges and vertices.
        break;
    }
    case TopAbs_EDGE: {
        const TopoDS_Edge& edge = TopoDS::Edge(shape);
        // Degenerated edges, such as the one at the pole of a sphere, have no curve in space, so
        // only their vertices are checked.
        if (!BRep_Tool::Degenerated(edge)) {
            TopLoc_Location location;
            double f = 0.0, l = 0.0;
            // Written as !(f < l) so that a NaN bound fails too, as does an empty or backward
            // range.
            if (BRep_Tool::Curve(edge, location, f, l).IsNull() || !(f < l) || !std::isfinite(f) || !std::isfinite(l))
                return false;
        }
        int vertices = 0;
        for (TopoDS_Iterator it(edge); it.More(); it.Next()) {
            if (it.Value().IsNull() || it.Value().ShapeType() != TopAbs_VERTEX) return false;
            ++vertices;
        }
        // An open edge has two vertices. A closed one, such as a full circle, may list the same
        // vertex twice or just once. An edge without vertices is refused.
        return vertices >= 1 && vertices <= 2;
    }
    case TopAbs_VERTEX: return true;
    default: break;
    }
    // Reached by faces and by container shapes such as wires, shells, solids and compounds. Each
    // child must pass, and a container with no children counts as broken.
    int children = 0;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!wellFormed(it.Value(), depth + 1)) return false;
        ++children;
    }
    return children > 0;
}

// Checks a solid result and turns each solid outward.
Acad::ErrorStatus finishSolid(TopoDS_Shape shape, Shape& out)
{
    // The common last step of the operations that build solids. The result is turned outward
    // first, then checked, then measured; out is written only when all of that succeeds, so a
    // failure leaves the caller's shape as it was.
    if (shape.IsNull()) return Acad::eInvalidInput;
    if (shape.ShapeType() == TopAbs_SOLID) {
        TopoDS_Solid solid = TopoDS::Solid(shape);
        BRepLib::OrientClosedSolid(solid);
        shape = solid;
    } else if (shape.ShapeType() == TopAbs_COMPOUND || shape.ShapeType() == TopAbs_COMPSOLID) {
        // Booleans and other builders may wrap their result in a compound. The solids are gathered
        // into a new compound one by one, which also drops loose faces or edges lying beside them.
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        int solids = 0;
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
            TopoDS_Solid solid = TopoDS::Solid(it.Current());
            BRepLib::OrientClosedSolid(solid);
            builder.Add(compound, solid);
            ++solids;
        }
        if (solids == 0) return Acad::eInvalidInput;
        // A lone solid is taken out of its compound, so later code meets a plain solid. Two
        // separate solids stay together in the compound, and solidCount then gives 2.
        shape = solids == 1 ? TopoDS_Shape(TopoDS::Solid(TopExp_Explorer(compound, TopAbs_SOLID).Current())) : compound;
    } else {
        return Acad::eInvalidInput;
    }
    if (!isValid(shape)) return Acad::eInvalidInput;
    // A closed body turned outward has positive volume. The negated comparison also refuses a NaN
    // volume and flat bodies with none.
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    if (!(props.Mass() > 0.0)) return Acad::eInvalidInput;
    out = wrap(shape);
    return Acad::eOk;
}

// Builds the curve for one profile edge, or returns null when the data describe no usable curve.
// makeWire decides what null means: a line is skipped, other kinds make the profile fail.
Handle(Geom_Curve) edgeCurve(const ProfileEdge& edge)
{
    switch (edge.kind) {
    case ProfileEdge::Kind::Line: {
        // Ends closer than the library's coincidence tolerance give no line, which is how
        // zero-length pieces are recognised.
        if (toPnt(edge.start).Distance(toPnt(edge.end)) <= Precision::Confusion()) return nullptr;
        GC_MakeSegment maker(toPnt(edge.start), toPnt(edge.end));
        if (!maker.IsDone()) return nullptr;
        return Handle(Geom_Curve)(maker.Value());
    }
    case ProfileEdge::Kind::Arc: {
        // The three points fix both the circle and which of its two arcs is meant. Points on one
        // straight line define no circle, so the maker isn't done and null is returned.
        GC_MakeArcOfCircle maker(toPnt(edge.start), toPnt(edge.mid), toPnt(edge.end));
        if (!maker.IsDone()) return nullptr;
        return Handle(Geom_Curve)(maker.Value());
    }
    case ProfileEdge::Kind::Circle: {
        // The normal's length is tested before gp_Dir is built from it, since gp_Dir throws on a
        // zero vector.
        if (!(edge.radius > 0.0) || edge.normal.length() <= 0.0) return nullptr;
        gp_Ax2 axes(toPnt(edge.centre), gp_Dir(toVec(edge.normal)));
        return new Geom_Circle(gp_Circ(axes, edge.radius));
    }
    case ProfileEdge::Kind::Spline: {
        // The degree used always lies between 1 and 3, whatever the edge asks for.
        int degree = std::clamp(edge.degree, 1, 3);
        std::vector<AcGePoint3d> poles = edge.poles;
        if (edge.periodic) {
            // Periodic curves take distinct poles; the closing repeat is dropped.
            if (poles.size() > 1 && poles.front().distanceTo(poles.back()) <= Precision::Confusion()) poles.pop_back();
            int n = static_cast<int>(poles.size());
            if (n < degree + 1) return nullptr;
            TColgp_Array1OfPnt array(1, n);
            for (int i = 0; i < n; ++i) array.SetValue(i + 1, toPnt(poles[static_cast<std::size_t>(i)]));
            // A periodic curve with n distinct poles needs n + 1 simple knots, the last one being
            // the first again after a full turn. Four poles give knots 0, 1, 2, 3, 4 and a period
            // of 4.
            TColStd_Array1OfReal knots(1, n + 1);
            TColStd_Array1OfInteger mults(1, n + 1);
            for (int i = 1; i <= n + 1; ++i) {
                knots.SetValue(i, i - 1);
                mults.SetValue(i, 1);
            }
            return new Geom_BSplineCurve(array, knots, mults, degree, Standard_True);
        }
        int n = static_cast<int>(poles.size());
        if (n < 2) return nullptr;
        // A curve needs at least degree + 1 poles, so short pole lists lower the degree: 2 poles
        // with degree 3 become a straight line of degree 1.
        degree = std::min(degree, n - 1);
        TColgp_Array1OfPnt array(1, n);
        for (int i = 0; i < n; ++i) array.SetValue(i + 1, toPnt(poles[static_cast<std::size_t>(i)]));
        // Clamped knots: the end knots are repeated degree + 1 times so that the curve starts and
        // ends exactly at its outer poles, where neighbouring edges join. With 6 poles and degree
        // 3 there are 4 knots, 0 to 3, with multiplicities 4, 1, 1, 4. Their sum of 10 equals
        // poles + degree + 1, which the library demands.
        int knotCount = n - degree + 1;
        TColStd_Array1OfReal knots(1, knotCount);
        TColStd_Array1OfInteger mults(1, knotCount);
        for (int i = 1; i <= knotCount; ++i) {
            knots.SetValue(i, i - 1);
            mults.SetValue(i, (i == 1 || i == knotCount) ? degree + 1 : 1);
        }
        return new Geom_BSplineCurve(array, knots, mults, degree);
    }
    }
    return nullptr;
}

// Joins the edges in loop order into one wire. The wire may be open, as paths are; callers that
// need a closed outline test for that themselves.
bool makeWire(const ProfileLoop& loop, TopoDS_Wire& wire)
{
    if (loop.empty()) return false;
    BRepBuilderAPI_MakeWire maker;
    for (const ProfileEdge& edge : loop) {
        Handle(Geom_Curve) curve = edgeCurve(edge);
        if (curve.IsNull()) {
            // Zero-length straight pieces are skipped; anything else is a broken profile.
            if (edge.kind == ProfileEdge::Kind::Line) continue;
            return false;
        }
        BRepBuilderAPI_MakeEdge edgeMaker(curve);
        if (!edgeMaker.IsDone()) return false;
        // Each new edge must touch the wire built so far. If it doesn't, the maker is no longer
        // done and the whole loop is refused.
        maker.Add(edgeMaker.Edge());
        if (!maker.IsDone()) return false;
    }
    // Catches a loop in which every edge was a skipped zero-length line: nothing was added, so
    // there is no wire to take.
    if (!maker.IsDone()) return false;
    wire = maker.Wire();
    return true;
}

// Looks at how the surface is stored, not at its form: only a Geom_Plane passes, so a flat face
// held as a spline surface is answered with false.
bool planeOfFace(const TopoDS_Face& face, gp_Pln& plane)
{
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    Handle(Geom_Plane) geomPlane = Handle(Geom_Plane)::DownCast(surface);
    if (geomPlane.IsNull()) return false;
    plane = geomPlane->Pln();
    return true;
}

// The outward normal of a planar face, its orientation taken into account.
bool faceNormal(const TopoDS_Face& face, gp_Dir& normal)
{
    gp_Pln plane;
    if (!planeOfFace(face, plane)) return false;
    // The surface normal is X x Y of the plane's axes: opposite to its main direction in a
    // left-handed (mirrored) placement.
    normal = plane.Axis().Direction();
    if (!plane.Position().Direct()) normal.Reverse();
    // Independent of the mirrored case above: a reversed face in a left-handed placement is
    // flipped twice and ends up with the plane's main direction again.
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    return true;
}

// Succeeds only when the shape holds exactly one face, at whatever depth. A box, with its six
// faces, is refused, and so is an empty shape. On failure the face argument may already have been
// set and must not be used.
bool singleFace(const Shape& shape, TopoDS_Face& face)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return false;
    TopExp_Explorer it(*s, TopAbs_FACE);
    if (!it.More()) return false;
    face = TopoDS::Face(it.Current());
    it.Next();
    return !it.More();
}

// Takes the upper three rows only. The caller must make sure that the last row is 0 0 0 1 and that
// the rest is a rotation or mirror with uniform scale and a translation, because gp_Trsf can't
// hold shears or uneven scaling.
gp_Trsf trsfOf(const AcGeMatrix3d& m)
{
    gp_Trsf trsf;
    trsf.SetValues(m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1),
                   m(2, 2), m(2, 3));
    return trsf;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Primitives

Acad::ErrorStatus makeBox(double xLength, double yLength, double zLength, Shape& out)
{
    // Comparing inside a negation refuses NaN as well as zero and negative lengths. The sum is
    // finite only if each length is, so one test covers infinity in all three.
    if (!(xLength > 0.0 && yLength > 0.0 && zLength > 0.0) || !finite(xLength + yLength + zLength))
        return Acad::eInvalidInput;
    try {
        // The maker wants the lowest corner, so half of each length is subtracted. A box of 4 x 2
        // x 6 starts at (-2, -1, -3) and is centred on the origin.
        BRepPrimAPI_MakeBox maker(gp_Pnt(-xLength / 2, -yLength / 2, -zLength / 2), xLength, yLength, zLength);
        return finishSolid(maker.Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus makeFrustum(double height, double xRadius, double yRadius, double topXRadius, Shape& out)
{
    // The top radius may be zero, which gives a pointed body. The base radii and the height may
    // not.
    if (!(height > 0.0 && xRadius > 0.0 && yRadius > 0.0 && topXRadius >= 0.0) ||
        !finite(height + xRadius + yRadius + topXRadius))
        return Acad::eInvalidInput;
    try {
        gp_Ax2 axes(gp_Pnt(0.0, 0.0, -height / 2), gp_Dir(0.0, 0.0, 1.0));
        TopoDS_Shape shape;
        // Nearly equal radii are treated as equal, so that such bodies get true cylinder and cone
        // surfaces. This also keeps equal radii away from the cone maker.
        bool round = std::fabs(xRadius - yRadius) <= Precision::Confusion();
        bool straight = std::fabs(xRadius - topXRadius) <= Precision::Confusion();
        if (round && straight) {
            shape = BRepPrimAPI_MakeCylinder(axes, xRadius, height).Shape();
        } else if (round) {
            shape = BRepPrimAPI_MakeCone(axes, xRadius, topXRadius, height).Shape();
        } else {
            // Elliptical: a ruled surface between the base ellipse and its scaled copy at the
            // top (or the apex), so that the body stays exact.
            auto ellipseWire = [](const gp_Pnt& centre, double rx, double ry) {
                // gp_Elips requires the major radius to be at least the minor one, so the larger
                // radius goes first and the axis is turned to Y when the y radius is the larger.
                gp_Dir major = rx >= ry ? gp_Dir(1.0, 0.0, 0.0) : gp_Dir(0.0, 1.0, 0.0);
                gp_Elips ellipse(gp_Ax2(centre, gp_Dir(0.0, 0.0, 1.0), major), std::max(rx, ry), std::min(rx, ry));
                return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(ellipse).Edge()).Wire();
            };
            // Both top radii shrink by the same factor, so the ellipse keeps its proportions. With
            // x radius 4, y radius 2 and top x radius 1, k is 0.25 and the top y radius is 0.5.
            // The equal scaling also keeps the major axis on the same side at both ends, so the
            // ruled lines run without a twist.
            double k = topXRadius / xRadius;
            // The two flags ask for a closed solid and for ruled sides.
            BRepOffsetAPI_ThruSections loft(Standard_True, Standard_True);
            loft.AddWire(ellipseWire(gp_Pnt(0.0, 0.0, -height / 2), xRadius, yRadius));
            // An ellipse shrunk to nothing can't form a wire, so a top radius within tolerance of
            // zero is given as a single apex vertex.
            if (topXRadius > Precision::Confusion())
                loft.AddWire(ellipseWire(gp_Pnt(0.0, 0.0, height / 2), xRadius * k, yRadius * k));
            else
                loft.AddVertex(BRepBuilderAPI_MakeVertex(gp_Pnt(0.0, 0.0, height / 2)).Vertex());
            loft.Build();
            if (!loft.IsDone()) return Acad::eInvalidInput;
            shape = loft.Shape();
        }
        return finishSolid(shape, out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus makeSphere(double radius, Shape& out)
{
    if (!(radius > 0.0) || !finite(radius)) return Acad::eInvalidInput;
    try {
        return finishSolid(BRepPrimAPI_MakeSphere(gp_Pnt(0.0, 0.0, 0.0), radius).Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus makeTorus(double majorRadius, double minorRadius, Shape& out)
{
    // A tube as thick as the ring radius or thicker would touch or cross itself at the centre, so
    // the major radius must be strictly larger.
    if (!(minorRadius > 0.0 && majorRadius > minorRadius) || !finite(majorRadius + minorRadius))
        return Acad::eInvalidInput;
    try {
        gp_Ax2 axes(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(0.0, 0.0, 1.0));
        return finishSolid(BRepPrimAPI_MakeTorus(axes, majorRadius, minorRadius).Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

// ---------------------------------------------------------------------------------------
// Profiles

Acad::ErrorStatus makePlanarFace(const ProfileLoop& loop, const AcGeVector3d& preferredNormal, Shape& out)
{
    if (!finite(preferredNormal)) return Acad::eInvalidInput;
    try {
        TopoDS_Wire wire;
        // An open wire can't bound a face, so closure is checked before the face is made.
        if (!makeWire(loop, wire) || !BRep_Tool::IsClosed(wire)) return Acad::eInvalidInput;
        // The second argument accepts planar wires only. A loop that leaves its plane makes the
        // maker fail instead of getting a curved surface fitted to it.
        BRepBuilderAPI_MakeFace maker(wire, Standard_True);
        if (!maker.IsDone()) return Acad::eInvalidInput;
        TopoDS_Face face = maker.Face();
        // A loop that crosses itself gives no region.
        if (!isValid(face)) return Acad::eInvalidInput;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        // Refuses slivers whose area is no more than the square of the coincidence tolerance, and
        // NaN areas through the negated comparison.
        if (!(std::fabs(props.Mass()) > Precision::Confusion() * Precision::Confusion()))
            return Acad::eInvalidInput;
        gp_Dir normal;
        if (!faceNormal(face, normal)) return Acad::eInvalidInput;
        // The zero test must come before gp_Dir, which throws on a zero vector. Only the
        // orientation flag is turned, not the plane, and a preferred normal at right angles to the
        // face leaves it as it is.
        if (preferredNormal.length() > 0.0 && normal.Dot(gp_Dir(toVec(preferredNormal))) < 0.0)
            face = TopoDS::Face(face.Reversed());
        out = wrap(face);
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus faceProperties(const Shape& face, AcGePoint3d& origin, AcGeVector3d& normal, double& area,
                                 double& perimeter)
{
    TopoDS_Face f;
    if (!singleFace(face, f)) return Acad::eInvalidInput;
    try {
        gp_Dir n;
        // Tells two failures apart: a shape that isn't a single face gives eInvalidInput, a single
        // face that isn't stored as a plane gives eNotApplicable.
        if (!faceNormal(f, n)) return Acad::eNotApplicable;
        GProp_GProps surfaceProps;
        BRepGProp::SurfaceProperties(f, surfaceProps);
        GProp_GProps lineProps;
        BRepGProp::LinearProperties(f, lineProps);
        // The origin handed back is the centre of area, so it doesn't depend on where the plane's
        // own origin lies.
        origin = toPoint(surfaceProps.CentreOfMass());
        normal = AcGeVector3d(n.X(), n.Y(), n.Z());
        area = std::fabs(surfaceProps.Mass());
        // Adds up the lengths of the face's edges, so the outlines of holes would count as well.
        perimeter = lineProps.Mass();
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus reverseFace(const Shape& face, Shape& out)
{
    TopoDS_Face f;
    if (!singleFace(face, f)) return Acad::eInvalidInput;
    // Only the orientation flag changes and the geometry is shared. That is enough, because
    // faceNormal takes the flag into account.
    out = wrap(f.Reversed());
    return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// Sweeps

Acad::ErrorStatus extrude(const Shape& profileFace, const AcGeVector3d& direction, double draftAngle, Shape& out)
{
    TopoDS_Face face;
    if (!singleFace(profileFace, face) || !finite(direction) || !finite(draftAngle)) return Acad::eInvalidInput;
    if (direction.length() <= Precision::Confusion()) return Acad::eInvalidInput;
    // At a right angle the tangent used for the taper has no finite value, so such angles are
    // refused in both directions.
    if (std::fabs(draftAngle) >= kPi / 2) return Acad::eInvalidInput;
    try {
        // Without a draft the whole face is swept directly. This also avoids an offset by zero.
        if (std::fabs(draftAngle) <= 1e-12)
            return finishSolid(BRepPrimAPI_MakePrism(face, toVec(direction)).Shape(), out);
        // Tapered: a ruled loft from the profile to its offset at the far end.
        gp_Dir normal;
        if (!faceNormal(face, normal)) return Acad::eNotApplicable;
        // The taper depends on the height measured at right angles to the profile, not on the
        // length of a slanted direction. A direction lying in the profile's plane has no height
        // and is refused.
        double height = std::fabs(toVec(direction).Dot(gp_Vec(normal)));
        if (height <= Precision::Confusion()) return Acad::eInvalidInput;
        TopoDS_Wire outer = BRepTools::OuterWire(face);
        // The face is set to its forward orientation so that the sign of the offset means inward
        // or outward in the same way whichever side the face was turned to.
        BRepOffsetAPI_MakeOffset offsetter(TopoDS::Face(face.Oriented(TopAbs_FORWARD)), GeomAbs_Arc);
        // A negative offset goes inward, so a positive angle narrows the far end. With height 10
        // and an angle of 0.1 radians the offset is about -1.003; an angle of -0.1 widens by the
        // same amount.
        offsetter.Perform(-height * std::tan(draftAngle));
        if (!offsetter.IsDone()) return Acad::eInvalidInput;
        TopoDS_Shape offsetShape = offsetter.Shape();
        TopExp_Explorer wires(offsetShape, TopAbs_WIRE);
        // Narrowing by more than the profile's width can leave no outline at all.
        if (!wires.More()) return Acad::eInvalidInput;
        TopoDS_Wire top = TopoDS::Wire(wires.Current());
        wires.Next();
        if (wires.More()) return Acad::eInvalidInput;  // the profile fell apart
        gp_Trsf move;
        move.SetTranslation(toVec(direction));
        // The offset was made in the profile's own plane, so it still has to be carried to the far
        // end, along the full direction including any slant.
        top = TopoDS::Wire(BRepBuilderAPI_Transform(top, move, Standard_True).Shape());
        BRepOffsetAPI_ThruSections loft(Standard_True, Standard_True);
        loft.AddWire(outer);
        loft.AddWire(top);
        loft.Build();
        if (!loft.IsDone()) return Acad::eInvalidInput;
        return finishSolid(loft.Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus extrudeAlongPath(const Shape& profileFace, const ProfileLoop& path, Shape& out)
{
    TopoDS_Face face;
    if (!singleFace(profileFace, face)) return Acad::eInvalidInput;
    try {
        TopoDS_Wire spine;
        // The path may be open, so unlike a profile it isn't tested for closure.
        if (!makeWire(path, spine)) return Acad::eInvalidInput;
        BRepOffsetAPI_MakePipe pipe(spine, face);
        pipe.Build();
        if (!pipe.IsDone()) return Acad::eInvalidInput;
        return finishSolid(pipe.Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus revolve(const Shape& profileFace, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDirection,
                          double angle, Shape& out)
{
    TopoDS_Face face;
    if (!singleFace(profileFace, face) || !finite(axisPoint) || !finite(axisDirection) || !finite(angle))
        return Acad::eInvalidInput;
    // An axis without length has no direction, and an angle near zero would sweep no volume.
    // Negative angles are accepted and turn the other way.
    if (axisDirection.length() <= Precision::Confusion() || std::fabs(angle) <= 1e-9) return Acad::eInvalidInput;
    // More than a full turn would cover the same space again, so an angle of 7 radians is cut to
    // about 6.283.
    angle = std::clamp(angle, -2 * kPi, 2 * kPi);
    try {
        gp_Ax1 axis(toPnt(axisPoint), gp_Dir(toVec(axisDirection)));
        BRepPrimAPI_MakeRevol maker(face, axis, angle, Standard_True);
        maker.Build();
        if (!maker.IsDone()) return Acad::eInvalidInput;
        return finishSolid(maker.Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus loft(const std::vector<ProfileLoop>& sections, const ProfileLoop* path, bool ruled, Shape& out)
{
    // One section alone spans no body.
    if (sections.size() < 2) return Acad::eInvalidInput;
    try {
        // All sections are turned into closed wires before anything is built, so one bad section
        // fails the whole call without touching out.
        std::vector<TopoDS_Wire> wires;
        for (const ProfileLoop& section : sections) {
            TopoDS_Wire wire;
            if (!makeWire(section, wire) || !BRep_Tool::IsClosed(wire)) return Acad::eInvalidInput;
            wires.push_back(wire);
        }
        // A straight path adds nothing to a plain loft (and the plain loft honours "ruled").
        bool straightPath = path && path->size() == 1 && path->front().kind == ProfileEdge::Kind::Line;
        // A missing path, an empty one and a single line all go on to the plain loft below.
        if (path && !path->empty() && !straightPath) {
            // Along a path: the sections are placed where they stand on the path and the
            // surface follows the path between them.
            TopoDS_Wire spine;
            if (!makeWire(*path, spine)) return Acad::eInvalidInput;
            BRepOffsetAPI_MakePipeShell shell(spine);
            // False selects the corrected Frenet frame, which keeps the sections from spinning
            // where the path's curvature changes or vanishes.
            shell.SetMode(Standard_False);
            for (const TopoDS_Wire& wire : wires) shell.Add(wire);
            shell.Build();
            // The sweep gives an open shell at first; MakeSolid closes it at the two ends. Should
            // either step report failure, or finishSolid refuse the body, control goes on to the
            // plain loft.
            if (shell.IsDone() && shell.MakeSolid()) {
                Shape result;
                if (finishSolid(shell.Shape(), result) == Acad::eOk) {
                    out = result;
                    return Acad::eOk;
                }
            }
            // When the sweep can't follow the path, the plain loft through the sections is
            // the closest body.
        }
        BRepOffsetAPI_ThruSections maker(Standard_True, ruled ? Standard_True : Standard_False);
        // Lets the library match the sections to each other, so that outlines with different
        // numbers of edges or different starting points can be joined without twisting.
        maker.CheckCompatibility(Standard_True);
        for (const TopoDS_Wire& wire : wires) maker.AddWire(wire);
        maker.Build();
        if (!maker.IsDone()) return Acad::eInvalidInput;
        return finishSolid(maker.Shape(), out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

// ---------------------------------------------------------------------------------------
// Booleans, transforms, properties

Acad::ErrorStatus booleanOperation(BooleanKind kind, const Shape& a, const Shape& b, Shape& out)
{
    const TopoDS_Shape* sa = shapeOf(a);
    const TopoDS_Shape* sb = shapeOf(b);
    if (!sa || !sb) return Acad::eInvalidInput;
    try {
        TopoDS_Shape result;
        bool done = false;
        switch (kind) {
        case BooleanKind::Unite: {
            // The constructor runs the operation at once, so IsDone can be asked straight away.
            // The other two cases work the same way.
            BRepAlgoAPI_Fuse op(*sa, *sb);
            done = op.IsDone();
            if (done) {
                // Merges faces and edges that continue each other across the old border. Two equal
                // boxes joined end to end then have 6 faces rather than 10.
                op.SimplifyResult();
                result = op.Shape();
            }
            break;
        }
        case BooleanKind::Intersect: {
            BRepAlgoAPI_Common op(*sa, *sb);
            done = op.IsDone();
            if (done) result = op.Shape();
            break;
        }
        case BooleanKind::Subtract: {
            BRepAlgoAPI_Cut op(*sa, *sb);
            done = op.IsDone();
            if (done) result = op.Shape();
            break;
        }
        }
        if (!done) return Acad::eInvalidInput;
        // Solids that share no volume, or a body wholly covered by the one subtracted, leave no
        // solid. That is a proper answer, so callers must test isNull even after eOk. finishSolid
        // would report the same result as an error.
        if (result.IsNull() || !TopExp_Explorer(result, TopAbs_SOLID).More()) {
            out = Shape();
            return Acad::eOk;
        }
        return finishSolid(result, out);
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus transform(const Shape& shape, const AcGeMatrix3d& matrix, Shape& out)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return Acad::eInvalidInput;
    // Checked before the comparisons and the singularity test, so that those work on real numbers
    // only.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!finite(matrix(r, c))) return Acad::eInvalidInput;
    if (matrix(3, 0) != 0.0 || matrix(3, 1) != 0.0 || matrix(3, 2) != 0.0 || matrix(3, 3) != 1.0)
        return Acad::eInvalidInput;  // no projections
    if (matrix.isSingular()) return Acad::eInvalidInput;
    try {
        TopoDS_Shape result;
        // Rigid moves, mirrors and uniform scaling keep planes, cylinders and other surfaces in
        // their own form. The general route below rewrites the geometry as splines, so it is used
        // only when the matrix needs it.
        if (matrix.isUniScaledOrtho()) {
            BRepBuilderAPI_Transform transformer(*s, trsfOf(matrix), Standard_True);
            result = transformer.Shape();
        } else {
            gp_GTrsf general;
            // The library counts rows and columns from 1, and its fourth column is the
            // translation.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) general.SetValue(r + 1, c + 1, matrix(r, c));
            BRepBuilderAPI_GTransform transformer(*s, general, Standard_True);
            result = transformer.Shape();
        }
        if (result.IsNull()) return Acad::eInvalidInput;
        // A mirror can turn a solid inside out, so solids are oriented and checked again. A region
        // has no solid and is wrapped as it is.
        if (TopExp_Explorer(result, TopAbs_SOLID).More()) return finishSolid(result, out);
        out = wrap(result);
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus massProperties(const Shape& solid, MassProperties& out)
{
    const TopoDS_Shape* s = shapeOf(solid);
    if (!s) return Acad::eInvalidInput;
    try {
        GProp_GProps props;
        BRepGProp::VolumeProperties(*s, props);
        out.volume = props.Mass();
        out.centroid = toPoint(props.CentreOfMass());
        // Inertia about the world origin: the kernel's matrix is about the centre of mass.
        gp_Mat inertia = props.MatrixOfInertia();
        gp_Pnt c = props.CentreOfMass();
        double m = props.Mass();
        double x = c.X(), y = c.Y(), z = c.Z();
        // The parallel axis theorem moves each moment from the centre of mass to the world axis by
        // adding mass times squared distance. With mass 2 and the centre at (3, 0, 4), the moment
        // about X grows by 2 * (0 + 16) = 32. Density is 1, so mass and volume are the same
        // number.
        out.momentsOfInertia[0] = inertia(1, 1) + m * (y * y + z * z);
        out.momentsOfInertia[1] = inertia(2, 2) + m * (x * x + z * z);
        out.momentsOfInertia[2] = inertia(3, 3) + m * (x * x + y * y);
        // The off-diagonal entries of the matrix are the negated products, so the sign is turned
        // back before the shift to the world origin is added.
        out.productsOfInertia[0] = -inertia(1, 2) + m * x * y;
        out.productsOfInertia[1] = -inertia(2, 3) + m * y * z;
        out.productsOfInertia[2] = -inertia(3, 1) + m * z * x;
        // These moments and axes refer to the centre of mass, unlike the moments above, which are
        // about the world axes.
        GProp_PrincipalProps principal = props.PrincipalProperties();
        principal.Moments(out.principalMoments[0], out.principalMoments[1], out.principalMoments[2]);
        out.principalAxes[0] = toVector(principal.FirstAxisOfInertia());
        out.principalAxes[1] = toVector(principal.SecondAxisOfInertia());
        out.principalAxes[2] = toVector(principal.ThirdAxisOfInertia());
        // Each radius is the square root of moment over mass, taken from the moments about the
        // world axes. A body without positive mass gets zeros instead of a division by zero.
        for (int i = 0; i < 3; ++i)
            out.radiiOfGyration[i] = m > 0.0 ? std::sqrt(std::fabs(out.momentsOfInertia[i]) / m) : 0.0;
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus surfaceArea(const Shape& shape, double& area)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return Acad::eInvalidInput;
    try {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(*s, props);
        // For a solid this is the total over its faces, for a region the area of its face. The
        // absolute value keeps a reversed face from giving a negative area.
        area = std::fabs(props.Mass());
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus boundingBox(const Shape& shape, AcGePoint3d& minPoint, AcGePoint3d& maxPoint)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return Acad::eInvalidInput;
    try {
        Bnd_Box box;
        // The two false flags leave out any stored mesh and the shape's tolerances, so the box
        // comes from the geometry and is the same whether or not the body has been drawn.
        BRepBndLib::AddOptimal(*s, box, Standard_False, Standard_False);
        // A void box means that nothing with an extent was found, and its corners would be
        // meaningless.
        if (box.IsVoid()) return Acad::eInvalidInput;
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        minPoint = AcGePoint3d(x0, y0, z0);
        maxPoint = AcGePoint3d(x1, y1, z1);
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

Acad::ErrorStatus triangulate(const Shape& shape, double deflection, Triangulation& out)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s || !(deflection > 0.0) || !finite(deflection)) return Acad::eInvalidInput;
    const ShapeData* data = shape.data();
    // Only an exactly equal deflection is served from the cache. Since one mesh is kept, switching
    // between two deflections builds it anew each time.
    if (data->meshedDeflection == deflection) {
        out = data->mesh;
        return Acad::eOk;
    }
    try {
        // The mesher stores its triangles in the faces of the body, where the loop below picks
        // them up. The deflection is absolute, not relative to edge size, and 0.35 radians, about
        // 20 degrees, limits the angle between neighbouring facets so that small round parts stay
        // round.
        BRepMesh_IncrementalMesh mesher(*s, deflection, Standard_False, 0.35, Standard_False);
        Triangulation result;
        for (TopExp_Explorer faces(*s, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            TopLoc_Location location;
            Handle(Poly_Triangulation) triangles = BRep_Tool::Triangulation(face, location);
            if (triangles.IsNull()) continue;
            // Nodes are stored in the face's local system, so the location has to be applied to
            // get world coordinates.
            const gp_Trsf& placement = location.Transformation();
            // Node pairs on edges of the body (not on seams of closed surfaces).
            std::set<std::pair<int, int>> boundary;
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
                // A seam, such as the line where a cylinder's side meets itself, borders the same
                // face on both sides and is left out, so its triangle edges stay hidden.
                // Degenerated edges have no length to show.
                if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) continue;
                Handle(Poly_PolygonOnTriangulation) polygon = BRep_Tool::PolygonOnTriangulation(edge, triangles, location);
                if (polygon.IsNull()) continue;
                for (int i = 1; i < polygon->NbNodes(); ++i) {
                    int a = polygon->Node(i), b = polygon->Node(i + 1);
                    // The smaller node goes first, so a pair is found whichever way a triangle
                    // runs along it: 7 to 3 and 3 to 7 are both kept as (3, 7).
                    boundary.insert({std::min(a, b), std::max(a, b)});
                }
            }
            // Node numbers start again at 1 in each face, so they are shifted by the vertices
            // already collected. If the first face brought 8 vertices, node 1 of the second
            // becomes index 8 + 1 - 1 = 8. Vertices on a common edge are therefore repeated, once
            // per face.
            auto base = static_cast<std::int32_t>(result.vertices.size());
            for (int i = 1; i <= triangles->NbNodes(); ++i)
                result.vertices.push_back(toPoint(triangles->Node(i).Transformed(placement)));
            bool reversed = face.Orientation() == TopAbs_REVERSED;
            for (int i = 1; i <= triangles->NbTriangles(); ++i) {
                int n[3];
                triangles->Triangle(i).Get(n[0], n[1], n[2]);
                // The mesh follows the surface, not the face's orientation. Swapping two corners
                // turns the winding of a reversed face, and it must happen before the visibility
                // flags are worked out, since those follow the corner order.
                if (reversed) std::swap(n[1], n[2]);
                for (int k = 0; k < 3; ++k) {
                    result.triangles.push_back(base + n[k] - 1);
                    int a = n[k], b = n[(k + 1) % 3];
                    // Corner k stands for the edge to the next corner, and the remainder leads the
                    // third corner back to the first. One flag is added with each index, so
                    // edgeVisible and triangles stay equally long.
                    result.edgeVisible.push_back(boundary.count({std::min(a, b), std::max(a, b)}) ? 1 : 0);
                }
            }
        }
        // A mesh without triangles is a failure and isn't cached, so the next call tries again.
        if (result.triangles.empty()) return Acad::eInvalidInput;
        data->meshedDeflection = deflection;
        data->mesh = result;
        out = std::move(result);
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus edgePolylines(const Shape& shape, double deflection, std::vector<std::vector<AcGePoint3d>>& out)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s || !(deflection > 0.0) || !finite(deflection)) return Acad::eInvalidInput;
    try {
        TopTools_IndexedMapOfShape edges;
        // The map holds each edge once, though two neighbouring faces both refer to it. Exploring
        // the faces directly would draw shared edges twice.
        TopExp::MapShapes(*s, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
            if (BRep_Tool::Degenerated(edge)) continue;
            BRepAdaptor_Curve curve(edge);
            GCPnts_QuasiUniformDeflection points(curve, deflection);
            // An edge that can't be divided into points is left out, and the other edges are still
            // drawn.
            if (!points.IsDone() || points.NbPoints() < 2) continue;
            std::vector<AcGePoint3d> run;
            for (int k = 1; k <= points.NbPoints(); ++k) run.push_back(toPoint(points.Value(k)));
            // Runs are added to what out already holds; it isn't cleared here.
            out.push_back(std::move(run));
        }
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus isolinePolylines(const Shape& shape, int count, double deflection,
                                   std::vector<std::vector<AcGePoint3d>>& out)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return Acad::eInvalidInput;
    // No isolines asked for is a normal setting, not an error, and out is left alone.
    if (count <= 0) return Acad::eOk;
    // Both limits bound the work per face: at most 64 lines in a direction, each tested at 65
    // points.
    count = std::min(count, 64);
    constexpr int kSamples = 64;
    try {
        for (TopExp_Explorer faces(*s, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            BRepAdaptor_Surface surface(face);
            if (surface.GetType() == GeomAbs_Plane) continue;
            double u0, u1, v0, v1;
            BRepTools::UVBounds(face, u0, u1, v0, v1);
            // The parameter bounds form a rectangle, but the face may cover only part of it. The
            // classifier tells for each sample whether it lies on the face.
            BRepTopAdaptor_FClass2d classifier(face, Precision::PConfusion());
            // Lines only across directions in which the surface closes on itself (round
            // bodies): straight sides keep their edges only.
            for (int direction = 0; direction < 2; ++direction) {
                bool closed = direction == 0 ? (surface.IsUClosed() || surface.IsUPeriodic())
                                             : (surface.IsVClosed() || surface.IsVPeriodic());
                if (!closed) continue;
                double a0 = direction == 0 ? u0 : v0, a1 = direction == 0 ? u1 : v1;
                double b0 = direction == 0 ? v0 : u0, b1 = direction == 0 ? v1 : u1;
                for (int k = 0; k < count; ++k) {
                    // The last line at k = count is left out because on a closed surface it falls
                    // on the first. With count 4 on a full cylinder the lines stand at 0, 90, 180
                    // and 270 degrees.
                    double a = a0 + (a1 - a0) * k / count;
                    std::vector<AcGePoint3d> run;
                    for (int j = 0; j <= kSamples; ++j) {
                        double b = b0 + (b1 - b0) * j / kSamples;
                        // Restores the (u, v) order: a is the fixed parameter and b the running
                        // one, and they trade places in the second direction.
                        gp_Pnt2d uv = direction == 0 ? gp_Pnt2d(a, b) : gp_Pnt2d(b, a);
                        TopAbs_State state = classifier.Perform(uv);
                        if (state == TopAbs_IN || state == TopAbs_ON) {
                            run.push_back(toPoint(surface.Value(uv.X(), uv.Y())));
                        } else {
                            // Leaving the face ends the current run, so a line crossing a hole
                            // becomes two pieces instead of a chord over the gap. Single points
                            // are dropped.
                            if (run.size() >= 2) out.push_back(run);
                            run.clear();
                        }
                    }
                    // Stores the piece that was still on the face at the last sample.
                    if (run.size() >= 2) out.push_back(run);
                }
            }
        }
        (void)deflection;
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

// ---------------------------------------------------------------------------------------
// Storage

Acad::ErrorStatus toBytes(const Shape& shape, std::string& out)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return Acad::eInvalidInput;
    try {
        std::ostringstream stream;
        // The two false flags leave out triangles and normals, so the bytes don't change when the
        // body has been drawn. The format version is fixed, so that a library with a newer default
        // still writes the same form.
        BRepTools::Write(*s, stream, Standard_False, Standard_False, TopTools_FormatVersion_VERSION_1);
        if (!stream) return Acad::eInvalidInput;
        out = stream.str();
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus fromBytes(const std::string& bytes, Shape& out)
{
    // Serves solids and regions alike, so the body isn't passed through finishSolid, which refuses
    // anything without a solid.
    if (bytes.empty()) return Acad::eDwgCorrupt;
    try {
        std::istringstream stream(bytes);
        TopoDS_Shape shape;
        BRep_Builder builder;
        BRepTools::Read(shape, stream, builder);
        // A body read from damaged text may hold holes (null parts, edges without curves)
        // that the checker itself can't cope with: those are refused first.
        if (shape.IsNull() || !wellFormed(shape) || !isValid(shape)) return Acad::eDwgCorrupt;
        out = wrap(shape);
        return Acad::eOk;
    } catch (const Standard_Failure&) {
        // Damaged text can make the library throw its own failures or standard ones such as a
        // failed allocation, so both kinds are caught and reported as corrupt data.
        return Acad::eDwgCorrupt;
    } catch (const std::exception&) {
        return Acad::eDwgCorrupt;
    }
}

namespace {
// Shared by the whole process. Zero means that the limit is worked out from the size of the bytes.
unsigned int gTrialReadLimit = 0;
}

void setTrialReadLimit(unsigned int seconds) { gTrialReadLimit = seconds; }

Acad::ErrorStatus fromUntrustedBytes(const std::string& bytes, Shape& out)
{
    if (bytes.empty()) return Acad::eDwgCorrupt;
    // Seconds the trial read may take: generous for honest bodies of any size.
    const unsigned int limit =
        gTrialReadLimit ? gTrialReadLimit : 20 + static_cast<unsigned int>(bytes.size() / (1u << 20)) * 5;
    // Empties the output buffers before the fork. Otherwise the child would hold a copy of pending
    // text and could write it a second time.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return Acad::eDwgCorrupt;
    if (child == 0) {
        ::alarm(limit);
        // The child reads into its own memory and reports back only through its exit code, 0 for a
        // good body and 1 for a refused one. The alarm set before ends it when time runs out. It
        // leaves with _exit so that the parent's exit handlers and static destructors don't run in
        // the copy.
        Shape trial;
        ::_exit(fromBytes(bytes, trial) == Acad::eOk ? 0 : 1);
    }
    int status = 0;
    // A signal reaching the parent can interrupt the wait, which is then simply taken up again.
    // Other errors mean that the child's answer can't be had, so the bytes are refused.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return Acad::eDwgCorrupt;
    }
    // A child ended by a signal, be it the alarm or a crash in the reader, hasn't exited normally
    // and counts as a refusal, just like exit code 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Acad::eDwgCorrupt;
    // The shape built in the child vanished with it, so the bytes are read once more here, with
    // the same checks.
    return fromBytes(bytes, out);
}

// Counts at any depth, so a compound of two separate solids gives 2. A region has no solid and
// gives 0, as does an empty shape.
int solidCount(const Shape& shape)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return 0;
    int n = 0;
    for (TopExp_Explorer it(*s, TopAbs_SOLID); it.More(); it.Next()) ++n;
    return n;
}

// For a region this is its number of faces; for a solid it counts the boundary faces, 6 for a box.
int faceCount(const Shape& shape)
{
    const TopoDS_Shape* s = shapeOf(shape);
    if (!s) return 0;
    int n = 0;
    for (TopExp_Explorer it(*s, TopAbs_FACE); it.More(); it.Next()) ++n;
    return n;
}

}  // namespace solidkernel
