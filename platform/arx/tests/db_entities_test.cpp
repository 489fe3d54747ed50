// The host's own entities: filing, drawing, transforms, snaps, stretching and explode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbPolyline.h"
#include "AcDbText.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "AcGeScale3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "AcGiDrawRecorder.h"
#include "AcRxClass.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "HostLog.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A world draw that keeps every primitive with its points taken to world coordinates
// through the model transforms in force, and draws nested drawables in place.
struct Primitive {
    // Tag that ofKind() compares by exact text. The methods below write "circle", "arc",
    // "polyline", "shell", "text" and "drawable", so a new primitive needs its own word and tests
    // must spell it the same way.
    std::string kind;
    std::vector<AcGePoint3d> points;  // world
    AcGePoint3d centre;               // world
    // Kept as the caller passed it, in the coordinates of the innermost model transform. A circle
    // of radius 0.5 drawn under a scale of 2 still has 0.5 here, although its centre has been
    // moved to world.
    double radius = 0.0;
    // Like startVector and direction, recorded untransformed. Tests that compare it draw the
    // entity with no transform open, where model and world coordinates agree.
    AcGeVector3d normal;
    AcGeVector3d startVector;
    // Radians, exactly as the entity passed it.
    double sweep = 0.0;
    // Runs of a corner count followed by that many vertex indices counted from 0, so a triangle on
    // the first three vertices is 3, 0, 1, 2.
    std::vector<Adesk::Int32> faceList;
    // One value per face edge, in the order in which faceList walks the edges. It stays empty when
    // the shell came without edge data or without a visibility array.
    std::vector<std::uint8_t> edgeVisibility;
    std::wstring text;
    double height = 0.0;
    AcGeVector3d direction;
    // Number of model transforms open when the primitive arrived. Zero means it was drawn straight
    // in world coordinates, one means inside a single block reference.
    int transformDepth = 0;
};

// Keeps the colour index and drops the other settings, whose getters return fixed values. Entities
// can therefore set their traits while drawing, but a test can learn nothing here about layers,
// linetypes, weights or fills.
class FakeTraits : public AcGiSubEntityTraits {
public:
    void setColor(Adesk::UInt16 colorIndex) override { m_color = colorIndex; }
    void setTrueColor(const AcCmEntityColor&) override {}
    void setLayer(AcDbObjectId) override {}
    void setLineType(AcDbObjectId) override {}
    void setLineWeight(AcDb::LineWeight) override {}
    void setLineTypeScale(double) override {}
    void setMaterial(AcDbObjectId) override {}
    void setSelectionMarker(Adesk::LongPtr) override {}
    void setFillType(AcGiFillType) override {}
    void setTransparency(const AcCmTransparency&) override {}
    void setThickness(double) override {}
    Adesk::UInt16 color() const override { return m_color; }
    AcCmEntityColor trueColor() const override { return {}; }
    AcDbObjectId layerId() const override { return {}; }
    AcDbObjectId lineTypeId() const override { return {}; }
    AcDb::LineWeight lineWeight() const override { return AcDb::kLnWtByLayer; }
    double lineTypeScale() const override { return 1.0; }
    AcDbObjectId materialId() const override { return {}; }
    AcGiFillType fillType() const override { return kAcGiFillNever; }
    AcCmTransparency transparency() const override { return {}; }
    double thickness() const override { return 0.0; }

private:
    Adesk::UInt16 m_color = 256;
};

// Plays both the world draw and its geometry, so an entity that asks for geometry() gets this same
// object back. Nested drawables draw into it too, and primitives ends up as one flat list in call
// order. The primitive calls return false, which lets the entity go on drawing.
class FakeDraw : public AcGiWorldDraw, public AcGiWorldGeometry {
public:
    std::vector<Primitive> primitives;

    // The interface hands out a mutable geometry from a const method, hence the cast. It is valid
    // because the tests create their FakeDraw objects as non-const locals.
    AcGiWorldGeometry& geometry() const override { return const_cast<FakeDraw&>(*this); }
    AcGiGeometry* rawGeometry() const override { return const_cast<FakeDraw*>(this); }
    AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiContext* context() override { return nullptr; }
    // The same deviation for each type and point, so an entity that picks its chord length from it
    // gives the same result in each run.
    double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return 0.5; }

    // Takes only the centre to world coordinates. Radius and normal are stored as given, so a test
    // on a scaled block checks the centre here and looks for the scaled radius elsewhere, for
    // example on the exploded circle.
    bool circle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal) override
    {
        Primitive p = make("circle");
        p.centre = world() * centre;
        p.radius = radius;
        p.normal = normal;
        primitives.push_back(p);
        return false;
    }
    // Accepted but not recorded. An entity that switched to the three-point form would leave no
    // "circle" behind and fail the count its test asserts, so record it here before using it in an
    // entity.
    bool circle(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool circularArc(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) override
    {
        Primitive p = make("arc");
        p.centre = world() * centre;
        p.radius = radius;
        p.normal = normal;
        p.startVector = startVector;
        p.sweep = sweepAngle;
        primitives.push_back(p);
        return false;
    }
    bool circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) override { return false; }
    // One call makes one primitive, however many points it has. The polyline tests rely on this to
    // tell a single run of three points from two separate segments.
    bool polyline(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d*, Adesk::LongPtr) override
    {
        Primitive p = make("polyline");
        for (Adesk::UInt32 i = 0; i < count; ++i) p.points.push_back(world() * points[i]);
        primitives.push_back(p);
        return false;
    }
    bool polygon(Adesk::UInt32, const AcGePoint3d*) override { return false; }
    bool polypoint(Adesk::UInt32, const AcGePoint3d*, const AcGeVector3d*, const Adesk::LongPtr*) override { return false; }
    bool mesh(Adesk::UInt32, Adesk::UInt32, const AcGePoint3d*, const AcGiEdgeData*, const AcGiFaceData*,
              const AcGiVertexData*, bool) override
    {
        return false;
    }
    // Copies the vertices, the face list and the edge visibilities, because the arrays belong to
    // the caller and are only certain to live for the length of the call.
    bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
               const Adesk::Int32* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData*,
               const AcGiVertexData*, const void*, bool) override
    {
        Primitive p = make("shell");
        for (Adesk::UInt32 i = 0; i < vertexCount; ++i) p.points.push_back(world() * vertices[i]);
        p.faceList.assign(faceList, faceList + faceListSize);
        std::size_t edges = 0;
        // Steps from one corner count to the next by jumping over the indices between them, adding
        // up the edges on the way. For 4,0,3,2,1,3,1,2,6 it stops at positions 0 and 5 and finds 4
        // + 3 = 7 edges. The absolute value is needed because a negative count marks a hole, which
        // has edges as well.
        for (std::size_t i = 0; i < p.faceList.size(); i += std::abs(p.faceList[i]) + 1) edges += std::abs(p.faceList[i]);
        // The visibility array carries no length of its own, so the number of edges found in the
        // face list decides how much is copied.
        if (edgeData && edgeData->visibility())
            p.edgeVisibility.assign(edgeData->visibility(), edgeData->visibility() + edges);
        primitives.push_back(p);
        return false;
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              double height, double, double, const wchar_t* text) override
    {
        Primitive p = make("text");
        p.points.push_back(world() * position);
        p.normal = normal;
        p.direction = direction;
        p.height = height;
        // A wstring must not be built from a null pointer, so a null text is recorded as an empty
        // one.
        p.text = text ? text : L"";
        primitives.push_back(p);
        return false;
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    // Notes the nested drawable first and then lets it draw into this same object, so the
    // "drawable" entry stands ahead of the primitives it produces. Counting these entries shows
    // how many objects were visited, even those that drew nothing.
    bool draw(AcGiDrawable* drawable) override
    {
        primitives.push_back(make("drawable"));
        return drawable->worldDraw(this);
    }
    bool pushModelTransform(const AcGeMatrix3d& transform) override
    {
        // Stores the product with the transforms already open, so the top of the stack takes the
        // innermost coordinates to world in one step. With a move by (10,0,0) outside and a scale
        // by 2 inside, (1,0,0) becomes (2,0,0) and then (12,0,0). Swapping the factors would scale
        // the move as well.
        m_stack.push_back(world() * transform);
        return false;
    }
    // Turns the normal into the matrix of its plane and goes through the other overload, so it
    // counts as one open transform and needs one pop.
    bool pushModelTransform(const AcGeVector3d& normal) override
    {
        return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
    }
    bool popModelTransform() override
    {
        // A pop on an empty stack is ignored, so the count of open transforms does not go below
        // zero.
        if (!m_stack.empty()) m_stack.pop_back();
        return false;
    }
    AcGeMatrix3d getModelToWorldTransform() const override { return world(); }
    AcGeMatrix3d getWorldToModelTransform() const override { return world().inverse(); }

    // Returns pointers into primitives. Drawing more into the same object can reallocate that
    // vector and leave them dangling, so call this after the drawing is finished and ask again
    // after any further drawing.
    std::vector<const Primitive*> ofKind(const std::string& kind) const
    {
        std::vector<const Primitive*> found;
        for (const Primitive& p : primitives) {
            if (p.kind == kind) found.push_back(&p);
        }
        return found;
    }
    // Zero after a drawing that popped each transform it pushed. The block reference tests check
    // this at the end.
    int openTransforms() const { return static_cast<int>(m_stack.size()); }

private:
    // The identity while nothing is pushed, so points of an entity drawn directly are recorded
    // unchanged.
    AcGeMatrix3d world() const { return m_stack.empty() ? AcGeMatrix3d() : m_stack.back(); }
    // Stamps the kind and the current transform depth. It has to run while the caller's transforms
    // are still open, otherwise the depth would be that of the surroundings.
    Primitive make(const char* kind) const
    {
        Primitive p;
        p.kind = kind;
        p.transformDepth = openTransforms();
        return p;
    }
    // Mutable because subEntityTraits() is const in the interface yet must return something the
    // entity can write to.
    mutable FakeTraits m_traits;
    std::vector<AcGeMatrix3d> m_stack;
};

// Compares each coordinate on its own. A tolerance of 0 asks for identical values, which the
// filing checks use since stored doubles must come back unrounded; the geometry tests keep 1e-9
// for the error of sines and cosines.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Compares components without normalising first, so the length counts too: (0,0,2) does not pass
// for (0,0,1).
void expectVector(const AcGeVector3d& actual, const AcGeVector3d& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Writes an entity with the file filer and reads it into a fresh object of its class.
std::unique_ptr<AcDbEntity> fileRoundTrip(AcDbDatabase& db, const AcDbEntity& entity, bool& readToEnd)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    EXPECT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
    // The same filer serves for writing and reading, so the position must go back to the start
    // before the copy reads.
    filer.rewind();
    // Builds the empty object from the runtime class of the original, so one helper serves all
    // classes. The copy starts from its defaults, and a field that was not filed shows up as a
    // difference in the caller's check.
    std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(entity.isA()->create()));
    EXPECT_NE(copy, nullptr);
    // EXPECT_NE records the failure but carries on, so the null has to be caught before it is
    // dereferenced. readToEnd is left untouched on this path, which is why callers set it to false
    // beforehand.
    if (!copy) return nullptr;
    EXPECT_EQ(copy->dwgInFields(&filer), Acad::eOk);
    // Bytes left over mean that the write and read sides disagree about the record's layout, even
    // if the fields that were read look right.
    readToEnd = filer.atEnd();
    return copy;
}

// The bytes an entity writes with the file filer (what the drawing file stores).
std::vector<std::uint8_t> fileBytes(AcDbDatabase& db, const AcDbEntity& entity)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    entity.dwgOutFields(&filer);
    return filer.bytes();
}

// The group codes and values an entity writes to a bag filer.
std::vector<int> dxfCodes(AcDbDatabase& db, const AcDbEntity& entity, std::vector<std::wstring>* subclasses = nullptr)
{
    DxfItemFiler filer(AcDb::kBagFiler, &db);
    EXPECT_EQ(entity.dxfOutFields(&filer), Acad::eOk);
    std::vector<int> codes;
    for (const resbuf* rb : filer.items()) {
        codes.push_back(rb->restype);
        // resval is a union, and its string member may only be read when the group code says the
        // item holds a string. Subclass markers do, so the code is tested first.
        if (subclasses && rb->restype == AcDb::kDxfSubclass) subclasses->push_back(rb->resval.rstring);
    }
    return codes;
}

// Finds the nth item with a group code, counting from 0, or null if there are not that many. Codes
// such as 10 repeat within one entity, once for each polyline vertex.
const resbuf* dxfItem(const DxfItemFiler& filer, int code, int occurrence = 0)
{
    for (const resbuf* rb : filer.items()) {
        // The short circuit makes the counter drop only on matching codes. For codes 10, 10, 42,
        // 10 and occurrence 2, it goes from 2 to 1 to 0, passes over 42 and returns the last item.
        if (rb->restype == code && occurrence-- == 0) return rb;
    }
    return nullptr;
}

// A 10 x 10 square whose right side is a half circle (bulge b at vertex 1).
std::unique_ptr<AcDbPolyline> squareWithBulge(double bulge)
{
    auto pline = std::make_unique<AcDbPolyline>();
    pline->addVertexAt(0, AcGePoint2d(0, 0));
    // A bulge belongs to the segment that starts at its vertex, here the side from (10,0) to
    // (10,10), and is the tangent of a quarter of the arc's angle. So 1 gives a half circle of
    // radius 5, tan(pi/8) a quarter circle and 0 a straight side. A positive value bows this side
    // out of the square, a negative one into it.
    pline->addVertexAt(1, AcGePoint2d(10, 0), bulge);
    pline->addVertexAt(2, AcGePoint2d(10, 10));
    pline->addVertexAt(3, AcGePoint2d(0, 10));
    // Adds the fourth side, from (0,10) back to (0,0), without repeating the first vertex.
    pline->setClosed(true);
    return pline;
}


// A unit cube: 8 vertices, 6 quads; the bottom face's first edge is invisible and one side
// is split into two triangles with the diagonal hidden.
std::unique_ptr<AcDbPolyFaceMesh> makeBox()
{
    auto mesh = std::make_unique<AcDbPolyFaceMesh>();
    const AcGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Faces refer to these vertices by number starting at 1 in the order they are appended, so
    // reordering the corners changes the faces below.
    for (const AcGePoint3d& p : corners) mesh->appendVertex(p);
    // A negative number hides the edge that starts at that corner and runs to the next one, here
    // the edge from vertex 1 to vertex 4. The vertex itself is still number 1. This only works
    // because the numbers start at 1, as zero has no sign.
    mesh->appendFace(-1, 4, 3, 2);    // bottom
    mesh->appendFace(5, 6, 7, 8);     // top
    mesh->appendFace(1, 2, 6, 5);     // front
    mesh->appendFace(2, 3, -7);       // right, first triangle: diagonal 7-2 hidden
    mesh->appendFace(-2, 7, 6);       // right, second triangle: diagonal 2-7 hidden
    mesh->appendFace(3, 4, 8, 7);     // back
    mesh->appendFace(4, 1, 5, 8);     // left
    return mesh;
}

// Shared by texts, attributes and attribute definitions, which all derive from AcDbText, so the
// downcast holds for each of the three rows that use it. The numbers are compared exactly, because
// filing must not round them.
void checkText(const AcDbEntity& a, const AcDbEntity& b)
{
    auto& x = static_cast<const AcDbText&>(a);
    auto& y = static_cast<const AcDbText&>(b);
    expectPoint(y.position(), x.position(), 0);
    EXPECT_EQ(y.height(), x.height());
    EXPECT_STREQ(y.textStringConst(), x.textStringConst());
    EXPECT_EQ(y.rotation(), x.rotation());
    expectVector(y.normal(), x.normal(), 0);
    EXPECT_EQ(y.widthFactor(), x.widthFactor());
    EXPECT_EQ(y.oblique(), x.oblique());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Filing

struct FilingCase {
    // Goes into SCOPED_TRACE, so a failure inside the loop names the class it happened for.
    const char* name;
    // Gives a new object that the caller owns; the tests put it in a unique_ptr at once. It runs
    // again for each test, so no test sees changes another one made.
    std::function<AcDbEntity*()> make;
    // Writes everything the class's parent writes, so the test can follow it with a version.
    std::function<void(const AcDbEntity&, AcDbDwgFiler*)> writeParent;
    // Compares the copy read back with the original.
    std::function<void(const AcDbEntity&, const AcDbEntity&)> check;
};

// The table that drives the three filing tests below. A class added as one row gets the round
// trip, the version and truncation checks and the clone check together. Values such as a tilted
// normal or a thickness are set on purpose, since a field left at its default would come back
// right even if it were never filed.
std::vector<FilingCase> filingCases()
{
    // The qualified name switches off virtual dispatch, so only the part common to all entities is
    // written. A plain e.dwgOutFields(f) would write the complete record, and the version number
    // the test adds would land behind it.
    auto entityParent = [](const AcDbEntity& e, AcDbDwgFiler* f) { e.AcDbEntity::dwgOutFields(f); };
    return {
        {"line",
         [] {
             auto* line = new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(-4, 5.5, 6));
             line->setThickness(2.5);
             line->setNormal(AcGeVector3d(0, 1, 0));
             return line;
         },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbLine&>(a);
             auto& y = static_cast<const AcDbLine&>(b);
             expectPoint(y.startPoint(), x.startPoint(), 0);
             expectPoint(y.endPoint(), x.endPoint(), 0);
             expectVector(y.normal(), x.normal(), 0);
             EXPECT_EQ(y.thickness(), x.thickness());
         }},
        {"circle",
         [] { return new AcDbCircle(AcGePoint3d(10, 20, 0), AcGeVector3d(1, 0, 0), 7.25); },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbCircle&>(a);
             auto& y = static_cast<const AcDbCircle&>(b);
             expectPoint(y.center(), x.center(), 0);
             EXPECT_EQ(y.radius(), x.radius());
             expectVector(y.normal(), x.normal(), 0);
         }},
        {"arc",
         [] { return new AcDbArc(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 0, -1), 3.0, 0.25, 5.5); },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbArc&>(a);
             auto& y = static_cast<const AcDbArc&>(b);
             expectPoint(y.center(), x.center(), 0);
             EXPECT_EQ(y.radius(), x.radius());
             expectVector(y.normal(), x.normal(), 0);
             EXPECT_EQ(y.startAngle(), x.startAngle());
             EXPECT_EQ(y.endAngle(), x.endAngle());
         }},
        {"lightweight polyline",
         [] {
             auto* pline = new AcDbPolyline();
             // The first vertex has two different widths, so swapping start and end width while
             // filing would be noticed.
             pline->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 1.0, 2.0);
             pline->addVertexAt(1, AcGePoint2d(10, 0));
             pline->addVertexAt(2, AcGePoint2d(10, 10), -0.25);
             pline->setClosed(true);
             pline->setElevation(12.5);
             pline->setNormal(AcGeVector3d(0, 0, -1));
             return pline;
         },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbPolyline&>(a);
             auto& y = static_cast<const AcDbPolyline&>(b);
             // Must come before the loop, which reads both polylines with the same indices. A
             // failed ASSERT leaves only this lambda; the test that called it goes on with its
             // next step.
             ASSERT_EQ(y.numVerts(), x.numVerts());
             for (unsigned int i = 0; i < x.numVerts(); ++i) {
                 AcGePoint2d p, q;
                 double bx, by, sx, sy, ex, ey;
                 x.getPointAt(i, p);
                 y.getPointAt(i, q);
                 EXPECT_EQ(p.x, q.x);
                 EXPECT_EQ(p.y, q.y);
                 x.getBulgeAt(i, bx);
                 y.getBulgeAt(i, by);
                 EXPECT_EQ(bx, by);
                 x.getWidthsAt(i, sx, ex);
                 y.getWidthsAt(i, sy, ey);
                 EXPECT_EQ(sx, sy);
                 EXPECT_EQ(ex, ey);
             }
             EXPECT_EQ(y.isClosed(), x.isClosed());
             EXPECT_EQ(y.elevation(), x.elevation());
             expectVector(y.normal(), x.normal(), 0);
         }},
        {"3-D polyline",
         [] {
             // The points include negative and non-planar coordinates, and the type is a spline
             // one, so closed state, type and raw vertices are all tested away from the simplest
             // case.
             AcGePoint3dArray points;
             points.append(AcGePoint3d(0, 0, 0));
             points.append(AcGePoint3d(1, 2, 3));
             points.append(AcGePoint3d(-4, 5, 6));
             return new AcDb3dPolyline(AcDb::k3dCubicSplinePoly, points, true);
         },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDb3dPolyline&>(a);
             auto& y = static_cast<const AcDb3dPolyline&>(b);
             ASSERT_EQ(y.numVerts(), x.numVerts());
             for (int i = 0; i < x.numVerts(); ++i) {
                 AcGePoint3d p, q;
                 x.getVertexAt(i, p);
                 y.getVertexAt(i, q);
                 expectPoint(q, p, 0);
             }
             EXPECT_EQ(y.isClosed(), x.isClosed());
             EXPECT_EQ(y.polyType(), x.polyType());
         }},
        {"polyface mesh",
         [] { return makeBox().release(); },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbPolyFaceMesh&>(a);
             auto& y = static_cast<const AcDbPolyFaceMesh&>(b);
             ASSERT_EQ(y.numVertices(), x.numVertices());
             ASSERT_EQ(y.numFaces(), x.numFaces());
             // Vertices are numbered from 1 and faces from 0, so the two loops have different
             // bounds.
             for (int v = 1; v <= x.numVertices(); ++v) {
                 AcGePoint3d p, q;
                 x.getVertexAt(v, p);
                 y.getVertexAt(v, q);
                 expectPoint(q, p, 0);
             }
             for (int f = 0; f < x.numFaces(); ++f) {
                 Adesk::Int16 p[4], q[4];
                 x.getFaceAt(f, p);
                 y.getFaceAt(f, q);
                 // Comparing the numbers with their signs also covers the hidden edges, which are
                 // stored as negative vertex numbers. The copy into vectors makes the comparison
                 // look at the contents and not at two array addresses.
                 EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>(q, q + 4));
             }
         }},
        {"text",
         [] {
             // The umlaut makes the text leave the ASCII range, so an encoding that loses such
             // characters on the way through the filer would fail the comparison.
             auto* text = new AcDbText(AcGePoint3d(1, 2, 3), L"Dämmung 50 mm", AcDbObjectId::kNull, 3.5, 0.75);
             text->setWidthFactor(0.8);
             text->setOblique(0.2);
             text->setNormal(AcGeVector3d(0, -1, 0));
             return text;
         },
         entityParent, checkText},
        {"attribute definition",
         [] {
             // The tag is given in lower case on purpose; the check expects it in capitals.
             auto* definition = new AcDbAttributeDefinition(AcGePoint3d(1, 0, 0), L"used", L"swp1", L"Anschluss?");
             definition->setConstant(true);
             definition->setInvisible(true);
             return definition;
         },
         [](const AcDbEntity& e, AcDbDwgFiler* f) { static_cast<const AcDbText&>(e).AcDbText::dwgOutFields(f); },
         [](const AcDbEntity& a, const AcDbEntity& b) {
             checkText(a, b);
             auto& x = static_cast<const AcDbAttributeDefinition&>(a);
             auto& y = static_cast<const AcDbAttributeDefinition&>(b);
             // Compared with the literal, because matching the original's tag would pass even if
             // neither of them had been capitalised.
             EXPECT_STREQ(y.tagConst(), L"SWP1");
             EXPECT_STREQ(y.promptConst(), x.promptConst());
             EXPECT_TRUE(y.isConstant());
             EXPECT_TRUE(y.isInvisible());
         }},
        {"attribute",
         [] {
             auto* attribute = new AcDbAttribute(AcGePoint3d(5, 0, 0), L"DN 50", L"MATERIAL_POINT");
             attribute->setInvisible(true);
             return attribute;
         },
         [](const AcDbEntity& e, AcDbDwgFiler* f) { static_cast<const AcDbText&>(e).AcDbText::dwgOutFields(f); },
         [](const AcDbEntity& a, const AcDbEntity& b) {
             checkText(a, b);
             auto& x = static_cast<const AcDbAttribute&>(a);
             auto& y = static_cast<const AcDbAttribute&>(b);
             EXPECT_STREQ(y.tagConst(), x.tagConst());
             EXPECT_EQ(y.isInvisible(), x.isInvisible());
         }},
        {"block reference",
         [] {
             auto* reference = new AcDbBlockReference(AcGePoint3d(4, 5, 6), AcDbObjectId::kNull);
             // A zero and a negative factor are legal and must come back as they are. Code that
             // replaced zero by one or dropped the sign would be caught here.
             reference->setScaleFactors(AcGeScale3d(0, -2, 10));
             reference->setRotation(1.25);
             reference->setNormal(AcGeVector3d(1, 0, 0));
             return reference;
         },
         entityParent,
         [](const AcDbEntity& a, const AcDbEntity& b) {
             auto& x = static_cast<const AcDbBlockReference&>(a);
             auto& y = static_cast<const AcDbBlockReference&>(b);
             expectPoint(y.position(), x.position(), 0);
             EXPECT_TRUE(y.scaleFactors().isEqualTo(x.scaleFactors(), AcGeTol()));
             // The comparison above allows a tolerance; this one asks for the exact value with its
             // sign.
             EXPECT_EQ(y.scaleFactors().sy, -2);
             EXPECT_EQ(y.rotation(), x.rotation());
             expectVector(y.normal(), x.normal(), 0);
         }},
    };
}

// Writes each entity, reads it into an empty object and compares the fields, then compares the
// bytes of both. The byte comparison also catches fields that a row's check does not look at.
TEST(EntityFiling, FileFilerRoundTripKeepsEveryField)
{
    AcDbDatabase db;
    for (const FilingCase& c : filingCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbEntity> original(c.make());
        // The colour lives in the part that AcDbEntity files. The row checks compare only class
        // data, so this covers the parent's share of the record.
        original->setColorIndex(3);
        bool readToEnd = false;
        std::unique_ptr<AcDbEntity> copy = fileRoundTrip(db, *original, readToEnd);
        // Has to stop the test, since the lines below dereference the copy.
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(readToEnd);
        EXPECT_EQ(copy->colorIndex(), 3);
        c.check(*original, *copy);
        // Writing the copy gives the same bytes.
        EXPECT_EQ(fileBytes(db, *copy), fileBytes(db, *original));
    }
}

// Two kinds of records that must not be read: one whose version number is higher than the class
// knows, and one that ends too early.
TEST(EntityFiling, NewerVersionIsRefusedAndTruncatedRecordsFail)
{
    AcDbDatabase db;
    for (const FilingCase& c : filingCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbEntity> original(c.make());
        {
            DwgMemoryFiler filer(AcDb::kFileFiler, &db);
            c.writeParent(*original, &filer);
            // Stands where the class writes its own version, directly behind a genuine parent
            // part. The reader gets through the parent, meets 99 and has to stop there without
            // interpreting what follows.
            filer.writeInt32(99);
            filer.writeDouble(1.0);
            filer.rewind();
            std::unique_ptr<AcDbEntity> reader(AcDbEntity::cast(original->isA()->create()));
            EXPECT_EQ(reader->dwgInFields(&filer), Acad::eNewerVersion);
            // Pins the number behind the status, so a change in the enumeration's order is
            // noticed.
            EXPECT_EQ(static_cast<int>(Acad::eNewerVersion), 301);
        }
        // Every cut of the record is refused with a status, never read as a whole.
        std::vector<std::uint8_t> bytes = fileBytes(db, *original);
        // Starts with an empty record and shortens by steps of three bytes to keep the run short.
        // A record of 10 bytes is tried with 0, 3, 6 and 9 bytes; the full length is left out
        // because that one must succeed.
        for (std::size_t cut = 0; cut < bytes.size(); cut += 3) {
            DwgMemoryFiler filer(AcDb::kFileFiler, &db);
            filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
            // A new reader for each cut, so that nothing from an earlier failed read can influence
            // the next.
            std::unique_ptr<AcDbEntity> reader(AcDbEntity::cast(original->isA()->create()));
            EXPECT_NE(reader->dwgInFields(&filer), Acad::eOk) << "cut at " << cut;
        }
    }
}

// clone() must return an object of the same class with the same fields. The objects are not in a
// drawing here, so copying may not depend on a database or an open object.
TEST(EntityFiling, CopiesAndDrawingFileKeepTheEntities)
{
    AcDbDatabase db;
    for (const FilingCase& c : filingCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbEntity> original(c.make());
        std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(original->clone()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isA(), original->isA());
        c.check(*original, *copy);
    }
}

// ---------------------------------------------------------------------------------------
// Lines, circles, arcs

TEST(EntityDraw, CurvesDrawTheirPrimitives)
{
    {
        AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
        FakeDraw draw;
        line.worldDraw(&draw);
        auto lines = draw.ofKind("polyline");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0]->points.size(), 2u);
        expectPoint(lines[0]->points[1], AcGePoint3d(3, 4, 0));
    }
    {
        // The normal is given with length 2 and is expected back with length 1, so the entity must
        // normalise it before drawing.
        AcDbCircle circle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 2), 5);
        FakeDraw draw;
        circle.worldDraw(&draw);
        auto circles = draw.ofKind("circle");
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->radius, 5);
        expectVector(circles[0]->normal, AcGeVector3d(0, 0, 1));
    }
    {
        // A quarter arc from 90 to 180 degrees.
        AcDbArc arc(AcGePoint3d(0, 0, 0), 2.0, kPi / 2, kPi);
        FakeDraw draw;
        arc.worldDraw(&draw);
        auto arcs = draw.ofKind("arc");
        ASSERT_EQ(arcs.size(), 1u);
        // The start vector runs from the centre to the start point and keeps the radius as its
        // length: at 90 degrees with radius 2 it is (0,2,0), not the unit vector.
        expectVector(arcs[0]->startVector, AcGeVector3d(0, 2, 0));
        // The sweep is the end angle minus the start angle, 180 - 90 = 90 degrees.
        EXPECT_NEAR(arcs[0]->sweep, kPi / 2, 1e-12);
    }
}

// Applies each matrix to a circle and an arc with the same centre and radius. Both must either
// follow it exactly or refuse it and stay as they were.
TEST(EntityTransform, CurvesFollowTransformsOrRefuseEllipses)
{
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
        // For a refused transform, the geometry in the rest of the row is the original one. The
        // test thereby checks that a refusal changes nothing, not just that a status is returned.
        Acad::ErrorStatus expected;
        AcGePoint3d centre;   // circle and arc
        double radius;
        // A mirror turns a counter-clockwise arc into a clockwise one. Flipping the normal makes
        // it counter-clockwise again as seen in its own plane, so start and end keep their roles:
        // (2,0,0) goes to (-2,0,0) and is still the start.
        AcGeVector3d normal;
        AcGePoint3d arcStart;  // arc start point after the transform
        AcGePoint3d arcEnd;
    };
    // Arc: centre (1, 0, 0), radius 1, from 0 to 90 degrees: start (2, 0, 0), end (1, 1, 0).
    const Case cases[] = {
        {"translation", AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3)), Acad::eOk, AcGePoint3d(2, 2, 3), 1,
         AcGeVector3d(0, 0, 1), AcGePoint3d(3, 2, 3), AcGePoint3d(2, 3, 3)},
        {"rotation about Z", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), Acad::eOk, AcGePoint3d(0, 1, 0),
         1, AcGeVector3d(0, 0, 1), AcGePoint3d(0, 2, 0), AcGePoint3d(-1, 1, 0)},
        {"uniform scaling", AcGeMatrix3d::scaling(3.0), Acad::eOk, AcGePoint3d(3, 0, 0), 3, AcGeVector3d(0, 0, 1),
         AcGePoint3d(6, 0, 0), AcGePoint3d(3, 3, 0)},
        {"mirror in X", AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1)), Acad::eOk, AcGePoint3d(-1, 0, 0), 1,
         AcGeVector3d(0, 0, -1), AcGePoint3d(-2, 0, 0), AcGePoint3d(-1, 1, 0)},
        {"tilt onto the XZ plane", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis), Acad::eOk,
         AcGePoint3d(1, 0, 0), 1, AcGeVector3d(0, -1, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(1, 0, 1)},
        {"non-uniform in plane", AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1)), Acad::eNotApplicable,
         AcGePoint3d(1, 0, 0), 1, AcGeVector3d(0, 0, 1), AcGePoint3d(2, 0, 0), AcGePoint3d(1, 1, 0)},
        {"scaling along the normal only", AcGeMatrix3d::scaling(AcGeScale3d(1, 1, 5)), Acad::eOk,
         AcGePoint3d(1, 0, 0), 1, AcGeVector3d(0, 0, 1), AcGePoint3d(2, 0, 0), AcGePoint3d(1, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the transforms do not add up over the loop.
        AcDbCircle circle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 1.0);
        EXPECT_EQ(circle.transformBy(c.transform), c.expected);
        expectPoint(circle.center(), c.centre);
        EXPECT_NEAR(circle.radius(), c.radius, 1e-12);
        expectVector(circle.normal(), c.normal);

        AcDbArc arc(AcGePoint3d(1, 0, 0), 1.0, 0.0, kPi / 2);
        EXPECT_EQ(arc.transformBy(c.transform), c.expected);
        AcGePoint3d start, end;
        ASSERT_EQ(arc.getStartPoint(start), Acad::eOk);
        ASSERT_EQ(arc.getEndPoint(end), Acad::eOk);
        expectPoint(start, c.arcStart);
        expectPoint(end, c.arcEnd);
        // The angle stays a quarter turn in all rows, the mirror included. An arc whose angles
        // were swapped by mistake would report three quarters.
        EXPECT_NEAR(arc.totalAngle(), kPi / 2, 1e-12);

        AcDbLine line(AcGePoint3d(2, 0, 0), AcGePoint3d(1, 1, 0));
        EXPECT_EQ(line.transformBy(c.transform), Acad::eOk);  // a line takes any affine map
    }
}

TEST(EntityGeometry, ArcAnglesSnapsAndExtents)
{
    AcDbArc arc(AcGePoint3d(0, 0, 0), 2.0, kPi / 4, 3 * kPi / 4);
    // The arc passes the top quadrant only.
    AcGePoint3dArray quads;
    AcDbIntArray ids;
    // One index array is passed to all the snap calls of this test; only the points are examined.
    arc.getOsnapPoints(AcDb::kOsModeQuad, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), quads, ids);
    ASSERT_EQ(quads.length(), 1);
    expectPoint(quads[0], AcGePoint3d(0, 2, 0));
    AcDbExtents box;
    ASSERT_EQ(arc.getGeomExtents(box), Acad::eOk);
    // The ends lie at (1.414, 1.414) and (-1.414, 1.414), but the arc rises to 2 at the top
    // quadrant in between. A box made from the end points alone would be too low.
    expectPoint(box.maxPoint(), AcGePoint3d(std::sqrt(2.0), 2, 0));
    expectPoint(box.minPoint(), AcGePoint3d(-std::sqrt(2.0), std::sqrt(2.0), 0));

    // Angles wrap into [0, 2pi); equal angles are a full turn; a NaN angle is refused.
    EXPECT_EQ(arc.setStartAngle(-kPi / 2), Acad::eOk);
    EXPECT_NEAR(arc.startAngle(), 3 * kPi / 2, 1e-12);
    // The start is now at 270 degrees and the end still at 135, so the arc passes through zero:
    // 135 - 270 + 360 = 225 degrees, which is 5pi/4.
    EXPECT_NEAR(arc.totalAngle(), 5 * kPi / 4, 1e-12);
    EXPECT_EQ(arc.setEndAngle(3 * kPi / 2 + 2 * kPi), Acad::eOk);
    // The end angle of 270 + 360 degrees wraps to 270, the same as the start. That counts as a
    // full turn and not as an empty arc.
    EXPECT_NEAR(arc.totalAngle(), 2 * kPi, 1e-12);
    EXPECT_EQ(arc.setStartAngle(std::nan("")), Acad::eInvalidInput);

    // Circle quadrants and nearest point.
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 1.0);
    AcGePoint3dArray snaps;
    circle.getOsnapPoints(AcDb::kOsModeQuad, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    ASSERT_EQ(snaps.length(), 4);
    // The quadrants come counter-clockwise from angle zero: right of the centre first, then above
    // it.
    expectPoint(snaps[0], AcGePoint3d(2, 1, 0));
    expectPoint(snaps[1], AcGePoint3d(1, 2, 0));
    // The snap calls append to the array they are given, so it is emptied before the length is
    // checked again.
    snaps = AcGePoint3dArray();
    // The pick point lies 3 above the circle's plane. It is first dropped onto the plane at
    // (5,1,0), and the nearest point of the circle is then the one towards it, at (2,1,0).
    circle.getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(5, 1, 3), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    ASSERT_EQ(snaps.length(), 1);
    expectPoint(snaps[0], AcGePoint3d(2, 1, 0));

    // Line end, mid and nearest snaps.
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    snaps = AcGePoint3dArray();
    line.getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    // The pick point is beyond the end of the line. Its foot on the infinite line would be
    // (20,0,0), so the answer has to be limited to the end point (10,0,0). This call adds to the
    // midpoint already in the array, which makes two.
    line.getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(20, 5, 0), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    ASSERT_EQ(snaps.length(), 2);
    expectPoint(snaps[0], AcGePoint3d(5, 0, 0));
    expectPoint(snaps[1], AcGePoint3d(10, 0, 0));
}

TEST(EntityStretch, StretchPointsMoveTheGeometry)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcDbIntArray second;
    // Stretch point 1 of a line is its end point; the start point must stay where it is.
    second.append(1);
    EXPECT_EQ(line.moveStretchPointsAt(second, AcGeVector3d(0, 5, 0)), Acad::eOk);
    expectPoint(line.endPoint(), AcGePoint3d(10, 5, 0));
    expectPoint(line.startPoint(), AcGePoint3d(0, 0, 0));
    AcDbIntArray bad;
    // A line has no stretch point with this index, and the call must report that and not skip it
    // silently.
    bad.append(7);
    EXPECT_EQ(line.moveStretchPointsAt(bad, AcGeVector3d(1, 0, 0)), Acad::eInvalidInput);

    // Moving the middle point of a half circle outwards makes a flatter, larger arc through
    // the same end points.
    AcDbArc arc(AcGePoint3d(0, 0, 0), 1.0, 0.0, kPi);
    AcGePoint3dArray points;
    arc.getStretchPoints(points);
    // Start, middle and end, in this order, so index 1 used below is the point on the arc itself.
    ASSERT_EQ(points.length(), 3);
    expectPoint(points[1], AcGePoint3d(0, 1, 0));
    AcDbIntArray middle;
    middle.append(1);
    // Lowers the middle point from (0,1) to (0,0.5) with both ends held. For a centre at (0,-k),
    // the distance to an end and to the middle must agree: 1 + k*k = (0.5 + k)*(0.5 + k), which
    // gives k = 0.75 and a radius of 0.5 + 0.75 = 1.25.
    EXPECT_EQ(arc.moveStretchPointsAt(middle, AcGeVector3d(0, -0.5, 0)), Acad::eOk);
    // Through (1,0), (0,0.5), (-1,0): centre (0, -0.75), radius 1.25.
    expectPoint(arc.center(), AcGePoint3d(0, -0.75, 0));
    EXPECT_NEAR(arc.radius(), 1.25, 1e-12);
    AcGePoint3d start, end;
    arc.getStartPoint(start);
    arc.getEndPoint(end);
    expectPoint(start, AcGePoint3d(1, 0, 0));
    expectPoint(end, AcGePoint3d(-1, 0, 0));
    // Three points in a row make no arc.
    EXPECT_EQ(arc.moveStretchPointsAt(middle, AcGeVector3d(0, -0.5, 0)), Acad::eInvalidInput);
}

// Checks which subclass markers and group codes each class writes and in what order, since DXF
// readers assign a code to the subclass marker that precedes it.
TEST(EntityDxf, SubclassMarkersAndGroupCodes)
{
    AcDbDatabase db;
    struct Case {
        const char* name;
        std::function<AcDbEntity*()> make;
        std::vector<std::wstring> subclasses;
        // These rows keep thickness and normal at their defaults, and no code for them is
        // expected. In the polyline row, 42 follows only the second 10, because only vertex 1 has
        // a bulge.
        std::vector<int> codesAfterEntity;  // codes after the AcDbEntity part
        const wchar_t* dxfName;
    };
    const Case cases[] = {
        {"line", [] { return new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)); },
         {L"AcDbEntity", L"AcDbLine"}, {100, 10, 11}, L"LINE"},
        {"circle", [] { return new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 2); },
         {L"AcDbEntity", L"AcDbCircle"}, {100, 10, 40}, L"CIRCLE"},
        {"arc", [] { return new AcDbArc(AcGePoint3d(1, 2, 3), 2, 0, 1); },
         {L"AcDbEntity", L"AcDbCircle", L"AcDbArc"}, {100, 10, 40, 100, 50, 51}, L"ARC"},
        {"lightweight polyline", [] { return squareWithBulge(1.0).release(); },
         {L"AcDbEntity", L"AcDbPolyline"}, {100, 90, 70, 10, 10, 42, 10, 10}, L"LWPOLYLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbEntity> entity(c.make());
        EXPECT_STREQ(entity->isA()->dxfName(), c.dxfName);
        std::vector<std::wstring> subclasses;
        std::vector<int> codes = dxfCodes(db, *entity, &subclasses);
        EXPECT_EQ(subclasses, c.subclasses);
        // Guards the next step: with fewer codes than expected, the iterator would start before
        // the beginning of the vector.
        ASSERT_GE(codes.size(), c.codesAfterEntity.size());
        // Only the last codes are compared, so the row does not depend on how many codes
        // AcDbEntity writes ahead of them. The cast gives the signed distance that iterator
        // arithmetic needs.
        std::vector<int> tail(codes.end() - static_cast<long>(c.codesAfterEntity.size()), codes.end());
        EXPECT_EQ(tail, c.codesAfterEntity);
    }
    // Arc angles are written in degrees.
    AcDbArc arc(AcGePoint3d(), 1, kPi / 2, kPi);
    DxfItemFiler filer(AcDb::kBagFiler, &db);
    arc.dxfOutFields(&filer);
    // Stops the test if the code is missing, as the next line dereferences the item.
    ASSERT_NE(dxfItem(filer, 50), nullptr);
    EXPECT_NEAR(dxfItem(filer, 50)->resval.rreal, 90.0, 1e-12);
    EXPECT_NEAR(dxfItem(filer, 51)->resval.rreal, 180.0, 1e-12);
}

// The log is shared by the whole process. It is cleared before each entity is listed, otherwise
// text from an earlier listing could satisfy the search.
TEST(EntityList, ListPrintsTheGeometry)
{
    HostLog::instance().clear();
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
    line.list();
    const std::string& text = HostLog::instance().text();
    EXPECT_NE(text.find("LINE"), std::string::npos);
    // The length of a line from (0,0,0) to (3,4,0) is 5. The blanks are part of the check: the
    // number is right-aligned and has four decimals.
    EXPECT_NE(text.find("Length =    5.0000"), std::string::npos) << text;
    HostLog::instance().clear();
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
    circle.list();
    EXPECT_NE(HostLog::instance().text().find("radius     2.0000"), std::string::npos) << HostLog::instance().text();
}

// ---------------------------------------------------------------------------------------
// Lightweight polylines


TEST(EntityPolyline, ExplodesIntoLinesAndArcs)
{
    // One expected piece. Centre and radius are only compared when isArc is set; the straight
    // pieces leave them at zero.
    struct Piece {
        bool isArc;
        AcGePoint3d start;
        AcGePoint3d end;
        AcGePoint3d centre;  // arcs
        double radius;
    };
    struct Case {
        const char* name;
        double bulge;
        double elevation;
        std::vector<Piece> pieces;
        double area;
    };
    // The areas are the square plus or minus the part cut off by the arc. A half circle of radius
    // 5 has 39.27, giving 139.27 or 60.73. For the quarter circle, the radius over a chord of 10
    // is sqrt(50), and the segment is 0.5 * 50 * (pi/2 - 1) = 14.27, giving 114.27.
    const Case cases[] = {
        {"bulge outwards", 1.0, 0.0,
         {{false, {0, 0, 0}, {10, 0, 0}, {}, 0},
          {true, {10, 0, 0}, {10, 10, 0}, {10, 5, 0}, 5},
          {false, {10, 10, 0}, {0, 10, 0}, {}, 0},
          {false, {0, 10, 0}, {0, 0, 0}, {}, 0}},
         100 + kPi * 25 / 2},
        {"bulge inwards at an elevation", -1.0, 3.0,
         {{false, {0, 0, 3}, {10, 0, 3}, {}, 0},
          {true, {10, 10, 3}, {10, 0, 3}, {10, 5, 3}, 5},  // arcs run counter-clockwise
          {false, {10, 10, 3}, {0, 10, 3}, {}, 0},
          {false, {0, 10, 3}, {0, 0, 3}, {}, 0}},
         100 - kPi * 25 / 2},
        {"quarter-turn bulge", std::tan(kPi / 8), 0.0,
         {{false, {0, 0, 0}, {10, 0, 0}, {}, 0},
          {true, {10, 0, 0}, {10, 10, 0}, {5, 5, 0}, std::sqrt(50.0)},
          {false, {10, 10, 0}, {0, 10, 0}, {}, 0},
          {false, {0, 10, 0}, {0, 0, 0}, {}, 0}},
         100 + 0.5 * 50 * (kPi / 2 - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pline = squareWithBulge(c.bulge);
        pline->setElevation(c.elevation);
        // The pieces must take over the colour of the polyline, which is checked on each of them
        // below.
        pline->setColorIndex(5);
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(pline->explode(pieces), Acad::eOk);
        ASSERT_EQ(pieces.length(), static_cast<int>(c.pieces.size()));
        for (int i = 0; i < pieces.length(); ++i) {
            SCOPED_TRACE(i);
            // explode() hands over new objects through an array of plain pointers that frees
            // nothing. Each piece is taken into a unique_ptr, so it is released even when an
            // ASSERT ends the test in this pass.
            std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[i]));
            EXPECT_EQ(piece->colorIndex(), 5);
            const Piece& expected = c.pieces[static_cast<std::size_t>(i)];
            auto* curve = AcDbCurve::cast(piece.get());
            ASSERT_NE(curve, nullptr);
            // Compares the kind in both directions: a line where an arc is expected fails, and so
            // does an arc where a line is expected.
            ASSERT_EQ(AcDbArc::cast(piece.get()) != nullptr, expected.isArc);
            AcGePoint3d start, end;
            curve->getStartPoint(start);
            curve->getEndPoint(end);
            // For the inward bulge, the outline runs clockwise from (10,0) to (10,10). An arc with
            // its normal up can only run counter-clockwise, so the piece starts at (10,10), and
            // joining the pieces again must allow for this.
            expectPoint(start, expected.start);
            expectPoint(end, expected.end);
            if (expected.isArc) {
                expectPoint(AcDbArc::cast(piece.get())->center(), expected.centre);
                EXPECT_NEAR(AcDbArc::cast(piece.get())->radius(), expected.radius, 1e-9);
            }
        }
        double area = 0;
        ASSERT_EQ(pline->getArea(area), Acad::eOk);
        EXPECT_NEAR(area, c.area, 1e-9);
    }
}

// Consecutive straight segments are drawn as one run, and a bulged segment breaks the run and is
// drawn as an arc.
TEST(EntityPolyline, DrawsStraightRunsAndArcs)
{
    auto pline = squareWithBulge(1.0);
    FakeDraw draw;
    pline->worldDraw(&draw);
    auto runs = draw.ofKind("polyline");
    auto arcs = draw.ofKind("arc");
    // Two runs, because the arc at the second segment separates the first side from the last two.
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(runs[0]->points.size(), 2u);  // (0,0)-(10,0)
    EXPECT_EQ(runs[1]->points.size(), 3u);  // (10,10)-(0,10)-(0,0)
    expectPoint(runs[1]->points.back(), AcGePoint3d(0, 0, 0));
    expectPoint(arcs[0]->centre, AcGePoint3d(10, 5, 0));
    // From the centre (10,5) down to the start of the segment at (10,0). With a sweep of half a
    // turn, the arc then bows to the right and ends at (10,10).
    expectVector(arcs[0]->startVector, AcGeVector3d(0, -5, 0));
    EXPECT_NEAR(arcs[0]->sweep, kPi, 1e-12);

    // An open straight polyline is one run.
    AcDbPolyline open;
    open.addVertexAt(0, AcGePoint2d(0, 0));
    open.addVertexAt(1, AcGePoint2d(1, 0));
    open.addVertexAt(2, AcGePoint2d(1, 1));
    FakeDraw openDraw;
    open.worldDraw(&openDraw);
    ASSERT_EQ(openDraw.ofKind("polyline").size(), 1u);
    EXPECT_EQ(openDraw.ofKind("polyline")[0]->points.size(), 3u);
}

TEST(EntityPolyline, TransformsParametersAndStretching)
{
    // Rotated a quarter turn about X, the square stands in the XZ plane; the bulge keeps
    // its arc because the plane is only turned.
    auto pline = squareWithBulge(1.0);
    ASSERT_EQ(pline->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis)), Acad::eOk);
    expectVector(pline->normal(), AcGeVector3d(0, -1, 0));
    AcGePoint3d corner;
    // With a 3-D point, this overload answers in world coordinates. The overload for 2-D points,
    // used in the filing check, gives the coordinates stored in the polyline's plane.
    pline->getPointAt(2, corner);
    expectPoint(corner, AcGePoint3d(10, 0, 10));
    AcGePoint3d mid;
    // The whole part of a parameter names the segment and the rest the position on it. 1.5 is
    // halfway along the arc, at (15,5) in the plane, which the quarter turn puts at (15,0,5).
    ASSERT_EQ(pline->getPointAtParam(1.5, mid), Acad::eOk);
    expectPoint(mid, AcGePoint3d(15, 0, 5));

    // Non-uniform scaling: refused with arcs, taken by straight outlines.
    auto bulged = squareWithBulge(1.0);
    EXPECT_EQ(bulged->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))), Acad::eNotApplicable);
    auto straight = squareWithBulge(0.0);
    ASSERT_EQ(straight->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))), Acad::eOk);
    straight->getPointAt(2, corner);
    expectPoint(corner, AcGePoint3d(20, 10, 0));
    // Mirroring flips the normal and keeps the outline where the mirror puts it.
    auto mirrored = squareWithBulge(1.0);
    ASSERT_EQ(mirrored->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1))), Acad::eOk);
    // Turning the normal over makes up for the reversed direction of the outline. The next check
    // shows the bulge still on the outer side, at x = -15; with only the points mirrored it would
    // bow inwards.
    expectVector(mirrored->normal(), AcGeVector3d(0, 0, -1));
    ASSERT_EQ(mirrored->getPointAtParam(1.5, mid), Acad::eOk);
    expectPoint(mid, AcGePoint3d(-15, 5, 0));

    // Distances and stretching.
    auto square = squareWithBulge(0.0);
    double dist = 0;
    ASSERT_EQ(square->getDistAtParam(2.5, dist), Acad::eOk);
    // Two full sides and half of the third: 10 + 10 + 5.
    EXPECT_NEAR(dist, 25, 1e-12);
    // A closed outline of four vertices has parameters from 0 to 4, so 4.5 lies beyond its end.
    EXPECT_EQ(square->getPointAtParam(4.5, mid), Acad::eInvalidInput);
    AcDbIntArray indices;
    indices.append(2);
    ASSERT_EQ(square->moveStretchPointsAt(indices, AcGeVector3d(5, 5, 7)), Acad::eOk);
    square->getPointAt(2, corner);
    expectPoint(corner, AcGePoint3d(15, 15, 0));  // the Z part leaves the plane: dropped
    AcGePoint3dArray ends;
    AcDbIntArray ids;
    square->getOsnapPoints(AcDb::kOsModeEnd, 0, {}, {}, AcGeMatrix3d(), ends, ids);
    // Four end points for four sides: corners shared by two sides are not reported twice.
    EXPECT_EQ(ends.length(), 4);

    // Vertex edits check their index.
    EXPECT_EQ(square->addVertexAt(9, AcGePoint2d(1, 1)), Acad::eInvalidInput);
    // The vertices are numbered 0 to 3, so 4 is already one too many for a change.
    EXPECT_EQ(square->setBulgeAt(4, 1.0), Acad::eInvalidInput);
    EXPECT_EQ(square->removeVertexAt(3), Acad::eOk);
    EXPECT_EQ(square->numVerts(), 3u);
}

// ---------------------------------------------------------------------------------------
// 3-D polylines and polyface meshes

TEST(EntityPolyline3d, DrawsClosedAndExplodesIntoLines)
{
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(0, 0, 0));  // a repeated vertex gives no line
    points.append(AcGePoint3d(3, 0, 4));
    points.append(AcGePoint3d(3, 5, 4));
    AcDb3dPolyline pline(AcDb::k3dSimplePoly, points, true);
    FakeDraw draw;
    pline.worldDraw(&draw);
    ASSERT_EQ(draw.ofKind("polyline").size(), 1u);
    // Four vertices, the repeated one included, and the first point once more to close the
    // outline.
    EXPECT_EQ(draw.ofKind("polyline")[0]->points.size(), 5u);
    AcDbVoidPtrArray lines;
    ASSERT_EQ(pline.explode(lines), Acad::eOk);
    ASSERT_EQ(lines.length(), 3);
    std::unique_ptr<AcDbEntity> last(static_cast<AcDbEntity*>(lines[2]));
    // Only the last piece is examined. The other two belong to the caller as well and are freed
    // here, before an ASSERT could leave the test.
    for (int i = 0; i < 2; ++i) delete static_cast<AcDbEntity*>(lines[i]);
    ASSERT_NE(AcDbLine::cast(last.get()), nullptr);
    expectPoint(AcDbLine::cast(last.get())->startPoint(), AcGePoint3d(3, 5, 4));
    expectPoint(AcDbLine::cast(last.get())->endPoint(), AcGePoint3d(0, 0, 0));
    // The repeated vertex adds nothing. The sides are 5 from (0,0,0) to (3,0,4), 5 along Y, and
    // the closing side sqrt(50) = 7.07 back to the origin.
    EXPECT_NEAR(pline.length(), 5 + 5 + std::sqrt(9.0 + 25 + 16), 1e-12);
    // Unlike outlines with arcs, one made of straight segments can follow a non-uniform scale, so
    // it must be accepted.
    ASSERT_EQ(pline.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))), Acad::eOk);
    AcGePoint3d moved;
    pline.getVertexAt(3, moved);
    expectPoint(moved, AcGePoint3d(6, 5, 4));
    EXPECT_EQ(pline.getVertexAt(4, moved), Acad::eInvalidInput);
}

TEST(EntityPolyFaceMesh, DrawsOneShellWithEdgeVisibility)
{
    auto mesh = makeBox();
    FakeDraw draw;
    mesh->worldDraw(&draw);
    auto shells = draw.ofKind("shell");
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->points.size(), 8u);
    // The shell counts vertices from 0, while the mesh counts from 1 and marks hidden edges by
    // sign. So the bottom face -1,4,3,2 becomes 4, 0,3,2,1: the corner count first, then each
    // number without its sign and less one.
    const std::vector<Adesk::Int32> faceList = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 3, 1, 2, 6,
                                                3, 1, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    EXPECT_EQ(shells[0]->faceList, faceList);
    // One value for each of the 5 * 4 + 2 * 3 = 26 edges, 0 for hidden. The first belongs to the
    // bottom face. The two neighbouring zeros are the diagonal, which is the last edge of one
    // triangle and the first edge of the next.
    const std::vector<std::uint8_t> visible = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                                               0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(shells[0]->edgeVisibility, visible);
}

// appendFace() accepts three or four corners whose numbers, taken without sign, name existing
// vertices. A zero in the fourth place makes a triangle; elsewhere it is an error.
TEST(EntityPolyFaceMesh, FacesMustNameExistingVertices)
{
    struct Case {
        const char* name;
        Adesk::Int16 v[4];
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"quad", {1, 2, 3, 4}, Acad::eOk},
        {"triangle", {1, -2, 3, 0}, Acad::eOk},
        {"invisible everywhere", {-1, -2, -3, -4}, Acad::eOk},
        {"two corners only", {1, 2, 0, 0}, Acad::eInvalidInput},
        {"vertex 0 in front", {0, 1, 2, 3}, Acad::eInvalidInput},
        {"beyond the last vertex", {1, 2, 3, 9}, Acad::eInvalidInput},
        {"negative beyond the last vertex", {1, 2, -9, 0}, Acad::eInvalidInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyFaceMesh mesh;
        // Four vertices, so 4 is the highest valid number. They lie on a parabola, so no three of
        // them are in a row and the status depends on the numbers alone.
        for (int i = 0; i < 4; ++i) mesh.appendVertex(AcGePoint3d(i, i * i, 0));
        int index = -1;
        EXPECT_EQ(mesh.appendFace(c.v[0], c.v[1], c.v[2], c.v[3], &index), c.expected);
        // A refused face must not be added halfway.
        EXPECT_EQ(mesh.numFaces(), c.expected == Acad::eOk ? 1 : 0);
        if (c.expected == Acad::eOk) EXPECT_EQ(index, 0);
    }
    // A stored face naming a missing vertex is damage, not data.
    AcDbDatabase db;
    AcDbPolyFaceMesh mesh;
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    // From here the record is written by hand in the order the class files it: the parent's part,
    // the version, the vertex count with its point, the face count and four corner numbers. Only
    // appendFace() checks corners while a mesh is built, so such a record cannot be made through
    // it.
    mesh.AcDbEntity::dwgOutFields(&filer);
    filer.writeInt32(1);
    filer.writeInt32(1);
    filer.writePoint3d(AcGePoint3d());
    filer.writeInt32(1);
    // The third corner names vertex 2, but the record holds a single vertex.
    for (Adesk::Int16 v : {1, 1, 2, 0}) filer.writeInt16(v);
    filer.rewind();
    AcDbPolyFaceMesh reader;
    EXPECT_EQ(reader.dwgInFields(&filer), Acad::eDwgCorrupt);
    // The vertex had already been read when the bad face was found. The reader must still end up
    // empty, not with half of the mesh.
    EXPECT_EQ(reader.numVertices(), 0);
}

// Checks the runtime class tree. 3-D polylines and polyface meshes share the DXF name POLYLINE, so
// that name alone does not identify a class, and the lookup goes by class name.
TEST(EntityClasses, RegisteredWithParentsAndSharedDxfNames)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* dxfName;
    };
    const Case cases[] = {
        {L"AcDbCurve", L"AcDbEntity", L""},
        {L"AcDbLine", L"AcDbCurve", L"LINE"},
        {L"AcDbCircle", L"AcDbCurve", L"CIRCLE"},
        {L"AcDbArc", L"AcDbCurve", L"ARC"},
        {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE"},
        {L"AcDb3dPolyline", L"AcDbCurve", L"POLYLINE"},
        {L"AcDbPolyFaceMesh", L"AcDbEntity", L"POLYLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        AcRxClass* cls = acrxFindClass(c.name);
        ASSERT_NE(cls, nullptr);
        // Tested before name() is called on it, since a class whose parent was not registered
        // would otherwise crash the whole run.
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_STREQ(cls->myParent()->name(), c.parent);
        EXPECT_STREQ(cls->dxfName(), c.dxfName);
    }
}

// ---------------------------------------------------------------------------------------
// Texts and attribute definitions

TEST(EntityText, DrawsAndFollowsTransforms)
{
    // Turned by 90 degrees, so the text must be drawn along +Y. The quote and the slash have to
    // arrive in the drawing call unchanged.
    AcDbText text(AcGePoint3d(1, 1, 0), L"R 1/2\"", AcDbObjectId::kNull, 2.0, kPi / 2);
    FakeDraw draw;
    text.worldDraw(&draw);
    auto texts = draw.ofKind("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, L"R 1/2\"");
    EXPECT_EQ(texts[0]->height, 2.0);
    expectVector(texts[0]->direction, AcGeVector3d(0, 1, 0));

    // Position, height, rotation and normal must together describe the transformed text. The
    // rotation is measured in the plane of the normal, so it changes when a mirror turns that
    // normal over. In the refused row the original values are expected.
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
        Acad::ErrorStatus expected;
        AcGePoint3d position;
        double height;
        double rotation;
        AcGeVector3d normal;
    };
    const Case cases[] = {
        {"quarter turn", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), Acad::eOk, AcGePoint3d(-1, 1, 0), 2.0,
         kPi, AcGeVector3d(0, 0, 1)},
        {"scaled by 3 about (1,1,0)", AcGeMatrix3d::scaling(3.0, AcGePoint3d(1, 1, 0)), Acad::eOk,
         AcGePoint3d(1, 1, 0), 6.0, kPi / 2, AcGeVector3d(0, 0, 1)},
        // Seen from below (normal -Z, OCS X = world -X) the direction -Y is at 270 degrees.
        {"mirror in Y", AcGeMatrix3d::scaling(AcGeScale3d(1, -1, 1)), Acad::eOk, AcGePoint3d(1, -1, 0), 2.0,
         3 * kPi / 2, AcGeVector3d(0, 0, -1)},
        {"stretched", AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 1)), Acad::eNotApplicable, AcGePoint3d(1, 1, 0), 2.0,
         kPi / 2, AcGeVector3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from (1,1,0). The quarter turn about the origin takes it to (-1,1,0) and the
        // rotation from 90 to 180 degrees. Scaling by 3 about its own position leaves it in place
        // and raises the height from 2 to 6.
        AcDbText moved(AcGePoint3d(1, 1, 0), L"x", AcDbObjectId::kNull, 2.0, kPi / 2);
        EXPECT_EQ(moved.transformBy(c.transform), c.expected);
        expectPoint(moved.position(), c.position);
        EXPECT_NEAR(moved.height(), c.height, 1e-12);
        EXPECT_NEAR(moved.rotation(), c.rotation, 1e-12);
        expectVector(moved.normal(), c.normal);
    }
    // The mirrored text still reads along the mirrored direction: world -Y.
    AcDbText mirrored(AcGePoint3d(1, 1, 0), L"x", AcDbObjectId::kNull, 2.0, kPi / 2);
    mirrored.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(1, -1, 1)));
    expectVector(mirrored.direction(), AcGeVector3d(0, -1, 0));

    EXPECT_EQ(text.setHeight(0.0), Acad::eInvalidInput);
    EXPECT_EQ(text.setTextString(nullptr), Acad::eInvalidInput);
    wchar_t* copy = text.textString();
    EXPECT_STREQ(copy, L"R 1/2\"");
    // textString() returns an array the caller must free with delete[]; textStringConst() gives
    // access without a copy to release.
    delete[] copy;
}

// Attributes and attribute definitions must apply the same rules, so both go through the same
// rows. Capitalising has to cover letters outside ASCII as well.
TEST(EntityText, AttributeTagsAreCheckedAndCapitalised)
{
    struct Case {
        const char* name;
        const wchar_t* tag;
        Acad::ErrorStatus expected;
        // The refused rows expect "OLD" here: a tag that is not accepted must leave the previous
        // one in place.
        const wchar_t* stored;
    };
    const Case cases[] = {
        {"lower case", L"swp2", Acad::eOk, L"SWP2"},
        {"umlaut", L"länge", Acad::eOk, L"LÄNGE"},
        {"empty", L"", Acad::eInvalidInput, L"OLD"},
        {"null", nullptr, Acad::eInvalidInput, L"OLD"},
        {"space", L"A B", Acad::eInvalidInput, L"OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbAttributeDefinition definition(AcGePoint3d(), L"", L"OLD", L"");
        EXPECT_EQ(definition.setTag(c.tag), c.expected);
        EXPECT_STREQ(definition.tagConst(), c.stored);
        AcDbAttribute attribute(AcGePoint3d(), L"", L"OLD");
        EXPECT_EQ(attribute.setTag(c.tag), c.expected);
        EXPECT_STREQ(attribute.tagConst(), c.stored);
    }
}

// ---------------------------------------------------------------------------------------
// Block references

namespace {

// A drawing with block "B" (base point (1,0,0)): a line (1,0,0)-(3,0,0), a circle at
// (2,1,0) of radius 0.5 and an attribute definition "SWP1" at (2,0,0).
class BlockReferenceTest : public ::testing::Test {
protected:
    // Builds a new drawing for each test, so changes to the block in one test do not reach
    // another.
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"B");
        block->setOrigin(AcGePoint3d(1, 0, 0));
        // From here on the table owns the record, which is why it is closed below and not deleted.
        // It stays open for write so that the entities can be appended.
        ASSERT_EQ(table->add(blockId, block), Acad::eOk);
        table->close();
        // The order matters: tests fetch the attribute definition as entityIds()[2] and expect the
        // exploded line before the circle.
        AcDbEntity* parts[] = {
            new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 0)),
            new AcDbCircle(AcGePoint3d(2, 1, 0), AcGeVector3d::kZAxis, 0.5),
            new AcDbAttributeDefinition(AcGePoint3d(2, 0, 0), L"free", L"SWP1", L"Anschluss"),
        };
        for (AcDbEntity* part : parts) {
            AcDbObjectId id;
            ASSERT_EQ(block->appendAcDbEntity(id, part), Acad::eOk);
            // Appending hands the entity to the drawing but leaves it open, so it is closed and
            // not deleted.
            part->close();
        }
        block->close();
    }

    // Appends a reference to model space; it stays open for write.
    AcDbBlockReference* insert(const AcGePoint3d& position, const AcGeScale3d& scale, double rotation,
                               AcDbObjectId& id)
    {
        auto* reference = new AcDbBlockReference(position, blockId);
        reference->setScaleFactors(scale);
        reference->setRotation(rotation);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(space->appendAcDbEntity(id, reference), Acad::eOk);
        // Model space is released at once, so the next insert() or a test can open it for write
        // again. The reference stays open and the caller has to close it.
        space->close();
        return reference;
    }

    std::unique_ptr<AcDbDatabase> db;
    // Filled in by the block table when the record is added; insert() and the tests refer to the
    // block through it.
    AcDbObjectId blockId;
};

void expectMatrix(const AcGeMatrix3d& actual, const AcGeMatrix3d& expected)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), 1e-9) << r << "," << c;
    }
}

}  // namespace

TEST_F(BlockReferenceTest, BlockTransformPlacesTheBasePointAndScalesBeforeRotating)
{
    AcDbObjectId id;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), AcGeScale3d(2, 3, 1), kPi / 2, id);
    AcGeMatrix3d transform = reference->blockTransform();
    expectPoint(transform * AcGePoint3d(1, 0, 0), AcGePoint3d(10, 10, 0));
    // The base point is subtracted first, then come scale, rotation and position: (3,0,0) becomes
    // (2,0,0), (4,0,0), (0,4,0) and finally (10,14,0). Rotating before scaling would apply the Y
    // factor of 3 to the length and end at (10,16,0).
    expectPoint(transform * AcGePoint3d(3, 0, 0), AcGePoint3d(10, 14, 0));
    expectPoint(transform * AcGePoint3d(1, 1, 0), AcGePoint3d(7, 10, 0));

    // Drawn through the block with the transform pushed, and popped again; the attribute
    // definition inside the block shows nothing.
    FakeDraw draw;
    reference->worldDraw(&draw);
    EXPECT_EQ(draw.openTransforms(), 0);
    auto lines = draw.ofKind("polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->transformDepth, 1);
    expectPoint(lines[0]->points[0], AcGePoint3d(10, 10, 0));
    expectPoint(lines[0]->points[1], AcGePoint3d(10, 14, 0));
    ASSERT_EQ(draw.ofKind("circle").size(), 1u);
    // The centre (2,1,0) becomes (1,1,0) off the base point, (2,3,0) scaled and (-3,2,0) rotated,
    // then (7,12,0).
    expectPoint(draw.ofKind("circle")[0]->centre, AcGePoint3d(7, 12, 0));
    EXPECT_EQ(draw.ofKind("text").size(), 0u);
    EXPECT_EQ(draw.ofKind("drawable").size(), 4u);  // the block, then each of its entities inside it
    reference->close();
}

TEST_F(BlockReferenceTest, ExplodeGivesTransformedCopiesOrRefuses)
{
    struct Case {
        const char* name;
        AcGeScale3d scale;
        double rotation;
        Acad::ErrorStatus expected;
        AcGePoint3d lineEnd;
        AcGePoint3d circleCentre;
        double radius;
    };
    // The circle centre lies (1,1) from the base point. Scaled by 2 and turned a quarter, that is
    // (-2,2), so it ends at (8,12). Mirrored in X it is (-1,1), giving (9,11) with the radius
    // unchanged.
    const Case cases[] = {
        {"uniform 2, quarter turn", AcGeScale3d(2, 2, 2), kPi / 2, Acad::eOk, AcGePoint3d(10, 14, 0),
         AcGePoint3d(8, 12, 0), 1.0},
        {"mirrored X", AcGeScale3d(-1, 1, 1), 0.0, Acad::eOk, AcGePoint3d(8, 10, 0), AcGePoint3d(9, 11, 0), 0.5},
        {"non-uniform: the circle cannot follow", AcGeScale3d(2, 3, 1), 0.0, Acad::eNotApplicable, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id;
        AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), c.scale, c.rotation, id);
        AcDbVoidPtrArray pieces;
        EXPECT_EQ(reference->explode(pieces), c.expected);
        reference->close();
        if (c.expected != Acad::eOk) {
            // All or nothing: the line could follow the non-uniform scale, but since the circle
            // cannot, no piece is handed out.
            EXPECT_EQ(pieces.length(), 0);
            continue;
        }
        ASSERT_EQ(pieces.length(), 2);  // the attribute definition is left out
        std::unique_ptr<AcDbEntity> first(static_cast<AcDbEntity*>(pieces[0]));
        std::unique_ptr<AcDbEntity> second(static_cast<AcDbEntity*>(pieces[1]));
        ASSERT_NE(AcDbLine::cast(first.get()), nullptr);
        ASSERT_NE(AcDbCircle::cast(second.get()), nullptr);
        // The pieces are in no drawing, so the caller may delete them, as the two unique_ptrs do
        // here.
        EXPECT_FALSE(first->isResident());
        expectPoint(AcDbLine::cast(first.get())->startPoint(), AcGePoint3d(10, 10, 0));
        expectPoint(AcDbLine::cast(first.get())->endPoint(), c.lineEnd);
        expectPoint(AcDbCircle::cast(second.get())->center(), c.circleCentre);
        EXPECT_NEAR(AcDbCircle::cast(second.get())->radius(), c.radius, 1e-12);
    }
}

// After transformBy(), the reference must place its block exactly as the old placement followed by
// the new matrix would. This is compared as whole matrices, so it does not matter how the result
// is split into scale, rotation and normal.
TEST_F(BlockReferenceTest, TransformByComposesWithTheBlockTransform)
{
    struct Case {
        const char* name;
        AcGeScale3d scale;
        double rotation;
        AcGeMatrix3d transform;
        Acad::ErrorStatus expected;
    };
    // The last row cannot be expressed. Axes at 45 degrees along (1,1) and (-1,1) become (4,1) and
    // (-4,1) when X is scaled by 4; their product is -15 and not 0, so they are no longer at right
    // angles, and a reference can only scale along perpendicular axes. With no rotation the same
    // matrix is fine.
    const Case cases[] = {
        {"rotation about Z", AcGeScale3d(2, 3, 1), 0.5, AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), Acad::eOk},
        {"tilt about X", AcGeScale3d(2, 3, 1), 0.5, AcGeMatrix3d::rotation(0.7, AcGeVector3d::kXAxis, AcGePoint3d(1, 2, 3)),
         Acad::eOk},
        {"mirror in X", AcGeScale3d(1, 1, 1), 0.3, AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1)), Acad::eOk},
        {"uniform scaling", AcGeScale3d(1, 2, 3), 1.0, AcGeMatrix3d::scaling(2.5, AcGePoint3d(5, 5, 5)), Acad::eOk},
        {"scaling along the block's axes", AcGeScale3d(1, 1, 1), 0.0, AcGeMatrix3d::scaling(AcGeScale3d(4, 1, 1)),
         Acad::eOk},
        {"zero and negative scales", AcGeScale3d(0, 1, -10), 0.0, AcGeMatrix3d::rotation(kPi / 3, AcGeVector3d::kZAxis),
         Acad::eOk},
        {"scaling across rotated axes", AcGeScale3d(1, 1, 1), kPi / 4, AcGeMatrix3d::scaling(AcGeScale3d(4, 1, 1)),
         Acad::eNotApplicable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id;
        AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), c.scale, c.rotation, id);
        // Taken before the change, as it is needed both for the expected product and to show that
        // a refusal left the reference as it was.
        AcGeMatrix3d before = reference->blockTransform();
        EXPECT_EQ(reference->transformBy(c.transform), c.expected);
        if (c.expected == Acad::eOk) expectMatrix(reference->blockTransform(), c.transform * before);
        else expectMatrix(reference->blockTransform(), before);
        reference->close();
    }
    // A mirror gives a negative X scale and keeps the normal up.
    AcDbObjectId id;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 0, 0), AcGeScale3d(1, 1, 1), 0.0, id);
    reference->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(-1, 1, 1)));
    // Circles, polylines and texts answer a mirror by turning their normal over. A reference can
    // store a negative factor instead, so the mirror goes into the X scale and the normal stays.
    EXPECT_EQ(reference->scaleFactors().sx, -1);
    expectVector(reference->normal(), AcGeVector3d(0, 0, 1));
    expectPoint(reference->position(), AcGePoint3d(-10, 0, 0));
    reference->close();
}

// Follows attributes through their life: made from a definition, appended, drawn, moved, iterated,
// erased and restored, copied and filed with their reference.
TEST_F(BlockReferenceTest, AttributesBelongToTheReference)
{
    AcDbObjectId referenceId;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), AcGeScale3d(2, 2, 2), 0.0, referenceId);
    AcDbAttributeDefinition* definition = nullptr;
    {
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(block->hasAttributeDefinitions());
        // Index 2 is the attribute definition, the third entity the fixture appends. It stays open
        // after the block is closed, until the attribute has been made from it.
        ASSERT_EQ(acdbOpenObject(definition, block->entityIds()[2], AcDb::kForRead), Acad::eOk);
        block->close();
    }
    auto* attribute = new AcDbAttribute();
    ASSERT_EQ(attribute->setAttributeFromBlock(definition, reference->blockTransform()), Acad::eOk);
    definition->close();
    AcDbObjectId attributeId;
    ASSERT_EQ(reference->appendAttribute(attributeId, attribute), Acad::eOk);
    EXPECT_EQ(attribute->ownerId(), referenceId);
    // The definition at (2,0,0) lies 1 from the base point, which the scale of 2 makes 2, so the
    // attribute stands at (10 + 2, 10, 0). Its position is in world coordinates from now on.
    expectPoint(attribute->position(), AcGePoint3d(12, 10, 0));
    // The height is multiplied by the scale of the reference as well.
    EXPECT_NEAR(attribute->height(), 5.0, 1e-12);
    EXPECT_STREQ(attribute->tagConst(), L"SWP1");
    attribute->setTextString(L"used");
    attribute->close();
    auto* second = new AcDbAttribute(AcGePoint3d(0, 0, 0), L"", L"SWP2");
    ASSERT_EQ(reference->appendAttribute(second), Acad::eOk);
    second->close();
    EXPECT_EQ(reference->appendAttribute(nullptr), Acad::eInvalidInput);

    // The reference draws its attributes after the block.
    FakeDraw draw;
    reference->worldDraw(&draw);
    auto texts = draw.ofKind("text");
    // One per attribute; the second is drawn although its text is empty. The definition inside the
    // block adds none.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, L"used");
    // Attributes already have world coordinates, so they must be drawn after the block's transform
    // has been popped. Drawn inside it, they would be moved and scaled twice.
    EXPECT_EQ(texts[0]->transformDepth, 0);

    // Moving the reference moves its attributes.
    ASSERT_EQ(reference->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0))), Acad::eOk);
    reference->close();
    {
        AcDbAttribute* moved = nullptr;
        ASSERT_EQ(acdbOpenObject(moved, attributeId, AcDb::kForRead), Acad::eOk);
        // The move by 5 in Y reached the attribute although only the reference was transformed.
        expectPoint(moved->position(), AcGePoint3d(12, 15, 0));
        moved->close();
    }

    // Iteration in order; erasing the reference erases the attributes, and back.
    ASSERT_EQ(acdbOpenObject(reference, referenceId, AcDb::kForWrite), Acad::eOk);
    // The iterator is a new object that the caller owns.
    std::unique_ptr<AcDbObjectIterator> it(reference->attributeIterator());
    std::vector<std::wstring> tags;
    for (; !it->done(); it->step()) {
        AcDbAttribute* item = nullptr;
        ASSERT_EQ(acdbOpenObject(item, it->objectId(), AcDb::kForRead), Acad::eOk);
        tags.push_back(item->tagConst());
        item->close();
    }
    EXPECT_EQ(tags, (std::vector<std::wstring>{L"SWP1", L"SWP2"}));
    ASSERT_EQ(reference->erase(), Acad::eOk);
    // Erasing and restoring the reference must carry the attributes along both ways, so none is
    // left behind in the drawing without its reference.
    EXPECT_TRUE(attributeId.isErased());
    ASSERT_EQ(reference->erase(false), Acad::eOk);
    EXPECT_FALSE(attributeId.isErased());

    // A copy has no attributes; the file filer keeps them.
    std::unique_ptr<AcDbBlockReference> copy(AcDbBlockReference::cast(reference->clone()));
    ASSERT_NE(copy, nullptr);
    // The ids would still name the original's attributes, which belong to that reference alone. A
    // copy that kept them would claim objects it does not own.
    EXPECT_TRUE(copy->attributeIds().empty());
    EXPECT_EQ(std::unique_ptr<AcDbObjectIterator>(copy->attributeIterator()), nullptr)
        << "a reference without attributes has no attribute iterator";
    EXPECT_EQ(copy->blockTableRecord(), blockId);
    bool readToEnd = false;
    std::unique_ptr<AcDbEntity> filed = fileRoundTrip(*db, *reference, readToEnd);
    // Filed within the same drawing, so the ids read back must be the same ones and in the same
    // order.
    EXPECT_EQ(AcDbBlockReference::cast(filed.get())->attributeIds(), reference->attributeIds());
    reference->close();
}

// Saves a reference with an attribute, a polyline and a mesh to a file and reads them into a
// second database. This goes through the whole drawing file and not just the filer of one object.
TEST_F(BlockReferenceTest, DrawingFileKeepsReferencesAndAttributes)
{
    AcDbObjectId referenceId;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), AcGeScale3d(2, 2, -1), kPi, referenceId);
    auto* attribute = new AcDbAttribute(AcGePoint3d(1, 2, 3), L"DN 32", L"SIZE");
    ASSERT_EQ(reference->appendAttribute(attribute), Acad::eOk);
    attribute->close();
    reference->close();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* pline = new AcDbPolyline();
    pline->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
    pline->addVertexAt(1, AcGePoint2d(4, 0));
    space->appendAcDbEntity(pline);
    pline->close();
    auto* mesh = makeBox().release();
    space->appendAcDbEntity(mesh);
    mesh->close();
    space->close();
    // Object ids are only valid for the database in memory. The handle is stored in the file, so
    // it can find the same reference again after reopening.
    AcDbHandle referenceHandle = referenceId.handle();

    std::filesystem::path folder = makeTempFolder("entities");
    std::filesystem::path path = folder / "entities.dwg";
    ASSERT_EQ(db->saveAs(path.wstring().c_str()), Acad::eOk);
    // Created without default contents, because the tables and model space are to come from the
    // file.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(path.wstring().c_str()), Acad::eOk) << toUtf8(reopened.lastFileError());

    AcDbObjectId id;
    ASSERT_EQ(reopened.getAcDbObjectId(id, false, referenceHandle), Acad::eOk);
    AcDbBlockReference* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->scaleFactors().sz, -1);
    ASSERT_EQ(back->attributeIds().size(), 1u);
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, back->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(block->name(), L"B");
    block->close();
    AcDbAttribute* backAttribute = nullptr;
    ASSERT_EQ(acdbOpenObject(backAttribute, back->attributeIds()[0], AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(backAttribute->textStringConst(), L"DN 32");
    // The owner must be the id in the reopened drawing, so the link between attribute and
    // reference was rebuilt while reading.
    EXPECT_EQ(backAttribute->ownerId(), id);
    backAttribute->close();
    back->close();

    // Every model-space entity comes back as its own class.
    AcDbBlockTableRecord* backSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(backSpace, reopened.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<std::wstring> classes;
    for (const AcDbObjectId& entityId : backSpace->entityIds()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, entityId, AcDb::kForRead), Acad::eOk);
        classes.push_back(entity->isA()->name());
        entity->close();
    }
    backSpace->close();
    // In the order they were appended: model space must keep its sequence, and each entity must
    // come back as the class it was saved as. The attribute is missing because it belongs to the
    // reference and not to model space.
    EXPECT_EQ(classes, (std::vector<std::wstring>{L"AcDbBlockReference", L"AcDbPolyline", L"AcDbPolyFaceMesh"}));
    std::filesystem::remove_all(folder);
}

// What an attribute definition shows depends on its owner: in model space its tag, within a block
// nothing, or its text if it is constant.
TEST_F(BlockReferenceTest, AttributeDefinitionsShowTheirTagInALayout)
{
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* definition = new AcDbAttributeDefinition(AcGePoint3d(), L"default", L"POS", L"Position?");
    space->appendAcDbEntity(definition);
    space->close();
    FakeDraw draw;
    // The definition is still open after model space was closed, so it can be drawn here and is
    // closed afterwards.
    definition->worldDraw(&draw);
    ASSERT_EQ(draw.ofKind("text").size(), 1u);
    EXPECT_EQ(draw.ofKind("text")[0]->text, L"POS");
    definition->close();

    // Inside a block only constant definitions show, with their text.
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
    AcDbAttributeDefinition* inner = nullptr;
    // Opened for write because the test makes it constant further down.
    ASSERT_EQ(acdbOpenObject(inner, block->entityIds()[2], AcDb::kForWrite), Acad::eOk);
    block->close();
    FakeDraw hidden;
    inner->worldDraw(&hidden);
    EXPECT_EQ(hidden.ofKind("text").size(), 0u);
    inner->setConstant(true);
    // A new draw for each state, so the count of texts is that of a single call.
    FakeDraw shown;
    inner->worldDraw(&shown);
    ASSERT_EQ(shown.ofKind("text").size(), 1u);
    // The text "free" and not the tag: a constant definition has no attribute in the reference to
    // show its value, so it shows it itself.
    EXPECT_EQ(shown.ofKind("text")[0]->text, L"free");
    inner->close();
}

TEST_F(BlockReferenceTest, ListAndDxfNameTheBlock)
{
    AcDbObjectId id;
    AcDbBlockReference* reference = insert(AcGePoint3d(1, 2, 3), AcGeScale3d(2, 2, 2), kPi / 2, id);
    HostLog::instance().clear();
    reference->list();
    EXPECT_NE(HostLog::instance().text().find("Block Name: \"B\""), std::string::npos) << HostLog::instance().text();
    // Stored in radians, listed and written to DXF in degrees: pi/2 appears as 90.
    EXPECT_NE(HostLog::instance().text().find("rotation angle:    90.00"), std::string::npos);
    DxfItemFiler filer(AcDb::kBagFiler, db.get());
    ASSERT_EQ(reference->dxfOutFields(&filer), Acad::eOk);
    ASSERT_NE(dxfItem(filer, 2), nullptr);
    EXPECT_STREQ(dxfItem(filer, 2)->resval.rstring, L"B");
    EXPECT_NEAR(dxfItem(filer, 41)->resval.rreal, 2.0, 0);
    EXPECT_NEAR(dxfItem(filer, 50)->resval.rreal, 90.0, 1e-12);
    std::vector<std::wstring> subclasses;
    dxfCodes(*db, *reference, &subclasses);
    EXPECT_EQ(subclasses, (std::vector<std::wstring>{L"AcDbEntity", L"AcDbBlockReference"}));
    // The box must enclose the line and the circle after the transform. The attribute definition
    // draws nothing in a reference and adds nothing to it.
    AcDbExtents box;
    ASSERT_EQ(reference->getGeomExtents(box), Acad::eOk);
    // Line (1,2,3)-(1,6,3) and circle centre (-1,4,3) radius 1 after the transform.
    expectPoint(box.minPoint(), AcGePoint3d(-2, 2, 3));
    expectPoint(box.maxPoint(), AcGePoint3d(1, 6, 3));
    reference->close();
}

// The same drawing as with FakeDraw, this time through the host's own recorder, which also reports
// rejected calls and transforms that were not popped.
TEST_F(BlockReferenceTest, HostRecorderSeesTheBlockNestedUnderItsTransform)
{
    AcDbObjectId id;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), AcGeScale3d(2, 3, 1), kPi / 2, id);
    reference->setColorIndex(1);
    AcGiDrawRecorder recorder;
    recorder.drawEntity(reference);
    const DrawRecord& record = recorder.record();
    EXPECT_TRUE(record.rejectedCalls.empty());
    EXPECT_EQ(record.unmatchedPops, 0);
    EXPECT_EQ(record.unpoppedTransforms, 0);
    auto lines = record.indicesOf(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const DrawPrimitive& line = record.primitives[lines[0]];
    EXPECT_EQ(line.transformDepth, 1);
    EXPECT_EQ(line.nestingDepth, 3);  // inside the reference, the block and the line entity
    // Applies the transforms recorded with the primitive, so the result can be compared with the
    // world points the FakeDraw test expects.
    std::vector<AcGePoint3d> world = worldPoints(line);
    ASSERT_EQ(world.size(), 2u);
    expectPoint(world[0], AcGePoint3d(10, 10, 0));
    expectPoint(world[1], AcGePoint3d(10, 14, 0));
    ASSERT_EQ(record.count(PrimitiveKind::Circle), 1u);
    EXPECT_EQ(record.count(PrimitiveKind::Text), 0u);
    reference->close();

    // The mesh's edge visibilities reach the record as given.
    auto mesh = makeBox();
    AcGiDrawRecorder meshRecorder;
    meshRecorder.drawEntity(mesh.get());
    auto shells = meshRecorder.record().indicesOf(PrimitiveKind::Shell);
    ASSERT_EQ(shells.size(), 1u);
    const DrawPrimitive& shell = meshRecorder.record().primitives[shells[0]];
    // The cube's five quads and two triangles have 5 * 4 + 2 * 3 = 26 edges.
    EXPECT_EQ(shell.edgeVisibility.size(), 26u);
    // The first edge of the bottom face, hidden by the negative vertex number in makeBox().
    EXPECT_EQ(shell.edgeVisibility[0], kAcGiInvisible);
    EXPECT_EQ(shell.edgeVisibility[1], kAcGiVisible);
    EXPECT_TRUE(meshRecorder.record().rejectedCalls.empty());
}

TEST(EntityGeometry, PlanarEntitiesGiveTheirPlane)
{
    AcDbCircle circle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 0), 2.0);
    AcGePlane plane;
    int planarity = 0;
    ASSERT_EQ(circle.getPlane(plane, planarity), Acad::eOk);
    EXPECT_EQ(planarity, 1);
    EXPECT_TRUE(circle.isPlanar());
    expectVector(plane.normal(), AcGeVector3d(0, 1, 0));
    // The plane is y = 2, so X and Z of the test point do not matter and its distance is zero.
    EXPECT_NEAR(plane.distanceTo(AcGePoint3d(7, 2, -4)), 0.0, 1e-12);
    auto pline = squareWithBulge(0.0);
    pline->setElevation(4.0);
    ASSERT_EQ(pline->getPlane(plane, planarity), Acad::eOk);
    // The elevation has to be part of the plane: it lies at z = 4 and not at the origin.
    EXPECT_NEAR(plane.distanceTo(AcGePoint3d(0, 0, 4)), 0.0, 1e-12);
    AcDbLine line(AcGePoint3d(), AcGePoint3d(1, 0, 0));
    // Any number of planes contain a straight line, so it has none of its own to report.
    EXPECT_FALSE(line.isPlanar());
}

// A block holding a reference to itself would recurse without end. Drawing and extents must stop
// at the inner reference and still deliver the block's own geometry once.
TEST_F(BlockReferenceTest, ABlockThatContainsItselfDrawsOnce)
{
    {
        AcDbBlockTableRecord* block = nullptr;
        ASSERT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
        auto* inner = new AcDbBlockReference(AcGePoint3d(5, 0, 0), blockId);
        ASSERT_EQ(block->appendAcDbEntity(inner), Acad::eOk);
        inner->close();
        block->close();
    }
    AcDbObjectId id;
    AcDbBlockReference* reference = insert(AcGePoint3d(0, 0, 0), AcGeScale3d(1, 1, 1), 0.0, id);
    FakeDraw draw;
    reference->worldDraw(&draw);
    EXPECT_EQ(draw.ofKind("polyline").size(), 1u);
    // Stopping the recursion early must not skip the pops of the transforms pushed on the way in.
    EXPECT_EQ(draw.openTransforms(), 0);
    AcDbExtents box;
    ASSERT_EQ(reference->getGeomExtents(box), Acad::eOk);
    // X comes from the line's end, 3 - 1 = 2, and Y from the circle, 1 + 0.5. If the inner
    // reference had counted, its line would reach x = 6.
    expectPoint(box.maxPoint(), AcGePoint3d(2, 1.5, 0));
    reference->close();
}

// Unlike clone(), which gives a reference without attributes, a deep clone into a drawing copies
// them and attaches the copies to the new reference.
TEST_F(BlockReferenceTest, DeepCloneCopiesTheAttributesWithTheReference)
{
    AcDbObjectId referenceId;
    AcDbBlockReference* reference = insert(AcGePoint3d(10, 10, 0), AcGeScale3d(1, 1, 1), 0.0, referenceId);
    AcDbObjectId attributeId;
    auto* attribute = new AcDbAttribute(AcGePoint3d(11, 10, 0), L"used", L"SWP1");
    ASSERT_EQ(reference->appendAttribute(attributeId, attribute), Acad::eOk);
    attribute->close();

    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbIdMapping idMap;
    AcDbObject* cloned = nullptr;
    ASSERT_EQ(reference->deepClone(space, cloned, idMap), Acad::eOk);
    space->close();
    auto* clone = AcDbBlockReference::cast(cloned);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->attributeIds().size(), 1u);
    AcDbObjectId cloneAttributeId = clone->attributeIds()[0];
    // A new id shows that the attribute was really copied and that the two references do not share
    // one object.
    EXPECT_NE(cloneAttributeId, attributeId);
    AcDbObjectId cloneId = clone->objectId();
    // Closed here, as it is opened for write below to be erased.
    clone->close();
    // The original keeps its own attribute.
    ASSERT_EQ(reference->attributeIds().size(), 1u);
    EXPECT_EQ(reference->attributeIds()[0], attributeId);
    reference->close();

    AcDbAttribute* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(copy, cloneAttributeId, AcDb::kForRead), Acad::eOk);
    // The copy must name the clone as its owner. Erasing goes from a reference to its attributes,
    // so a wrong link would show in the last two checks.
    EXPECT_EQ(copy->ownerId(), cloneId);
    EXPECT_STREQ(copy->textStringConst(), L"used");
    copy->close();
    // Erasing the clone leaves the original's attribute alone.
    AcDbEntity* toErase = nullptr;
    ASSERT_EQ(acdbOpenObject(toErase, cloneId, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(toErase->erase(), Acad::eOk);
    toErase->close();
    EXPECT_TRUE(cloneAttributeId.isErased());
    EXPECT_FALSE(attributeId.isErased());
}
