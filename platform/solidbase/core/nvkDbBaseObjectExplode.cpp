// Exploding a part: the part is drawn once in the explode regeneration and what its views
// draw becomes plain drawing entities (see nvkDbBaseObject::subExplode).
#include "nvkDbBaseObject.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcGiDrawable.h"
#include "nvkDbBaseObject.h"

namespace {

// The deviation every query of the explode draw is answered with (drawing units): the
// host's default when no view is involved.
constexpr double kExplodeDeviation = 0.5;
// Polyface vertex numbers are 16-bit.
constexpr int kMaxPolyfaceVertices = 32767;

// Remembers what the views set while they draw. A piece takes these values at the moment it is
// added, so a trait set after a primitive affects the following pieces and not that one.
class ExplodeTraits : public AcGiDrawableTraits {
public:
    // Writes the same member as setTrueColor, so whichever of the two was called last decides the
    // colour.
    void setColor(Adesk::UInt16 colorIndex) override { m_color.setColorIndex(static_cast<Adesk::Int16>(colorIndex)); }
    void setTrueColor(const AcCmEntityColor& color) override { m_color = color; }
    void setLayer(AcDbObjectId layerId) override { m_layer = layerId; }
    void setLineType(AcDbObjectId linetypeId) override { m_linetype = linetypeId; }
    void setLineWeight(AcDb::LineWeight weight) override { m_weight = weight; }
    void setLineTypeScale(double scale) override { m_linetypeScale = scale; }
    void setMaterial(AcDbObjectId materialId) override { m_material = materialId; }
    void setSelectionMarker(Adesk::LongPtr) override {}
    void setFillType(AcGiFillType fillType) override { m_fill = fillType; }
    void setTransparency(const AcCmTransparency& transparency) override { m_transparency = transparency; }
    void setThickness(double thickness) override { m_thickness = thickness; }

    Adesk::UInt16 color() const override { return static_cast<Adesk::UInt16>(m_color.colorIndex()); }
    AcCmEntityColor trueColor() const override { return m_color; }
    AcDbObjectId layerId() const override { return m_layer; }
    AcDbObjectId lineTypeId() const override { return m_linetype; }
    AcDb::LineWeight lineWeight() const override { return m_weight; }
    double lineTypeScale() const override { return m_linetypeScale; }
    AcDbObjectId materialId() const override { return m_material; }
    AcGiFillType fillType() const override { return m_fill; }
    AcCmTransparency transparency() const override { return m_transparency; }
    double thickness() const override { return m_thickness; }

    // The values addPrimitive reads, and the line type scale, put aside while a nested drawable
    // draws. A further trait that addPrimitive comes to apply must be added here and in save and
    // restore, or a block's setting would leak into the pieces drawn after it.
    struct State {
        AcCmEntityColor color;
        AcDbObjectId layer, linetype, material;
        AcDb::LineWeight weight;
        double linetypeScale;
    };
    // The braces fill State in its order of declaration. Layer, line type and material share one
    // type, so the compiler would accept them swapped.
    State save() const { return {m_color, m_layer, m_linetype, m_material, m_weight, m_linetypeScale}; }
    void restore(const State& s)
    {
        m_color = s.color;
        m_layer = s.layer;
        m_linetype = s.linetype;
        m_material = s.material;
        m_weight = s.weight;
        m_linetypeScale = s.linetypeScale;
    }

private:
    AcCmEntityColor m_color;  // by layer
    // Null means that nothing was set; addPrimitive then leaves the value the piece took from the
    // part.
    AcDbObjectId m_layer, m_linetype, m_material;
    // There is no unset state here as with the ids: addPrimitive applies the weight to every
    // primitive, so without a call to setLineWeight the piece ends up by layer.
    AcDb::LineWeight m_weight = AcDb::kLnWtByLayer;
    double m_linetypeScale = 1.0;
    AcGiFillType m_fill = kAcGiFillNever;
    AcCmTransparency m_transparency;
    double m_thickness = 0.0;
};

class ExplodeContext : public AcGiContext {
public:
    explicit ExplodeContext(AcDbDatabase* db) : m_db(db) {}
    bool isPsOut() const override { return false; }
    bool isPlotGeneration() const override { return false; }
    AcDbDatabase* database() const override { return m_db; }

private:
    AcDbDatabase* m_db;
};

// Collects the pieces of one polyface, opening a new one when the vertex numbers run out.
class PolyfaceBuilder {
public:
    // Only the pointer and the reference are kept, so the vertices and the list must outlive the
    // builder.
    PolyfaceBuilder(const AcGePoint3d* vertices, std::vector<AcDbEntity*>& out) : m_vertices(vertices), m_out(out) {}
    // The last polyface reaches the list only here. Callers therefore close the builder's block
    // before they read the list.
    ~PolyfaceBuilder() { flush(); }

    // Corners are vertex indices of the input; visible[k] tells whether the edge from corner
    // k to corner k+1 is drawn.
    void addFace(const Adesk::Int32* corners, const bool* visible, int count)
    {
        if (count < 3 || count > 4) return;
        // Counts all corners of the face as new, even those already numbered, so a face is never
        // divided between two meshes. With 32763 vertices in use a quad still fits (32767); with
        // 32764 it opens a new mesh.
        if (!m_mesh || m_numbers.size() + static_cast<std::size_t>(count) > kMaxPolyfaceVertices) {
            flush();
            m_mesh = new AcDbPolyFaceMesh();
        }
        // A triangle leaves the fourth number at 0, which a polyface reads as no corner.
        Adesk::Int16 numbers[4] = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k) {
            const int n = number(corners[k]);
            // A polyface hides the edge that starts at a corner by a negative vertex number. With
            // corners 1, 2, 3 and the middle edge hidden the face is stored as 1, -2, 3.
            numbers[k] = static_cast<Adesk::Int16>(visible[k] ? n : -n);
        }
        m_mesh->appendFace(numbers[0], numbers[1], numbers[2], numbers[3]);
    }

    void flush()
    {
        if (m_mesh) {
            // The mesh passes to the list, which does not free it; a mesh without faces is deleted
            // here instead.
            if (m_mesh->numFaces() > 0) m_out.push_back(m_mesh);
            else delete m_mesh;
        }
        m_mesh = nullptr;
        // Numbers hold for one mesh only. A vertex shared with the next mesh is appended there
        // again under a new number.
        m_numbers.clear();
    }

private:
    // Gives the vertex's number in the current mesh and appends it on first use. Vertices no face
    // refers to stay out, and faces that share a corner share its number. Needs an open mesh,
    // which addFace ensures.
    int number(Adesk::Int32 index)
    {
        auto it = m_numbers.find(index);
        if (it != m_numbers.end()) return it->second;
        int n = 0;
        m_mesh->appendVertex(m_vertices[index], &n);
        m_numbers.emplace(index, n);
        return n;
    }

    const AcGePoint3d* m_vertices;
    std::vector<AcDbEntity*>& m_out;
    AcDbPolyFaceMesh* m_mesh = nullptr;
    std::map<Adesk::Int32, int> m_numbers;
};

class ExplodeDraw;

// Turns each primitive into a new entity in model coordinates and passes it to add, which brings
// it to world coordinates. All primitives return false, which tells the drawing code to carry on;
// input that gives no valid shape is left out without stopping the draw.
class ExplodeGeometry : public AcGiWorldGeometry {
public:
    explicit ExplodeGeometry(ExplodeDraw& draw) : m_draw(draw) {}

    bool circle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal) override
    {
        // Written as a negated comparison so that a radius that is not a number is refused too.
        if (!(radius > 0.0) || normal.isZeroLength()) return false;
        add(new AcDbCircle(centre, normal.normal(), radius));
        return false;
    }
    bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) override
    {
        AcGePoint3d centre;
        AcGeVector3d normal;
        if (!circumcircle(p1, p2, p3, centre, normal)) return false;
        add(new AcDbCircle(centre, normal, (p1 - centre).length()));
        return false;
    }
    bool circularArc(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) override
    {
        if (!(radius > 0.0) || normal.isZeroLength() || startVector.isZeroLength() || sweepAngle == 0.0) return false;
        arc(centre, normal.normal(), radius, startVector, sweepAngle);
        return false;
    }
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType) override
    {
        AcGePoint3d centre;
        AcGeVector3d normal;
        if (!circumcircle(start, point, end, centre, normal)) return false;
        // The normal of the three-point form turns start towards the middle point.
        const AcGeVector3d s = start - centre;
        // The angle is measured about the normal from 0 to a full turn, so the arc runs through
        // the middle point even when that is the long way. Start (1,0), middle (-1,0), end (0,-1)
        // gives normal +Z and a sweep of 270 degrees, not 90.
        const double sweep = s.angleTo(end - centre, normal);
        arc(centre, normal, s.length(), s, sweep);
        return false;
    }
    bool polyline(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d*, Adesk::LongPtr) override
    {
        polyPoints(count, points, false);
        return false;
    }
    bool polygon(Adesk::UInt32 count, const AcGePoint3d* points) override
    {
        polyPoints(count, points, true);
        return false;
    }
    bool polypoint(Adesk::UInt32, const AcGePoint3d*, const AcGeVector3d*, const Adesk::LongPtr*) override
    {
        return false;
    }
    bool mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
              const AcGiFaceData*, const AcGiVertexData*, bool) override;
    bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
               const Adesk::Int32* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData*, const AcGiVertexData*,
               const void*, bool) override;
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const wchar_t*) override
    {
        return false;
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool draw(AcGiDrawable* drawable) override;

    bool pushModelTransform(const AcGeMatrix3d& transform) override
    {
        // Each entry is the whole product down to world, so the top alone is the transform in
        // force. The new transform is applied to a point first, then those pushed before it.
        m_stack.push_back(getModelToWorldTransform() * transform);
        return false;
    }
    bool pushModelTransform(const AcGeVector3d& normal) override
    {
        return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
    }
    bool popModelTransform() override
    {
        // A surplus pop is ignored: a nested drawable cannot remove the transforms its caller
        // pushed.
        if (m_stack.size() > m_floor) m_stack.pop_back();
        return false;
    }
    AcGeMatrix3d getModelToWorldTransform() const override
    {
        return m_stack.empty() ? AcGeMatrix3d() : m_stack.back();
    }
    AcGeMatrix3d getWorldToModelTransform() const override { return getModelToWorldTransform().inverse(); }

private:
    // Finds the circle through three points, working from p3 as origin. For (1,0), (0,1), (-1,0):
    // a = (2,0), b = (1,1), the cross product is 2 along Z and the denominator 8, so the centre is
    // (-1,0) + (8,0)/8 = (0,0).
    static bool circumcircle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                             AcGePoint3d& centre, AcGeVector3d& normal)
    {
        const AcGeVector3d a = p1 - p3;
        const AcGeVector3d b = p2 - p3;
        const AcGeVector3d axb = a.crossProduct(b);
        const double denominator = 2.0 * axb.lengthSqrd();
        // The limit is relative to the lengths of both sides, so it judges the angle between them
        // and not the size of the circle. Points in a line or coinciding give no circle, which
        // also keeps the division below from dividing by zero.
        if (!(denominator > 1e-24 * a.lengthSqrd() * b.lengthSqrd())) return false;
        centre = p3 + (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / denominator;
        // p1 -> p2 -> p3 turn counter-clockwise about this normal.
        normal = (p2 - p1).crossProduct(p3 - p2).normal();
        return true;
    }

    void arc(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius, const AcGeVector3d& startVector,
             double sweep)
    {
        // From a full turn on, start and end would meet or overlap, so a circle is made.
        if (std::fabs(sweep) >= 6.283185307179586) {
            add(new AcDbCircle(centre, normal, radius));
            return;
        }
        // An arc turning clockwise is the same arc seen from the other side.
        const AcGeVector3d n = sweep < 0.0 ? -normal : normal;
        // The arc's angles count from the X axis of its own plane, for which perpVector stands. It
        // is taken from n after the flip, because the reversed normal has its own axis. The sweep
        // then enters as a positive amount, and the end angle may exceed a full turn.
        const double start = n.perpVector().angleTo(startVector, n);
        add(new AcDbArc(centre, n, radius, start, start + std::fabs(sweep)));
    }

    void polyPoints(Adesk::UInt32 count, const AcGePoint3d* points, bool closed)
    {
        if (!points || count < 2) return;
        // Two points that are to be closed still become a polyline, since a line cannot carry the
        // closed mark.
        if (count == 2 && !closed) {
            add(new AcDbLine(points[0], points[1]));
            return;
        }
        AcGePoint3dArray vertices;
        for (Adesk::UInt32 i = 0; i < count; ++i) vertices.append(points[i]);
        add(new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices, closed));
    }

    // Takes ownership of the piece: it ends in the caller's set or is deleted.
    void add(AcDbEntity* piece);
    void addAll(std::vector<AcDbEntity*>& pieces)
    {
        for (AcDbEntity* piece : pieces) add(piece);
    }

    ExplodeDraw& m_draw;
    std::vector<AcGeMatrix3d> m_stack;
    std::size_t m_floor = 0;  // pushes of enclosing drawables, not to be popped from inside
};

// Stands in for the host's world draw. Views ask it for the regeneration type, traits and
// geometry; finished entities come back through addPrimitive or addCopy and go to the caller's
// set.
class ExplodeDraw : public AcGiWorldDraw {
public:
    // The geometry gets a reference to this object while it is still being built, which holds only
    // because its constructor does no more than store it.
    ExplodeDraw(const nvkDbBaseObject* part, AcDbVoidPtrArray& out)
        : m_part(part), m_out(out), m_geometry(*this), m_context(part->database())
    {
    }

    AcGiWorldGeometry& geometry() const override { return m_geometry; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    AcGiRegenType regenType() const override { return kAcGiForExplode; }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiContext* context() override { return &m_context; }
    double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return kExplodeDeviation; }

    ExplodeTraits& traits() { return m_traits; }

    // A piece drawn from primitives: the part's properties, then what the view set.
    void addPrimitive(AcDbEntity* piece)
    {
        // Must come first: it overwrites the properties as a whole and would undo the view's
        // settings below.
        piece->setPropertiesFrom(m_part);
        const AcCmEntityColor color = m_traits.trueColor();
        AcCmColor pieceColor;
        // The packed value carries the colour method along with the colour, so by layer, an index
        // and a true colour each arrive as they were set.
        pieceColor.setColor(color.color());
        piece->setColor(pieceColor);
        // The last argument permits a hidden layer, so that a piece on one still gets its layer.
        if (!m_traits.layerId().isNull()) piece->setLayer(m_traits.layerId(), true, true);
        if (!m_traits.lineTypeId().isNull()) piece->setLinetype(m_traits.lineTypeId());
        if (!m_traits.materialId().isNull()) piece->setMaterial(m_traits.materialId());
        piece->setLineWeight(m_traits.lineWeight());
        m_out.append(piece);
    }
    // An entity the view drew as a whole keeps its own properties.
    void addCopy(AcDbEntity* copy)
    {
        if (copy->layerId().isNull()) copy->setLayer(m_part->layerId(), true, true);
        m_out.append(copy);
    }

private:
    const nvkDbBaseObject* m_part;
    AcDbVoidPtrArray& m_out;
    // Mutable because the accessors above are const yet must hand out objects the views write to.
    mutable ExplodeGeometry m_geometry;
    mutable ExplodeTraits m_traits;
    ExplodeContext m_context;

    friend class ExplodeGeometry;
};

void ExplodeGeometry::add(AcDbEntity* piece)
{
    const AcGeMatrix3d transform = getModelToWorldTransform();
    // An entity may refuse a transform, as a circle does under unequal scaling. Such a piece is
    // dropped rather than added in the wrong place.
    if (!transform.isEqualTo(AcGeMatrix3d::kIdentity) && piece->transformBy(transform) != Acad::eOk) {
        delete piece;
        return;
    }
    m_draw.addPrimitive(piece);
}

bool ExplodeGeometry::mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices,
                           const AcGiEdgeData* edgeData, const AcGiFaceData*, const AcGiVertexData*, bool)
{
    if (!vertices || rows < 2 || columns < 2) return false;
    const std::uint8_t* visibility = edgeData ? edgeData->visibility() : nullptr;
    // Edges: the columns-1 edges of every row, then the rows-1 edges of every column.
    auto rowEdge = [&](Adesk::UInt32 r, Adesk::UInt32 c) {
        return !visibility || visibility[r * (columns - 1) + c] != kAcGiInvisible;
    };
    auto columnEdge = [&](Adesk::UInt32 c, Adesk::UInt32 r) {
        // Column edges follow after all row edges. With 3 rows and 4 columns the row edges take 0
        // to 8, and the first edge of column 1 is 9 + 1 * 2 + 0 = 11.
        return !visibility || visibility[rows * (columns - 1) + c * (rows - 1) + r] != kAcGiInvisible;
    };
    std::vector<AcDbEntity*> pieces;
    {
        PolyfaceBuilder builder(vertices, pieces);
        for (Adesk::UInt32 r = 0; r + 1 < rows; ++r) {
            for (Adesk::UInt32 c = 0; c + 1 < columns; ++c) {
                const Adesk::Int32 corners[4] = {static_cast<Adesk::Int32>(r * columns + c),
                                                 static_cast<Adesk::Int32>(r * columns + c + 1),
                                                 static_cast<Adesk::Int32>((r + 1) * columns + c + 1),
                                                 static_cast<Adesk::Int32>((r + 1) * columns + c)};
                // Entry k belongs to the edge from corner k to the next, so the order must match
                // the corners above. The first cell of a mesh with 4 columns has corners 0, 1, 5,
                // 4: along row 0, down column 1, back along row 1, up column 0.
                const bool visible[4] = {rowEdge(r, c), columnEdge(c + 1, r), rowEdge(r + 1, c), columnEdge(c, r)};
                builder.addFace(corners, visible, 4);
            }
        }
    }
    // Stands after the block because the builder's destructor delivers the last mesh.
    addAll(pieces);
    return false;
}

bool ExplodeGeometry::shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
                            const Adesk::Int32* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData*,
                            const AcGiVertexData*, const void*, bool)
{
    if (!vertices || !faceList) return false;
    // The whole list is checked first: a damaged list gives nothing rather than half a body.
    for (Adesk::UInt32 i = 0; i < faceListSize;) {
        const Adesk::Int32 count = faceList[i] < 0 ? -faceList[i] : faceList[i];
        // The list holds a count followed by that many indices. For 4, 0, 1, 2, 3 the size is 5
        // and 0 + 1 + 4 = 5 just fits; with a size of 4 the loop would run past the end. A zero
        // count is refused as well.
        if (count == 0 || i + 1 + static_cast<Adesk::UInt32>(count) > faceListSize) return false;
        for (Adesk::Int32 k = 0; k < count; ++k) {
            const Adesk::Int32 v = faceList[i + 1 + k];
            if (v < 0 || static_cast<Adesk::UInt32>(v) >= vertexCount) return false;
        }
        i += 1 + count;
    }
    const std::uint8_t* visibility = edgeData ? edgeData->visibility() : nullptr;
    std::size_t edge = 0;  // edges are counted per loop in list order, holes included
    std::vector<AcDbEntity*> pieces;
    {
        PolyfaceBuilder builder(vertices, pieces);
        for (Adesk::UInt32 i = 0; i < faceListSize;) {
            const Adesk::Int32 count = faceList[i] < 0 ? -faceList[i] : faceList[i];
            const Adesk::Int32* loop = faceList + i + 1;
            const std::size_t firstEdge = edge;
            // Advanced before any loop is skipped, as holes and short loops use up edge numbers
            // too. After an outer loop of 4 and a hole of 4, the next face starts at edge 8.
            edge += static_cast<std::size_t>(count);
            i += 1 + count;
            // Holes cannot be told to a polyface; the outer loop stands for the face.
            if (faceList[i - 1 - count] < 0 || count < 3) continue;
            auto visibleEdge = [&](Adesk::Int32 k) {
                return !visibility || visibility[firstEdge + static_cast<std::size_t>(k)] != kAcGiInvisible;
            };
            if (count <= 4) {
                bool visible[4] = {};
                for (Adesk::Int32 k = 0; k < count; ++k) visible[k] = visibleEdge(k);
                builder.addFace(loop, visible, count);
                continue;
            }
            // A fan of triangles; the diagonals inside the face stay invisible.
            for (Adesk::Int32 k = 1; k + 1 < count; ++k) {
                // Five corners give 0-1-2, 0-2-3 and 0-3-4. Each triangle's middle edge is an edge
                // of the face; its first edge is one only in the first triangle and its last only
                // in the last one, which is what the flags below test.
                const Adesk::Int32 corners[3] = {loop[0], loop[k], loop[k + 1]};
                const bool visible[3] = {k == 1 && visibleEdge(0), visibleEdge(k), k + 2 == count && visibleEdge(count - 1)};
                builder.addFace(corners, visible, 3);
            }
        }
    }
    addAll(pieces);
    return false;
}

bool ExplodeGeometry::draw(AcGiDrawable* drawable)
{
    if (!drawable) return false;
    if (AcDbEntity* entity = AcDbEntity::cast(drawable)) {
        if (entity->visibility() != AcDb::kVisible) return false;
        // The drawable stays with whoever drew it, so the set receives a clone, and the transform
        // changes the clone alone.
        auto* copy = AcDbEntity::cast(entity->clone());
        if (!copy) return false;
        const AcGeMatrix3d transform = getModelToWorldTransform();
        if (!transform.isEqualTo(AcGeMatrix3d::kIdentity) && copy->transformBy(transform) != Acad::eOk) {
            delete copy;
            return false;
        }
        m_draw.addCopy(copy);
        return false;
    }
    // A block definition and the like: its entities are taken one by one.
    const ExplodeTraits::State saved = m_draw.traits().save();
    // Saved as well as the depth, because drawables can nest: each level sets its own floor and
    // must give back the one of the level above.
    const std::size_t savedFloor = m_floor;
    const std::size_t depth = m_stack.size();
    // Called after the traits were saved, since it may change them; the restore below covers the
    // invisible case too.
    const Adesk::UInt32 flags = drawable->setAttributes(&m_draw.traits());
    if (!(flags & AcGiDrawable::kDrawableIsInvisible)) {
        m_floor = m_stack.size();
        // Its entities come back through draw on this same geometry, where each is cloned or, if
        // it is a further container, opened in turn.
        drawable->worldDraw(&m_draw);
        // Drops transforms the drawable pushed and left behind. The floor has kept the stack from
        // falling below this depth, so this can only shorten it.
        m_stack.resize(depth);
    }
    m_floor = savedFloor;
    m_draw.traits().restore(saved);
    return false;
}

}  // namespace

Acad::ErrorStatus nvkDbBaseObject::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    // Setting attributes and drawing are not const calls, though exploding needs the part open for
    // read only.
    auto* drawn = const_cast<nvkDbBaseObject*>(this);
    ExplodeDraw draw(this, entitySet);
    // Runs before the draw so that the part's own attributes are the starting values, which the
    // views then replace as they go.
    const Adesk::UInt32 flags = drawn->setAttributes(&draw.traits());
    // An invisible part is no failure: the set stays as it was and the caller gets eOk.
    if (flags & AcGiDrawable::kDrawableIsInvisible) return Acad::eOk;
    // Explode asks for the world draw alone: every view draws in it.
    drawn->worldDraw(&draw);
    return Acad::eOk;
}
