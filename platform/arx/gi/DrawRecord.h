// What a recording draw saw: every primitive in call order with the sub-entity traits and
// the model transform in force, plus the draw's regeneration type, plot flag, viewport and
// the deviation queries. Tests compare it as data; the renderers read it.
//
// Coordinates: points are stored exactly as the caller passed them (model coordinates of
// the moment), together with `modelToWorld`, the product of the model transforms pushed at
// that time. So a view's test compares the point lists it computed, and `worldPoints()`
// gives what ends up in the drawing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "AcGi.h"

enum class PrimitiveKind : int {
    Polyline,
    Polypoint,
    Polygon,
    Circle,
    CircularArc,
    Mesh,
    Shell,
    Text,
    Xline,
    Ray,
    Drawable,  // a nested drawable: its own primitives follow, up to endIndex
};

const char* primitiveKindName(PrimitiveKind kind);

// The sub-entity traits in force when a primitive was drawn.
struct DrawTraits {
    // setColor keeps the index here and in trueColor; setTrueColor keeps the colour and, for
    // index, by-layer and by-block colours, the matching index (otherwise the index is left).
    Adesk::UInt16 colorIndex = 256;
    AcCmEntityColor trueColor;  // by layer until set
    AcDbObjectId layerId;
    AcDbObjectId linetypeId;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    double linetypeScale = 1.0;
    AcDbObjectId materialId;
    Adesk::LongPtr selectionMarker = 0;
    AcGiFillType fillType = kAcGiFillNever;
    AcCmTransparency transparency;
    double thickness = 0.0;

    bool operator==(const DrawTraits& other) const;
    bool operator!=(const DrawTraits& other) const { return !(*this == other); }
};

struct DrawPrimitive {
    PrimitiveKind kind = PrimitiveKind::Polyline;
    DrawTraits traits;
    AcGeMatrix3d modelToWorld;    // product of the model transforms pushed at the time
    int transformDepth = 0;       // number of pushed transforms in force
    int nestingDepth = 0;         // 0 at the top; +1 inside each nested drawable
    int parent = -1;              // index of the enclosing Drawable entry, -1 at the top
    bool fromViewportDraw = false;  // drawn through the viewport draw's geometry

    // Polyline, polygon, polypoint, xline and ray points; mesh and shell vertices; for the
    // three-point circle and arc forms the three points given.
    std::vector<AcGePoint3d> points;
    AcGeVector3d normal;          // polyline (when given), circle, arc, text
    bool hasNormal = false;       // polyline: a normal was passed
    Adesk::LongPtr subEntityMarker = -1;  // polyline's marker argument
    std::vector<AcGeVector3d> pointNormals;           // polypoint
    std::vector<Adesk::LongPtr> pointMarkers;          // polypoint

    // Circle and arc: centre, radius and normal, for the three-point forms computed from the
    // points. Arc: startVector from the centre to the start point, sweepAngle counter-
    // clockwise about the normal.
    AcGePoint3d centre;
    double radius = 0.0;
    AcGeVector3d startVector;
    double sweepAngle = 0.0;
    AcGiArcType arcType = AcGiArcType::kAcGiArcSimple;
    bool threePointForm = false;

    // Mesh: rows x columns vertices row by row. Edges: the columns-1 edges of every row
    // first, then the rows-1 edges of every column. Faces row by row.
    Adesk::UInt32 rows = 0;
    Adesk::UInt32 columns = 0;
    // Shell: the face list as passed (count, indices...; negative count = hole of the face
    // before). Edges are counted per loop in list order (holes included), so an edge shared
    // by two faces appears twice.
    std::vector<Adesk::Int32> faceList;
    // Edge, face and vertex data copied when given (empty when not given).
    std::vector<std::uint8_t> edgeVisibility;
    std::vector<short> edgeColors;
    std::vector<Adesk::LongPtr> edgeMarkers;
    std::vector<short> faceColors;
    std::vector<AcGeVector3d> faceNormals;
    std::vector<std::uint8_t> faceVisibility;
    std::vector<AcGeVector3d> vertexNormals;
    bool autoGenerateNormals = true;

    // Text.
    AcGeVector3d direction;
    double height = 0.0;
    double widthFactor = 1.0;
    double obliqueAngle = 0.0;
    std::wstring text;

    // Drawable: the class name (isA), the flags its setAttributes answered, what worldDraw
    // answered and whether viewportDraw was called. Its primitives are the entries after it
    // up to endIndex (exclusive). `drawable` is for identity only and may dangle later.
    std::wstring className;
    Adesk::UInt32 drawableFlags = 0;
    bool worldDrawResult = true;
    bool viewportDrawCalled = false;
    int endIndex = 0;
    const AcGiDrawable* drawable = nullptr;
};

// The view a viewport draw was given.
struct ViewportState {
    AcGePoint3d cameraLocation{0.0, 0.0, 1.0};
    AcGePoint3d cameraTarget{0.0, 0.0, 0.0};
    AcGeVector3d upVector{0.0, 1.0, 0.0};
    bool perspective = false;
    bool clipFront = false;
    bool clipBack = false;
    double frontClip = 0.0;
    double backClip = 0.0;
    // From the target towards the camera (unit length; +Z when camera and target coincide).
    AcGeVector3d viewDirection() const;
};

struct DeviationQuery {
    AcGiDeviationType type = kAcGiMaxDevForFacet;
    AcGePoint3d point;
    double answer = 0.0;
};

// One face of a shell: its outer loop and its holes (vertex indices).
struct ShellFace {
    std::vector<Adesk::Int32> outer;
    std::vector<std::vector<Adesk::Int32>> holes;
};

struct DrawRecord {
    AcGiRegenType regenType = kAcGiStandardDisplay;
    bool plotGeneration = false;
    ViewportState viewport;
    std::vector<DrawPrimitive> primitives;
    std::vector<DeviationQuery> deviationQueries;
    // Calls refused because their data was inconsistent (null arrays, indices out of
    // range, a face list running past its size, degenerate three-point forms), and why.
    std::vector<std::string> rejectedCalls;
    // popModelTransform without a matching push, and pushes a drawable left in force when
    // it returned (the recorder pops those itself).
    int unmatchedPops = 0;
    int unpoppedTransforms = 0;

    std::size_t count(PrimitiveKind kind) const;
    // Indices of the primitives of a kind, in call order.
    std::vector<std::size_t> indicesOf(PrimitiveKind kind) const;
};

// The points of a primitive transformed to world coordinates.
std::vector<AcGePoint3d> worldPoints(const DrawPrimitive& primitive);

// Edge and face counts of a mesh.
std::size_t meshEdgeCount(Adesk::UInt32 rows, Adesk::UInt32 columns);
std::size_t meshFaceCount(Adesk::UInt32 rows, Adesk::UInt32 columns);

// Splits a face list into faces with their holes. False (faces left empty) when the list is
// inconsistent: a count of zero, a hole before any face, a loop running past the list, or
// an index outside [0, vertexCount).
bool parseShellFaces(const Adesk::Int32* faceList, std::size_t faceListSize, std::size_t vertexCount,
                     std::vector<ShellFace>& faces);
// Edges (loops of faces and holes, in list order) of a consistent face list.
std::size_t shellEdgeCount(const std::vector<ShellFace>& faces);

// Where two records differ, in words (the first difference found: a header field, a
// primitive with its index and field, a deviation query, a rejected call); empty when they
// are equal in every field. Numbers compare exactly, `drawable` by address.
std::string firstDifference(const DrawRecord& a, const DrawRecord& b);
// The same, with numbers alike within a relative tolerance (of the larger magnitude, at least
// 1), nested drawables compared by what they drew, not by address, and the deviation queries
// left out: a record kept from an earlier draw against one drawn afresh.
std::string firstDifferenceWithin(const DrawRecord& a, const DrawRecord& b, double tolerance);

// Readable forms for test failure messages.
std::ostream& operator<<(std::ostream& out, PrimitiveKind kind);
std::ostream& operator<<(std::ostream& out, const DrawTraits& traits);
std::ostream& operator<<(std::ostream& out, const DrawPrimitive& primitive);
