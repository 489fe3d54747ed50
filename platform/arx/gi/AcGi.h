// The drawing interfaces entities and views draw through. The host hands a world or
// viewport draw to an entity; here the only implementation is a recorder (see
// AcGiDrawRecorder) whose record tests compare and renderers read.
#pragma once

#include <cstdint>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "Adesk.h"

class AcDbDatabase;
class AcGiDrawable;

// Regeneration types the host passes to a draw.
enum AcGiRegenType : int {
    eAcGiRegenTypeInvalid = 0,
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand = 3,  // hide / shade / render command
    kAcGiShadedDisplay = 4,       // shaded display ("render regeneration")
    kAcGiForExplode = 5,          // explode: raw geometry
    kAcGiSaveWorldDrawForProxy = 6,
};

// Kinds of facet deviation asked through deviation().
enum AcGiDeviationType : int {
    kAcGiMaxDevForCircle = 0,
    kAcGiMaxDevForCurve = 1,
    kAcGiMaxDevForBoundary = 2,
    kAcGiMaxDevForIsoline = 3,
    kAcGiMaxDevForFacet = 4,
};

enum AcGiFillType : int { kAcGiFillAlways = 1, kAcGiFillNever = 2 };

// Edge visibilities of meshes and shells.
enum AcGiVisibility : std::uint8_t { kAcGiInvisible = 0, kAcGiVisible = 1, kAcGiSilhouette = 2 };

enum class AcGiArcType : int { kAcGiArcSimple = 0, kAcGiArcSector = 1, kAcGiArcChord = 2 };

// Per-edge data of a mesh or shell (arrays are the caller's and only read during the call).
class AcGiEdgeData {
public:
    void setVisibility(const std::uint8_t* visibility) { m_visibility = visibility; }
    const std::uint8_t* visibility() const { return m_visibility; }
    void setColors(const short* colors) { m_colors = colors; }
    const short* colors() const { return m_colors; }
    void setSelectionMarkers(const Adesk::LongPtr* markers) { m_markers = markers; }
    const Adesk::LongPtr* selectionMarkers() const { return m_markers; }

private:
    const std::uint8_t* m_visibility = nullptr;
    const short* m_colors = nullptr;
    const Adesk::LongPtr* m_markers = nullptr;
};

class AcGiFaceData {
public:
    void setColors(const short* colors) { m_colors = colors; }
    const short* colors() const { return m_colors; }
    void setNormals(const AcGeVector3d* normals) { m_normals = normals; }
    const AcGeVector3d* normals() const { return m_normals; }
    void setVisibility(const std::uint8_t* visibility) { m_visibility = visibility; }
    const std::uint8_t* visibility() const { return m_visibility; }

private:
    const short* m_colors = nullptr;
    const AcGeVector3d* m_normals = nullptr;
    const std::uint8_t* m_visibility = nullptr;
};

class AcGiVertexData {
public:
    void setNormals(const AcGeVector3d* normals) { m_normals = normals; }
    const AcGeVector3d* normals() const { return m_normals; }

private:
    const AcGeVector3d* m_normals = nullptr;
};

// Traits of what is drawn next.
class AcGiSubEntityTraits {
public:
    virtual ~AcGiSubEntityTraits() = default;
    virtual void setColor(Adesk::UInt16 colorIndex) = 0;
    virtual void setTrueColor(const AcCmEntityColor& color) = 0;
    virtual void setLayer(AcDbObjectId layerId) = 0;
    virtual void setLineType(AcDbObjectId linetypeId) = 0;
    virtual void setLineWeight(AcDb::LineWeight weight) = 0;
    virtual void setLineTypeScale(double scale) = 0;
    virtual void setMaterial(AcDbObjectId materialId) = 0;
    virtual void setSelectionMarker(Adesk::LongPtr marker) = 0;
    virtual void setFillType(AcGiFillType fillType) = 0;
    virtual void setTransparency(const AcCmTransparency& transparency) = 0;
    virtual void setThickness(double thickness) = 0;

    virtual Adesk::UInt16 color() const = 0;
    virtual AcCmEntityColor trueColor() const = 0;
    virtual AcDbObjectId layerId() const = 0;
    virtual AcDbObjectId lineTypeId() const = 0;
    virtual AcDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual AcDbObjectId materialId() const = 0;
    virtual AcGiFillType fillType() const = 0;
    virtual AcCmTransparency transparency() const = 0;
    virtual double thickness() const = 0;
};

// The traits an entity sets for itself before it draws (colour, layer ... of the entity).
class AcGiDrawableTraits : public AcGiSubEntityTraits {
};

class AcGiContext {
public:
    virtual ~AcGiContext() = default;
    virtual bool isPsOut() const = 0;
    virtual bool isPlotGeneration() const = 0;
    virtual AcDbDatabase* database() const = 0;
    virtual bool isBoundaryClipping() const { return false; }
};

// Primitive output shared by world, viewport and raw geometry.
class AcGiGeometry {
public:
    virtual ~AcGiGeometry() = default;

    virtual bool circle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal) = 0;
    virtual bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) = 0;
    virtual bool circularArc(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType arcType = AcGiArcType::kAcGiArcSimple) = 0;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                             const AcGePoint3d& end, AcGiArcType arcType = AcGiArcType::kAcGiArcSimple) = 0;
    virtual bool polyline(Adesk::UInt32 count, const AcGePoint3d* points,
                          const AcGeVector3d* normal = nullptr, Adesk::LongPtr subEntMarker = -1) = 0;
    virtual bool polygon(Adesk::UInt32 count, const AcGePoint3d* points) = 0;
    virtual bool polypoint(Adesk::UInt32 count, const AcGePoint3d* points,
                           const AcGeVector3d* normals = nullptr,
                           const Adesk::LongPtr* subEntMarkers = nullptr) = 0;
    // Vertices row by row; edge visibilities: the columns-1 edges of every row first, then
    // the rows-1 edges of every column.
    virtual bool mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices,
                      const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                      const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) = 0;
    // faceList: for each face its vertex count then the vertex indices; a negative count
    // marks a hole of the face before it.
    virtual bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices,
                       Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                       const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                       const AcGiVertexData* vertexData = nullptr, const void* xData = nullptr,
                       bool autoGenerateNormals = true) = 0;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal,
                      const AcGeVector3d& direction, double height, double widthFactor,
                      double obliqueAngle, const wchar_t* text) = 0;
    virtual bool xline(const AcGePoint3d& p1, const AcGePoint3d& p2) = 0;
    virtual bool ray(const AcGePoint3d& start, const AcGePoint3d& through) = 0;
    // Draws a nested drawable (block table record) with the current traits and transform.
    virtual bool draw(AcGiDrawable* drawable) = 0;

    virtual bool pushModelTransform(const AcGeMatrix3d& transform) = 0;
    virtual bool pushModelTransform(const AcGeVector3d& normal) = 0;
    virtual bool popModelTransform() = 0;
    virtual AcGeMatrix3d getModelToWorldTransform() const = 0;
    virtual AcGeMatrix3d getWorldToModelTransform() const = 0;
};

class AcGiWorldGeometry : public AcGiGeometry {
public:
    virtual void setExtents(AcGePoint3d* newExtents) {}
};

class AcGiViewportGeometry : public AcGiGeometry {
};

// The view a viewport draw is for.
class AcGiViewport {
public:
    virtual ~AcGiViewport() = default;
    virtual void getCameraLocation(AcGePoint3d& location) const = 0;
    virtual void getCameraTarget(AcGePoint3d& target) const = 0;
    virtual void getCameraUpVector(AcGeVector3d& up) const = 0;
    // From the target towards the camera.
    virtual AcGeVector3d viewDir() const = 0;
    virtual void getModelToEyeTransform(AcGeMatrix3d& transform) const = 0;
    virtual void getEyeToModelTransform(AcGeMatrix3d& transform) const = 0;
    virtual void getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                           double& back) const = 0;
    virtual bool isPerspective() const { return false; }
    virtual Adesk::ULongPtr viewportId() const { return 0; }
};

class AcGiCommonDraw {
public:
    virtual ~AcGiCommonDraw() = default;
    virtual AcGiGeometry* rawGeometry() const = 0;
    virtual AcGiRegenType regenType() const = 0;
    virtual bool regenAbort() const { return false; }
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual bool isDragging() const { return false; }
    virtual AcGiContext* context() = 0;
    virtual Adesk::UInt32 numberOfIsolines() const { return 4; }
    // Facet deviation at a point (drawing units).
    virtual double deviation(AcGiDeviationType type, const AcGePoint3d& point) const = 0;
};

class AcGiWorldDraw : public AcGiCommonDraw {
public:
    virtual AcGiWorldGeometry& geometry() const = 0;
};

class AcGiViewportDraw : public AcGiCommonDraw {
public:
    virtual AcGiViewportGeometry& geometry() const = 0;
    virtual AcGiViewport& viewport() const = 0;
    virtual Adesk::UInt32 sequenceNumber() const { return 0; }
};

// The display configuration's change counter, read by the graphics cache (AcGiGraphicsCache):
// whoever changes how entities are shown outside the entities themselves (view switches,
// segment limits, display modes, registered views) calls the note, and every kept graphics
// record is drawn again.
std::uint64_t acgiDisplayConfigurationStamp();
void acgiNoteDisplayConfigurationChanged();
