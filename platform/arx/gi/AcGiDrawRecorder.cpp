/*
 * Records what drawables draw: each accepted geometry call becomes one DrawPrimitive, stamped with
 * the traits, transform and nesting in force at that moment. Drawables reach the recorder through
 * a world draw and a viewport draw, whose geometries forward to one Impl that holds all the shared
 * state. Impl::draw() runs a drawable, nested ones included, and puts that state back afterwards.
 * drawEntityApart() records one entity into a record of its own and notes which view values it
 * asked for, and appendRecord() joins such a record to the recorder's own. View, deviations and
 * regeneration type are read while a drawable draws, so they must be set beforehand.
 */
#include "AcGiDrawRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AcGiDrawable.h"
#include "AcGiGraphicsCache.h"
#include "AcRxClass.h"

namespace {

// Fills every deviation slot at construction, and answers for a deviation type that has no slot.
constexpr double kDefaultDeviation = 0.5;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// The current traits. Setting one records nothing by itself: begin() copies the whole set into
// each primitive, so a change affects only what is drawn after it.
class RecordingTraits : public AcGiDrawableTraits {
public:
    DrawTraits values;

    void setColor(Adesk::UInt16 colorIndex) override
    {
        // Both forms of the colour are set, so color() and trueColor() agree after an index
        // colour.
        values.colorIndex = colorIndex;
        values.trueColor.setColorIndex(static_cast<Adesk::Int16>(colorIndex));
    }
    void setTrueColor(const AcCmEntityColor& color) override
    {
        values.trueColor = color;
        // Only these kinds of colour have an index to take over. After setColor(1) and then an RGB
        // colour, color() still answers 1 while trueColor() gives the RGB value.
        if (color.isByACI() || color.isByLayer() || color.isByBlock())
            values.colorIndex = static_cast<Adesk::UInt16>(color.colorIndex());
    }
    void setLayer(AcDbObjectId layerId) override { values.layerId = layerId; }
    void setLineType(AcDbObjectId linetypeId) override { values.linetypeId = linetypeId; }
    void setLineWeight(AcDb::LineWeight weight) override { values.lineWeight = weight; }
    void setLineTypeScale(double scale) override { values.linetypeScale = scale; }
    void setMaterial(AcDbObjectId materialId) override { values.materialId = materialId; }
    // The interface has no getter for the marker; it is seen only in the copied trait values.
    void setSelectionMarker(Adesk::LongPtr marker) override { values.selectionMarker = marker; }
    void setFillType(AcGiFillType fillType) override { values.fillType = fillType; }
    void setTransparency(const AcCmTransparency& transparency) override { values.transparency = transparency; }
    void setThickness(double thickness) override { values.thickness = thickness; }

    Adesk::UInt16 color() const override { return values.colorIndex; }
    AcCmEntityColor trueColor() const override { return values.trueColor; }
    AcDbObjectId layerId() const override { return values.layerId; }
    AcDbObjectId lineTypeId() const override { return values.linetypeId; }
    AcDb::LineWeight lineWeight() const override { return values.lineWeight; }
    double lineTypeScale() const override { return values.linetypeScale; }
    AcDbObjectId materialId() const override { return values.materialId; }
    AcGiFillType fillType() const override { return values.fillType; }
    AcCmTransparency transparency() const override { return values.transparency; }
    double thickness() const override { return values.thickness; }
};

// Circumcentre of three points; false when they are (nearly) collinear.
bool circumcentre(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, AcGePoint3d& centre)
{
    // Both edges are measured from p3, so the centre comes out as an offset from p3. For (1,0,0),
    // (0,1,0), (-1,0,0): a = (2,0,0), b = (1,1,0), a x b = (0,0,2), the denominator is 8, the
    // numerator (8,0,0), and the centre p3 + (1,0,0), the origin.
    AcGeVector3d a = p1 - p3;
    AcGeVector3d b = p2 - p3;
    AcGeVector3d axb = a.crossProduct(b);
    double denominator = 2.0 * axb.lengthSqrd();
    double scale = a.lengthSqrd() * b.lengthSqrd();
    // The squared cross product is compared with the squared edge lengths, so the test depends on
    // the angle at p3 and not on the size of the figure. Coincident points give zero and are
    // refused too, and centre is then left as it was.
    if (denominator <= 1e-24 * scale || denominator == 0.0) return false;
    AcGeVector3d numerator = (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb);
    centre = p3 + numerator / denominator;
    return true;
}

// Unlike normal(), this applies no drawing tolerance: a vector of length 1e-12 still yields its
// direction, and only a length that is practically zero gives the zero vector.
AcGeVector3d unitOrZero(const AcGeVector3d& v)
{
    double length = v.length();
    return length > 1e-300 ? v / length : AcGeVector3d();
}

}  // namespace

// Holds the state shared by the world and the viewport side. The nested classes below keep a
// reference to this object and work on its members directly, so it must stay at one address for as
// long as they live.
class AcGiDrawRecorder::Impl {
public:
    explicit Impl(AcGiRegenType regenType);

    // Primitive recording shared by the world and the viewport geometry.
    bool circle(bool fromViewport, const AcGePoint3d& centre, double radius, const AcGeVector3d& normal);
    bool circle(bool fromViewport, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    bool circularArc(bool fromViewport, const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType);
    bool circularArc(bool fromViewport, const AcGePoint3d& start, const AcGePoint3d& point,
                     const AcGePoint3d& end, AcGiArcType arcType);
    bool polyline(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normal,
                  Adesk::LongPtr marker);
    bool polygon(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points);
    bool polypoint(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normals,
                   const Adesk::LongPtr* markers);
    bool mesh(bool fromViewport, Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices,
              const AcGiEdgeData* edgeData, const AcGiFaceData* faceData, const AcGiVertexData* vertexData,
              bool autoGenerateNormals);
    bool shell(bool fromViewport, Adesk::UInt32 vertexCount, const AcGePoint3d* vertices,
               Adesk::UInt32 faceListSize, const Adesk::Int32* faceList, const AcGiEdgeData* edgeData,
               const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals);
    bool text(bool fromViewport, const AcGePoint3d& position, const AcGeVector3d& normal,
              const AcGeVector3d& direction, double height, double widthFactor, double obliqueAngle,
              const wchar_t* text);
    bool line(bool fromViewport, PrimitiveKind kind, const AcGePoint3d& p1, const AcGePoint3d& p2);
    bool draw(bool fromViewport, AcGiDrawable* drawable);

    bool pushModelTransform(const AcGeMatrix3d& transform);
    bool popModelTransform();
    // Each stack entry already includes the ones below it, so the top alone is the complete
    // transform.
    AcGeMatrix3d modelToWorld() const { return m_stack.empty() ? AcGeMatrix3d() : m_stack.back(); }

    double deviation(AcGiDeviationType type, const AcGePoint3d& point);

    DrawPrimitive& begin(PrimitiveKind kind, bool fromViewport);
    bool reject(const std::string& why);
    void clear();

    DrawRecord m_record;
    // Storage that entities drawn apart record into, kept from one to the next.
    static constexpr std::size_t kMaxSparePrimitives = 4096;
    // Empty between calls of drawEntityApart(); only its capacity is of use.
    std::vector<DrawPrimitive> m_sparePrimitives;
    RecordingTraits m_traits;
    std::vector<AcGeMatrix3d> m_stack;  // cumulative model-to-world transforms
    std::size_t m_stackFloor = 0;       // pushes of enclosing drawables, not to be popped
    // Depth of drawables being drawn, 0 outside any. drawEntityApart() relies on it to refuse a
    // call from inside a drawable.
    int m_nesting = 0;
    // Index in m_record.primitives of the drawable now drawing, or -1 at the top level.
    int m_parent = -1;
    // One answer for each AcGiDeviationType value, indexed by the value itself (0 to 4).
    std::array<double, 5> m_deviations;
    AcDbDatabase* m_database = nullptr;
    // View values asked since the last reset (AcGiViewValue bits); the graphics cache reads it.
    unsigned m_asked = 0;
    // Bits are only added here. drawEntityApart() sets the mask to zero around one entity to learn
    // what that entity alone asked for.
    void ask(unsigned value) { m_asked |= value; }

    class Context;
    class Viewport;
    class WorldGeometry;
    class ViewportGeometry;
    class WorldDraw;
    class ViewportDraw;
    // One of each is built with the Impl and kept, so the pointers handed out by worldDraw() and
    // viewportDraw() stay the same throughout its life.
    std::unique_ptr<Context> m_context;
    std::unique_ptr<Viewport> m_viewport;
    std::unique_ptr<WorldGeometry> m_worldGeometry;
    std::unique_ptr<ViewportGeometry> m_viewportGeometry;
    std::unique_ptr<WorldDraw> m_worldDraw;
    std::unique_ptr<ViewportDraw> m_viewportDraw;
};

// Of the questions answered here, only plot generation is noted as asked; the database and
// PostScript answers leave no bit.
class AcGiDrawRecorder::Impl::Context : public AcGiContext {
public:
    explicit Context(Impl& impl) : m_impl(impl) {}
    bool isPsOut() const override { return false; }
    bool isPlotGeneration() const override
    {
        m_impl.ask(kAcGiAskedPlotGeneration);
        return m_impl.m_record.plotGeneration;
    }
    AcDbDatabase* database() const override { return m_impl.m_database; }

private:
    Impl& m_impl;
};

// Eye coordinates: origin at the target, Z towards the camera, Y the up vector made
// perpendicular to Z, X = Y x Z.
class AcGiDrawRecorder::Impl::Viewport : public AcGiViewport {
public:
    explicit Viewport(Impl& impl) : m_impl(impl) {}
    // Reads the record in use at the moment, so while drawEntityApart() has swapped records this
    // is the entity's own copy of the view.
    const ViewportState& state() const { return m_impl.m_record.viewport; }

    void getCameraLocation(AcGePoint3d& location) const override
    {
        m_impl.ask(kAcGiAskedCamera);
        location = state().cameraLocation;
    }
    void getCameraTarget(AcGePoint3d& target) const override
    {
        m_impl.ask(kAcGiAskedCamera);
        target = state().cameraTarget;
    }
    void getCameraUpVector(AcGeVector3d& up) const override
    {
        m_impl.ask(kAcGiAskedCamera);
        up = state().upVector;
    }
    AcGeVector3d viewDir() const override
    {
        // Noted apart from the camera bit, so an entity that asks only for the direction is not
        // marked as having asked for the camera.
        m_impl.ask(kAcGiAskedViewDirection);
        return state().viewDirection();
    }
    void getModelToEyeTransform(AcGeMatrix3d& transform) const override
    {
        m_impl.ask(kAcGiAskedCamera);
        // The rightmost matrix acts first: model to world by the pushed transforms, then world to
        // eye. The answer therefore changes with each push and pop.
        transform = worldToEye() * m_impl.modelToWorld();
    }
    void getEyeToModelTransform(AcGeMatrix3d& transform) const override
    {
        m_impl.ask(kAcGiAskedCamera);
        transform = (worldToEye() * m_impl.modelToWorld()).inverse();
    }
    void getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override
    {
        m_impl.ask(kAcGiAskedClipping);
        clipFront = state().clipFront;
        clipBack = state().clipBack;
        front = state().frontClip;
        back = state().backClip;
    }
    bool isPerspective() const override
    {
        m_impl.ask(kAcGiAskedPerspective);
        return state().perspective;
    }

private:
    // Builds the eye's axes as a world coordinate system at the target and inverts it. With z =
    // (0,0,1) and up = (0,1,1), y becomes (0,1,0) and x = y x z is (1,0,0).
    AcGeMatrix3d worldToEye() const
    {
        AcGeVector3d z = state().viewDirection();
        // Takes away the part of the up vector along z, which is exact only when z has unit
        // length.
        AcGeVector3d y = state().upVector - z * state().upVector.dotProduct(z);
        // An up vector along the view direction leaves nothing to work with, so any perpendicular
        // is taken instead. For z = (0,0,1), perpVector() is (1,0,0) and y becomes (0,1,0).
        if (y.length() <= 1e-12) y = z.crossProduct(z.perpVector());
        y = unitOrZero(y);
        AcGeVector3d x = y.crossProduct(z);
        AcGeMatrix3d eyeToWorld;
        eyeToWorld.setCoordSystem(state().cameraTarget, x, y, z);
        return eyeToWorld.inverse();
    }

    Impl& m_impl;
};

namespace {

// Forwards every geometry call of a world or viewport geometry to the recorder, marking
// which of the two received it.
template <class Base, bool kFromViewport>
class ForwardingGeometry : public Base {
public:
    explicit ForwardingGeometry(AcGiDrawRecorder::Impl& impl) : m_impl(impl) {}

    bool circle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal) override
    {
        return m_impl.circle(kFromViewport, centre, radius, normal);
    }
    bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) override
    {
        return m_impl.circle(kFromViewport, p1, p2, p3);
    }
    bool circularArc(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) override
    {
        return m_impl.circularArc(kFromViewport, centre, radius, normal, startVector, sweepAngle, arcType);
    }
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) override
    {
        return m_impl.circularArc(kFromViewport, start, point, end, arcType);
    }
    bool polyline(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normal,
                  Adesk::LongPtr subEntMarker) override
    {
        return m_impl.polyline(kFromViewport, count, points, normal, subEntMarker);
    }
    bool polygon(Adesk::UInt32 count, const AcGePoint3d* points) override
    {
        return m_impl.polygon(kFromViewport, count, points);
    }
    bool polypoint(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normals,
                   const Adesk::LongPtr* subEntMarkers) override
    {
        return m_impl.polypoint(kFromViewport, count, points, normals, subEntMarkers);
    }
    bool mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
              const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals) override
    {
        return m_impl.mesh(kFromViewport, rows, columns, vertices, edgeData, faceData, vertexData,
                           autoGenerateNormals);
    }
    // The extra data pointer is accepted to satisfy the interface but does not reach the record.
    bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
               const Adesk::Int32* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
               const AcGiVertexData* vertexData, const void* /*xData*/, bool autoGenerateNormals) override
    {
        return m_impl.shell(kFromViewport, vertexCount, vertices, faceListSize, faceList, edgeData, faceData,
                            vertexData, autoGenerateNormals);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              double height, double widthFactor, double obliqueAngle, const wchar_t* text) override
    {
        return m_impl.text(kFromViewport, position, normal, direction, height, widthFactor, obliqueAngle, text);
    }
    bool xline(const AcGePoint3d& p1, const AcGePoint3d& p2) override
    {
        // Xline and ray share one recording routine and both store two points; only the kind tells
        // a reader how far the line runs.
        return m_impl.line(kFromViewport, PrimitiveKind::Xline, p1, p2);
    }
    bool ray(const AcGePoint3d& start, const AcGePoint3d& through) override
    {
        return m_impl.line(kFromViewport, PrimitiveKind::Ray, start, through);
    }
    bool draw(AcGiDrawable* drawable) override { return m_impl.draw(kFromViewport, drawable); }

    bool pushModelTransform(const AcGeMatrix3d& transform) override { return m_impl.pushModelTransform(transform); }
    bool pushModelTransform(const AcGeVector3d& normal) override
    {
        // The normal is turned into a matrix and lands on the same stack as the other form, so one
        // popModelTransform() undoes either.
        return m_impl.pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
    }
    bool popModelTransform() override { return m_impl.popModelTransform(); }
    AcGeMatrix3d getModelToWorldTransform() const override { return m_impl.modelToWorld(); }
    AcGeMatrix3d getWorldToModelTransform() const override { return m_impl.modelToWorld().inverse(); }

private:
    AcGiDrawRecorder::Impl& m_impl;
};

}  // namespace

// setExtents() keeps its empty base version, so extents given by a drawable leave no trace in the
// record.
class AcGiDrawRecorder::Impl::WorldGeometry : public ForwardingGeometry<AcGiWorldGeometry, false> {
    using ForwardingGeometry::ForwardingGeometry;
};

// Differs from the world geometry in the mark it passes on, which ends up in each primitive's
// fromViewportDraw.
class AcGiDrawRecorder::Impl::ViewportGeometry : public ForwardingGeometry<AcGiViewportGeometry, true> {
    using ForwardingGeometry::ForwardingGeometry;
};

// What a drawable receives in worldDraw(). Isoline count, dragging and regeneration abort are not
// overridden, so it sees the interface's defaults: 4 isolines, not dragging, no abort.
class AcGiDrawRecorder::Impl::WorldDraw : public AcGiWorldDraw {
public:
    explicit WorldDraw(Impl& impl) : m_impl(impl) {}
    AcGiWorldGeometry& geometry() const override { return *m_impl.m_worldGeometry; }
    AcGiGeometry* rawGeometry() const override { return m_impl.m_worldGeometry.get(); }
    AcGiRegenType regenType() const override
    {
        m_impl.ask(kAcGiAskedRegenType);
        return m_impl.m_record.regenType;
    }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_impl.m_traits; }
    AcGiContext* context() override { return m_impl.m_context.get(); }
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override
    {
        return m_impl.deviation(type, point);
    }

private:
    Impl& m_impl;
};

// Shares traits, context and deviations with WorldDraw, so traits set during worldDraw() still
// hold when the same drawable goes on to viewportDraw().
class AcGiDrawRecorder::Impl::ViewportDraw : public AcGiViewportDraw {
public:
    explicit ViewportDraw(Impl& impl) : m_impl(impl) {}
    AcGiViewportGeometry& geometry() const override { return *m_impl.m_viewportGeometry; }
    AcGiViewport& viewport() const override { return *m_impl.m_viewport; }
    AcGiGeometry* rawGeometry() const override { return m_impl.m_viewportGeometry.get(); }
    AcGiRegenType regenType() const override
    {
        m_impl.ask(kAcGiAskedRegenType);
        return m_impl.m_record.regenType;
    }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_impl.m_traits; }
    AcGiContext* context() override { return m_impl.m_context.get(); }
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override
    {
        return m_impl.deviation(type, point);
    }

private:
    Impl& m_impl;
};

// The helper objects receive *this while it is still under construction; that works because their
// constructors only store the reference. Their classes must be complete here, so this constructor
// has to follow them.
AcGiDrawRecorder::Impl::Impl(AcGiRegenType regenType)
    : m_context(std::make_unique<Context>(*this)),
      m_viewport(std::make_unique<Viewport>(*this)),
      m_worldGeometry(std::make_unique<WorldGeometry>(*this)),
      m_viewportGeometry(std::make_unique<ViewportGeometry>(*this)),
      m_worldDraw(std::make_unique<WorldDraw>(*this)),
      m_viewportDraw(std::make_unique<ViewportDraw>(*this))
{
    m_record.regenType = regenType;
    m_deviations.fill(kDefaultDeviation);
}

// Starts every primitive, so that all kinds carry the same surrounding state. The reference points
// into a vector and holds only until the next primitive is added; callers fill it in at once and
// let it go.
DrawPrimitive& AcGiDrawRecorder::Impl::begin(PrimitiveKind kind, bool fromViewport)
{
    DrawPrimitive& primitive = m_record.primitives.emplace_back();
    primitive.kind = kind;
    primitive.traits = m_traits.values;
    primitive.modelToWorld = modelToWorld();
    // Counts all transforms in force, those pushed by enclosing drawables included.
    primitive.transformDepth = static_cast<int>(m_stack.size());
    primitive.nestingDepth = m_nesting;
    primitive.parent = m_parent;
    primitive.fromViewportDraw = fromViewport;
    return primitive;
}

// Notes a refused call without adding a primitive. It returns false like a recorded call, so a
// drawable cannot tell the two apart and goes on; the reason is found in rejectedCalls.
bool AcGiDrawRecorder::Impl::reject(const std::string& why)
{
    m_record.rejectedCalls.push_back(why);
    return false;
}

// Empties the record but keeps the settings stored inside it. Deviations, database and the mask of
// asked values lie outside the record and are not touched. Call it between entities, since draw()
// holds an index into the record while a drawable runs.
void AcGiDrawRecorder::Impl::clear()
{
    AcGiRegenType regenType = m_record.regenType;
    bool plotGeneration = m_record.plotGeneration;
    ViewportState viewport = m_record.viewport;
    m_record = DrawRecord();
    m_record.regenType = regenType;
    m_record.plotGeneration = plotGeneration;
    m_record.viewport = viewport;
    m_traits.values = DrawTraits();
    m_stack.clear();
    m_stackFloor = 0;
    m_nesting = 0;
    m_parent = -1;
}

// Centre, radius and normal are stored as given, in model coordinates; the transform is kept
// beside them in the primitive and not applied.
bool AcGiDrawRecorder::Impl::circle(bool fromViewport, const AcGePoint3d& centre, double radius,
                                    const AcGeVector3d& normal)
{
    DrawPrimitive& primitive = begin(PrimitiveKind::Circle, fromViewport);
    primitive.centre = centre;
    primitive.radius = radius;
    primitive.normal = normal;
    return false;
}

bool AcGiDrawRecorder::Impl::circle(bool fromViewport, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                    const AcGePoint3d& p3)
{
    AcGePoint3d centre;
    // Tested before begin(), so a refused circle leaves no half-filled primitive behind.
    if (!circumcentre(p1, p2, p3, centre)) return reject("circle: the three points are collinear");
    DrawPrimitive& primitive = begin(PrimitiveKind::Circle, fromViewport);
    primitive.threePointForm = true;
    primitive.points = {p1, p2, p3};
    primitive.centre = centre;
    primitive.radius = (p1 - centre).length();
    // The normal follows the order of the points by the right-hand rule: (1,0,0), (0,1,0),
    // (-1,0,0) run counter-clockwise about (0,0,1). Reversing the points turns it round.
    primitive.normal = unitOrZero((p2 - p1).crossProduct(p3 - p2));
    return false;
}

bool AcGiDrawRecorder::Impl::circularArc(bool fromViewport, const AcGePoint3d& centre, double radius,
                                         const AcGeVector3d& normal, const AcGeVector3d& startVector,
                                         double sweepAngle, AcGiArcType arcType)
{
    DrawPrimitive& primitive = begin(PrimitiveKind::CircularArc, fromViewport);
    primitive.centre = centre;
    primitive.radius = radius;
    primitive.normal = normal;
    primitive.startVector = startVector;
    primitive.sweepAngle = sweepAngle;
    primitive.arcType = arcType;
    return false;
}

bool AcGiDrawRecorder::Impl::circularArc(bool fromViewport, const AcGePoint3d& start, const AcGePoint3d& point,
                                         const AcGePoint3d& end, AcGiArcType arcType)
{
    AcGePoint3d centre;
    if (!circumcentre(start, point, end, centre)) return reject("circularArc: the three points are collinear");
    // With the normal taken from start, point, end in that order, a counter-clockwise sweep from
    // start passes through point before it reaches end.
    AcGeVector3d normal = unitOrZero((point - start).crossProduct(end - point));
    AcGeVector3d startVector = start - centre;
    // From (1,0,0) through (0,1,0) to (0,-1,0) the normal is +Z and the plain angle is pi/2, but
    // the cross product points against the normal, so the sweep is 3pi/2.
    double sweep = startVector.angleTo(end - centre, normal);
    // The angle can come out as 0 when the ends all but meet, which here means a whole turn. Ends
    // that coincide exactly were already refused by circumcentre().
    if (sweep <= 0.0) sweep = kTwoPi;
    DrawPrimitive& primitive = begin(PrimitiveKind::CircularArc, fromViewport);
    primitive.threePointForm = true;
    primitive.points = {start, point, end};
    primitive.centre = centre;
    primitive.radius = startVector.length();
    primitive.normal = normal;
    primitive.startVector = startVector;
    primitive.sweepAngle = sweep;
    primitive.arcType = arcType;
    return false;
}

bool AcGiDrawRecorder::Impl::polyline(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points,
                                      const AcGeVector3d* normal, Adesk::LongPtr marker)
{
    // A null pointer is accepted with a count of zero and gives an empty polyline; only a missing
    // array that should hold points is refused.
    if (count > 0 && !points) return reject("polyline: no points");
    DrawPrimitive& primitive = begin(PrimitiveKind::Polyline, fromViewport);
    primitive.points.assign(points, points + count);
    if (normal) {
        primitive.normal = *normal;
        // Tells a normal that was passed from the primitive's default, which a reader could not do
        // from the value alone.
        primitive.hasNormal = true;
    }
    // The marker of this call is kept apart from the selection marker in the traits, so neither
    // overwrites the other.
    primitive.subEntityMarker = marker;
    return false;
}

bool AcGiDrawRecorder::Impl::polygon(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points)
{
    if (count > 0 && !points) return reject("polygon: no points");
    DrawPrimitive& primitive = begin(PrimitiveKind::Polygon, fromViewport);
    // The points are kept as given; no closing point is added.
    primitive.points.assign(points, points + count);
    return false;
}

bool AcGiDrawRecorder::Impl::polypoint(bool fromViewport, Adesk::UInt32 count, const AcGePoint3d* points,
                                       const AcGeVector3d* normals, const Adesk::LongPtr* markers)
{
    if (count > 0 && !points) return reject("polypoint: no points");
    DrawPrimitive& primitive = begin(PrimitiveKind::Polypoint, fromViewport);
    primitive.points.assign(points, points + count);
    // Normals and markers hold one entry for each point, and either list stays empty when it is
    // not given.
    if (normals) primitive.pointNormals.assign(normals, normals + count);
    if (markers) primitive.pointMarkers.assign(markers, markers + count);
    return false;
}

namespace {

// A null source leaves the target as it is, so in a new primitive an empty list means the data was
// not given. The source must hold at least count elements.
template <class T>
void copyIfGiven(std::vector<T>& target, const T* source, std::size_t count)
{
    if (source) target.assign(source, source + count);
}

// Copies the optional data into the primitive, because the caller's arrays need only last for the
// call. The arrays carry no length of their own, so the counts passed in must match the mesh or
// shell exactly.
void copyEdgeFaceVertexData(DrawPrimitive& primitive, std::size_t edges, std::size_t faces, std::size_t vertices,
                            const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                            const AcGiVertexData* vertexData)
{
    if (edgeData) {
        copyIfGiven(primitive.edgeVisibility, edgeData->visibility(), edges);
        copyIfGiven(primitive.edgeColors, edgeData->colors(), edges);
        copyIfGiven(primitive.edgeMarkers, edgeData->selectionMarkers(), edges);
    }
    if (faceData) {
        copyIfGiven(primitive.faceColors, faceData->colors(), faces);
        copyIfGiven(primitive.faceNormals, faceData->normals(), faces);
        copyIfGiven(primitive.faceVisibility, faceData->visibility(), faces);
    }
    if (vertexData) copyIfGiven(primitive.vertexNormals, vertexData->normals(), vertices);
}

}  // namespace

bool AcGiDrawRecorder::Impl::mesh(bool fromViewport, Adesk::UInt32 rows, Adesk::UInt32 columns,
                                  const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
                                  const AcGiFaceData* faceData, const AcGiVertexData* vertexData,
                                  bool autoGenerateNormals)
{
    // Widened before multiplying: 70000 by 70000 is 4.9e9, which would overflow 32 bits.
    std::size_t vertexCount = static_cast<std::size_t>(rows) * columns;
    if (vertexCount > 0 && !vertices) return reject("mesh: no vertices");
    DrawPrimitive& primitive = begin(PrimitiveKind::Mesh, fromViewport);
    primitive.rows = rows;
    primitive.columns = columns;
    primitive.points.assign(vertices, vertices + vertexCount);
    primitive.autoGenerateNormals = autoGenerateNormals;
    // Edge data follows the layout set out in AcGi.h: 3 rows of 4 columns have 3*3 + 4*2 = 17
    // edges, and they enclose 2*3 = 6 faces.
    copyEdgeFaceVertexData(primitive, meshEdgeCount(rows, columns), meshFaceCount(rows, columns), vertexCount,
                           edgeData, faceData, vertexData);
    return false;
}

bool AcGiDrawRecorder::Impl::shell(bool fromViewport, Adesk::UInt32 vertexCount, const AcGePoint3d* vertices,
                                   Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                                   const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                   const AcGiVertexData* vertexData, bool autoGenerateNormals)
{
    if (vertexCount > 0 && !vertices) return reject("shell: no vertices");
    std::vector<ShellFace> faces;
    // The face list is parsed before anything is recorded, so an inconsistent one leaves only a
    // note. The parsed faces also supply the edge and face counts below, while the primitive keeps
    // the raw list.
    if (!parseShellFaces(faceList, faceListSize, vertexCount, faces))
        return reject("shell: inconsistent face list");
    DrawPrimitive& primitive = begin(PrimitiveKind::Shell, fromViewport);
    primitive.points.assign(vertices, vertices + vertexCount);
    if (faceListSize > 0) primitive.faceList.assign(faceList, faceList + faceListSize);
    primitive.autoGenerateNormals = autoGenerateNormals;
    copyEdgeFaceVertexData(primitive, shellEdgeCount(faces), faces.size(), vertexCount, edgeData, faceData,
                           vertexData);
    return false;
}

bool AcGiDrawRecorder::Impl::text(bool fromViewport, const AcGePoint3d& position, const AcGeVector3d& normal,
                                  const AcGeVector3d& direction, double height, double widthFactor,
                                  double obliqueAngle, const wchar_t* text)
{
    DrawPrimitive& primitive = begin(PrimitiveKind::Text, fromViewport);
    primitive.points = {position};
    primitive.normal = normal;
    primitive.direction = direction;
    primitive.height = height;
    primitive.widthFactor = widthFactor;
    primitive.obliqueAngle = obliqueAngle;
    // A null string is recorded as empty text, since a wide string cannot be built from a null
    // pointer.
    primitive.text = text ? text : L"";
    return false;
}

bool AcGiDrawRecorder::Impl::line(bool fromViewport, PrimitiveKind kind, const AcGePoint3d& p1,
                                  const AcGePoint3d& p2)
{
    DrawPrimitive& primitive = begin(kind, fromViewport);
    primitive.points = {p1, p2};
    return false;
}

// Records a drawable as one entry followed by everything it draws. The entry comes first so that
// its children can name it as their parent, and its remaining fields are filled in as the drawing
// proceeds.
bool AcGiDrawRecorder::Impl::draw(bool fromViewport, AcGiDrawable* drawable)
{
    if (!drawable) return reject("draw: no drawable");
    // An index is kept instead of a reference, because the drawable's own primitives may make the
    // vector reallocate. The block below ends the life of its reference for the same reason.
    const std::size_t index = m_record.primitives.size();
    {
        DrawPrimitive& entry = begin(PrimitiveKind::Drawable, fromViewport);
        AcRxClass* cls = drawable->isA();
        if (cls) entry.className = cls->name();
        entry.drawable = drawable;
    }
    // Saved before setAttributes() so that neither the drawable's traits nor its own changes while
    // drawing leak into the siblings that follow.
    const DrawTraits savedTraits = m_traits.values;
    const std::size_t savedFloor = m_stackFloor;
    const int savedParent = m_parent;

    // The drawable starts from the traits of whatever encloses it and changes only those it sets.
    Adesk::UInt32 flags = drawable->setAttributes(&m_traits);
    m_record.primitives[index].drawableFlags = flags;
    // begin() copied the traits as they were before setAttributes(), so the entry is given the
    // drawable's own here.
    m_record.primitives[index].traits = m_traits.values;
    // An invisible drawable keeps its entry, with flags and traits, but is not asked to draw and
    // has no children.
    if (!(flags & AcGiDrawable::kDrawableIsInvisible)) {
        // Raising the floor to the present height keeps the drawable from popping transforms its
        // parent pushed.
        m_stackFloor = m_stack.size();
        m_parent = static_cast<int>(index);
        ++m_nesting;
        bool complete = drawable->worldDraw(m_worldDraw.get());
        m_record.primitives[index].worldDrawResult = complete;
        // A false result from worldDraw() asks for a drawing per viewport, so that follows at
        // once. What both calls draw lies under the same entry.
        if (!complete) {
            m_record.primitives[index].viewportDrawCalled = true;
            drawable->viewportDraw(m_viewportDraw.get());
        }
        --m_nesting;
        // Transforms the drawable left on the stack are counted and dropped; otherwise they would
        // move everything drawn after it. With a floor of 1 and 3 entries, 2 are counted.
        if (m_stack.size() > m_stackFloor) {
            m_record.unpoppedTransforms += static_cast<int>(m_stack.size() - m_stackFloor);
            m_stack.resize(m_stackFloor);
        }
    }
    m_stackFloor = savedFloor;
    m_parent = savedParent;
    m_traits.values = savedTraits;
    // One past the last primitive drawn inside, at whatever depth. An entry at index 4 with three
    // primitives inside ends at 8, and one with nothing inside ends at its own index plus 1.
    m_record.primitives[index].endIndex = static_cast<int>(m_record.primitives.size());
    return false;
}

bool AcGiDrawRecorder::Impl::pushModelTransform(const AcGeMatrix3d& transform)
{
    // The new transform goes on the right, so it acts on the points first and the enclosing ones
    // after it. Pushing a move and then a rotation turns the points before moving them.
    m_stack.push_back(modelToWorld() * transform);
    return false;
}

bool AcGiDrawRecorder::Impl::popModelTransform()
{
    // A pop at the floor is counted and ignored. This covers both an empty stack and a drawable
    // trying to remove its parent's transform.
    if (m_stack.size() <= m_stackFloor) {
        ++m_record.unmatchedPops;
        return false;
    }
    m_stack.pop_back();
    return false;
}

// The answer depends only on the type. The point is kept with the query, so a reader can see where
// a drawable asked, but it does not change the result.
double AcGiDrawRecorder::Impl::deviation(AcGiDeviationType type, const AcGePoint3d& point)
{
    ask(kAcGiAskedDeviation);
    int slot = static_cast<int>(type);
    double answer = (slot >= 0 && slot < static_cast<int>(m_deviations.size())) ? m_deviations[slot]
                                                                               : kDefaultDeviation;
    m_record.deviationQueries.push_back(DeviationQuery{type, point, answer});
    return answer;
}

AcGiDrawRecorder::AcGiDrawRecorder(AcGiRegenType regenType) : m_impl(std::make_unique<Impl>(regenType)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
AcGiDrawRecorder::~AcGiDrawRecorder() = default;

void AcGiDrawRecorder::setRegenType(AcGiRegenType regenType) { m_impl->m_record.regenType = regenType; }

void AcGiDrawRecorder::setPlotGeneration(bool plotGeneration) { m_impl->m_record.plotGeneration = plotGeneration; }

void AcGiDrawRecorder::setDatabase(AcDbDatabase* database) { m_impl->m_database = database; }

// Changes the camera only; clipping and perspective keep their values.
void AcGiDrawRecorder::setView(const AcGePoint3d& cameraLocation, const AcGePoint3d& cameraTarget,
                               const AcGeVector3d& upVector)
{
    ViewportState& viewport = m_impl->m_record.viewport;
    viewport.cameraLocation = cameraLocation;
    viewport.cameraTarget = cameraTarget;
    viewport.upVector = upVector;
}

void AcGiDrawRecorder::setClipping(bool clipFront, bool clipBack, double frontClip, double backClip)
{
    ViewportState& viewport = m_impl->m_record.viewport;
    viewport.clipFront = clipFront;
    viewport.clipBack = clipBack;
    viewport.frontClip = frontClip;
    viewport.backClip = backClip;
}

void AcGiDrawRecorder::setPerspective(bool perspective) { m_impl->m_record.viewport.perspective = perspective; }

void AcGiDrawRecorder::setDeviation(AcGiDeviationType type, double deviation)
{
    int slot = static_cast<int>(type);
    // A type outside the table is ignored, and deviation() goes on answering it with the default.
    if (slot >= 0 && slot < static_cast<int>(m_impl->m_deviations.size())) m_impl->m_deviations[slot] = deviation;
}

// Overwrites every slot, so values for single types must be set after this call.
void AcGiDrawRecorder::setDeviation(double deviation) { m_impl->m_deviations.fill(deviation); }

AcGiWorldDraw* AcGiDrawRecorder::worldDraw() { return m_impl->m_worldDraw.get(); }

AcGiViewportDraw* AcGiDrawRecorder::viewportDraw() { return m_impl->m_viewportDraw.get(); }

AcGiDrawableTraits* AcGiDrawRecorder::traits() { return &m_impl->m_traits; }

const DrawTraits& AcGiDrawRecorder::currentTraits() const { return m_impl->m_traits.values; }

void AcGiDrawRecorder::resetTraits() { m_impl->m_traits.values = DrawTraits(); }

// Starts a top-level entity from default traits, so nothing carries over from the one before.
// Transforms pushed from outside still apply. The result is false even for a null drawable, which
// shows up only in rejectedCalls.
bool AcGiDrawRecorder::drawEntity(AcGiDrawable* drawable)
{
    resetTraits();
    return m_impl->draw(false, drawable);
}

// A copy of the settings a drawable's output may depend on, kept beside the graphics it produced.
// The database is not among them.
AcGiViewSettings AcGiDrawRecorder::viewSettings() const
{
    AcGiViewSettings settings;
    settings.regenType = m_impl->m_record.regenType;
    settings.plotGeneration = m_impl->m_record.plotGeneration;
    settings.viewport = m_impl->m_record.viewport;
    settings.deviations = m_impl->m_deviations;
    return settings;
}

bool AcGiDrawRecorder::drawEntityApart(AcGiDrawable* drawable, EntityGraphics& graphics)
{
    Impl& impl = *m_impl;
    // Only a top-level call with no transform pushed is accepted, since an outer transform or
    // parent would be written into primitives meant to stand alone. On refusal graphics is left
    // untouched.
    if (!drawable || impl.m_nesting != 0 || !impl.m_stack.empty()) return false;
    graphics.view = viewSettings();
    DrawRecord& part = graphics.record;
    part = DrawRecord();
    // After the swap the drawable reads its settings from this record, so they must be copied in
    // first.
    part.regenType = impl.m_record.regenType;
    part.plotGeneration = impl.m_record.plotGeneration;
    part.viewport = impl.m_record.viewport;
    // The entity draws into a record of its own, so its indices count from 0 and nothing is
    // copied; the recorder's record is put back afterwards. It records into the spare
    // storage of earlier entities (no growing step by step), and its primitives then move to
    // storage of their exact size, so kept graphics carry no spare room.
    impl.m_sparePrimitives.clear();
    part.primitives = std::move(impl.m_sparePrimitives);
    std::swap(part, impl.m_record);
    // The earlier bits are set aside, so that the mask read after drawing belongs to this entity
    // alone, and are then added back for whoever reads the total.
    const unsigned askedBefore = impl.m_asked;
    impl.m_asked = 0;
    resetTraits();
    graphics.drawResult = impl.draw(false, drawable);
    graphics.askedViewValues = impl.m_asked;
    impl.m_asked |= askedBefore;
    // Puts the recorder's own record back, unchanged, and leaves the entity's primitives in part.
    std::swap(part, impl.m_record);
    resetTraits();
    std::vector<DrawPrimitive> exact;
    exact.reserve(part.primitives.size());
    std::move(part.primitives.begin(), part.primitives.end(), std::back_inserter(exact));
    // Takes back the grown storage for the next entity; the clear that follows destroys the
    // moved-from elements but keeps the capacity.
    impl.m_sparePrimitives = std::move(part.primitives);
    impl.m_sparePrimitives.clear();
    // One huge entity's room (a block of thousands of parts) is not kept for the rest.
    if (impl.m_sparePrimitives.capacity() > Impl::kMaxSparePrimitives)
        impl.m_sparePrimitives = std::vector<DrawPrimitive>();
    part.primitives = std::move(exact);
    // True means the entity was recorded; what its draw returned is in graphics.drawResult.
    return true;
}

// Adds a finished record behind the present one and leaves the recorder's settings alone. The part
// must be a different record from the recorder's own, because the vector grows while the part is
// being walked.
void AcGiDrawRecorder::appendRecord(const DrawRecord& part)
{
    DrawRecord& record = m_impl->m_record;
    const int offset = static_cast<int>(record.primitives.size());
    for (const DrawPrimitive& primitive : part.primitives) {
        DrawPrimitive& copy = record.primitives.emplace_back(primitive);
        // Indices in the part count from 0. Behind 10 existing primitives a parent of 2 becomes 12
        // and an end index of 5 becomes 15, while a top-level parent of -1 stays as it is.
        if (copy.parent >= 0) copy.parent += offset;
        if (copy.kind == PrimitiveKind::Drawable) copy.endIndex += offset;
    }
    record.deviationQueries.insert(record.deviationQueries.end(), part.deviationQueries.begin(),
                                   part.deviationQueries.end());
    record.rejectedCalls.insert(record.rejectedCalls.end(), part.rejectedCalls.begin(), part.rejectedCalls.end());
    record.unmatchedPops += part.unmatchedPops;
    record.unpoppedTransforms += part.unpoppedTransforms;
}

const DrawRecord& AcGiDrawRecorder::record() const { return m_impl->m_record; }

// Hands the record over without copying it and starts a new one with the same settings. Unlike
// clear(), it leaves traits and pushed transforms in place. Call it between entities, because
// draw() goes on using its saved index.
DrawRecord AcGiDrawRecorder::takeRecord()
{
    DrawRecord taken = std::move(m_impl->m_record);
    // A moved-from record has no dependable contents, so it is replaced before the settings are
    // put back.
    m_impl->m_record = DrawRecord();
    m_impl->m_record.regenType = taken.regenType;
    m_impl->m_record.plotGeneration = taken.plotGeneration;
    m_impl->m_record.viewport = taken.viewport;
    return taken;
}

void AcGiDrawRecorder::clear() { m_impl->clear(); }
