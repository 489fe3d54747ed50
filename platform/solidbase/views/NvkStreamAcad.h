// The drawing stream a view draws through: the entity being drawn, the viewport display
// configuration, the host's world or viewport draw (geometry, traits, regeneration type),
// the view direction, the database, the settings of the axis and reference-edge views, the
// solid-output switch and the segment counts of round shapes.
//
// Choices where callers leave behaviour open:
// - View direction: the viewport's (from the target towards the camera) in a viewport draw;
//   in a world draw the one set on the stream, +Z unless set.
// - Database: the draw context's, else the entity's, else the host's working database.
// - calcSegments asks the draw for the facet deviation (kind 4) at the centre and gives the
//   configuration's count for that radius with the step 2pi/n (sweep/n for an arc).
// - getSizeAtPoint answers the circle deviation at the point: the length the view resolves.
// - openSection / closeSection only count (nested sections are allowed).
// - The axis and reference-edge view settings and the edge colour and weight start as the
//   configuration's; a consumer may set its own on the stream.
#pragma once

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcGi.h"

#include "nvkVpDispCfg.h"

class AcDbEntity;
class AcDbDatabase;

class NvkStreamAcad {
public:
    using ViewSettings = nvkViewSettings;

    NvkStreamAcad(AcDbEntity* entity, AcGiWorldDraw* worldDraw, const nvkVpDispCfg* config);
    NvkStreamAcad(AcDbEntity* entity, AcGiViewportDraw* viewportDraw, const nvkVpDispCfg* config);

    AcDbEntity* entity() const { return m_entity; }
    const nvkVpDispCfg* getVpDispCfg() const { return m_config; }

    AcGiWorldDraw* worldDraw() const { return m_worldDraw; }
    AcGiViewportDraw* viewportDraw() const { return m_viewportDraw; }
    bool isViewportDraw() const { return m_viewportDraw != nullptr; }
    AcGiCommonDraw* commonDraw() const;
    AcGiGeometry* geometry() const;
    AcGiGeometry* rawGeometry() const;
    AcGiSubEntityTraits& subEntityTraits() const;
    AcGiRegenType regenType() const;

    AcGeVector3d viewDirection() const;
    void setViewDirection(const AcGeVector3d& direction) { m_viewDirection = direction; }
    AcDbDatabase* database() const;

    const ViewSettings& axisSettings() const { return m_axis; }
    void setAxisSettings(const ViewSettings& settings) { m_axis = settings; }
    const ViewSettings& bezugSettings() const { return m_bezug; }
    void setBezugSettings(const ViewSettings& settings) { m_bezug = settings; }
    const AcCmColor& edgeColor() const { return m_edgeColor; }
    void setEdgeColor(const AcCmColor& color) { m_edgeColor = color; }
    AcDb::LineWeight edgeLineWeight() const { return m_edgeLineWeight; }
    void setEdgeLineWeight(AcDb::LineWeight weight) { m_edgeLineWeight = weight; }

    // The consumer wants 3D solids instead of meshes.
    bool isSolidOutput() const { return m_solidOutput; }
    void setSolidOutput(bool solids) { m_solidOutput = solids; }

    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const;
    double getSizeAtPoint(const AcGePoint3d& point) const;
    // Segment count and angular step of a full circle, or of an arc of the given sweep.
    void calcSegments(const AcGePoint3d& centre, double radius, int& segments, double& step) const;
    void calcSegments(const AcGePoint3d& centre, double radius, double sweep, int& segments, double& step) const;

    // Geometry shortcuts through the current draw.
    bool polyline(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                  Adesk::LongPtr marker = -1) const;
    bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
               const Adesk::Int32* faceList, const AcGiEdgeData* edgeData = nullptr) const;

    void openSection(int value = 2);
    void closeSection();
    int openSections() const { return m_openSections; }

private:
    void takeSettingsFromConfig();
    AcDbEntity* m_entity;
    AcGiWorldDraw* m_worldDraw = nullptr;
    AcGiViewportDraw* m_viewportDraw = nullptr;
    const nvkVpDispCfg* m_config;
    AcGeVector3d m_viewDirection{0.0, 0.0, 1.0};
    ViewSettings m_axis;
    ViewSettings m_bezug;
    AcCmColor m_edgeColor;
    AcDb::LineWeight m_edgeLineWeight = AcDb::kLnWtByLayer;
    bool m_solidOutput = false;
    int m_openSections = 0;
    int m_lastSectionValue = 0;
};
