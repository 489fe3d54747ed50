/*
 * Gives views one interface over either a world draw or a viewport draw. Each constructor sets one
 * of the two draw pointers, and the other methods reach geometry, traits and deviation through
 * whichever is set. The configuration is never null after construction; its axis, reference-edge
 * and edge settings are copied, so changing them on the stream leaves the configuration alone.
 * Most queries have a fallback for a missing draw, but subEntityTraits needs a real one.
 */
#include "NvkStreamAcad.h"

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// The constructors and calcSegments use the configuration without a null test and rely on this
// replacement.
const nvkVpDispCfg* orDefault(const nvkVpDispCfg* config)
{
    return config ? config : nvkDispCfgManager::instance().getVpDispCfg();
}

}  // namespace

NvkStreamAcad::NvkStreamAcad(AcDbEntity* entity, AcGiWorldDraw* worldDraw, const nvkVpDispCfg* config)
    : m_entity(entity), m_worldDraw(worldDraw), m_config(orDefault(config))
{
    // Must run after m_config is initialised, as it reads the settings through that pointer.
    takeSettingsFromConfig();
}

NvkStreamAcad::NvkStreamAcad(AcDbEntity* entity, AcGiViewportDraw* viewportDraw, const nvkVpDispCfg* config)
    : m_entity(entity), m_viewportDraw(viewportDraw), m_config(orDefault(config))
{
    takeSettingsFromConfig();
}

void NvkStreamAcad::takeSettingsFromConfig()
{
    m_axis = m_config->axisViewSettings();
    m_bezug = m_config->bezugViewSettings();
    m_edgeColor = m_config->edgeColor();
    m_edgeLineWeight = m_config->edgeLineWeight();
}

AcGiCommonDraw* NvkStreamAcad::commonDraw() const
{
    if (m_viewportDraw) return m_viewportDraw;
    return m_worldDraw;
}

AcGiGeometry* NvkStreamAcad::geometry() const
{
    if (m_viewportDraw) return &m_viewportDraw->geometry();
    if (m_worldDraw) return &m_worldDraw->geometry();
    return nullptr;
}

AcGiGeometry* NvkStreamAcad::rawGeometry() const
{
    AcGiCommonDraw* draw = commonDraw();
    return draw ? draw->rawGeometry() : nullptr;
}

// Returns a reference and so cannot report a missing draw; call it only on a stream built with a
// non-null draw.
AcGiSubEntityTraits& NvkStreamAcad::subEntityTraits() const { return commonDraw()->subEntityTraits(); }

AcGiRegenType NvkStreamAcad::regenType() const
{
    AcGiCommonDraw* draw = commonDraw();
    return draw ? draw->regenType() : eAcGiRegenTypeInvalid;
}

AcGeVector3d NvkStreamAcad::viewDirection() const
{
    if (m_viewportDraw) return m_viewportDraw->viewport().viewDir();
    return m_viewDirection;
}

AcDbDatabase* NvkStreamAcad::database() const
{
    if (AcGiCommonDraw* draw = commonDraw()) {
        if (AcGiContext* context = draw->context()) {
            if (AcDbDatabase* db = context->database()) return db;
        }
    }
    // Reached when the draw has no context or the context has no database; an entity outside any
    // database falls through to the working one.
    if (m_entity && m_entity->database()) return m_entity->database();
    return acdbHostApplicationServices()->workingDatabase();
}

double NvkStreamAcad::deviation(AcGiDeviationType type, const AcGePoint3d& point) const
{
    AcGiCommonDraw* draw = commonDraw();
    // Without a draw the deviation is 0.0, which calcSegments passes on to the configuration.
    return draw ? draw->deviation(type, point) : 0.0;
}

double NvkStreamAcad::getSizeAtPoint(const AcGePoint3d& point) const
{
    return deviation(kAcGiMaxDevForCircle, point);
}

void NvkStreamAcad::calcSegments(const AcGePoint3d& centre, double radius, int& segments, double& step) const
{
    const AcDbObjectId id = m_entity ? m_entity->objectId() : AcDbObjectId::kNull;
    m_config->calcSegmentsInCircle(id, deviation(kAcGiMaxDevForFacet, centre), radius, segments);
    // The step is in radians: 36 segments give about 0.1745, or 10 degrees. The configuration must
    // return a count above zero.
    step = kTwoPi / segments;
}

void NvkStreamAcad::calcSegments(const AcGePoint3d& centre, double radius, double sweep, int& segments,
                                 double& step) const
{
    const AcDbObjectId id = m_entity ? m_entity->objectId() : AcDbObjectId::kNull;
    m_config->calcSegmentsInArc(id, deviation(kAcGiMaxDevForFacet, centre), radius, sweep, segments);
    // A quarter circle in 9 segments gives steps of 10 degrees; a negative sweep gives a negative
    // step.
    step = sweep / segments;
}

bool NvkStreamAcad::polyline(Adesk::UInt32 count, const AcGePoint3d* points, const AcGeVector3d* normal,
                             Adesk::LongPtr marker) const
{
    AcGiGeometry* target = geometry();
    // False also means "go on" in AcGi, where true asks the caller to stop drawing, so a missing
    // geometry does not look like an abort.
    return target ? target->polyline(count, points, normal, marker) : false;
}

bool NvkStreamAcad::shell(Adesk::UInt32 vertexCount, const AcGePoint3d* vertices, Adesk::UInt32 faceListSize,
                          const Adesk::Int32* faceList, const AcGiEdgeData* edgeData) const
{
    AcGiGeometry* target = geometry();
    return target ? target->shell(vertexCount, vertices, faceListSize, faceList, edgeData) : false;
}

void NvkStreamAcad::openSection(int value)
{
    ++m_openSections;
    // Only the latest value is kept; closing a nested section does not bring back the outer one.
    m_lastSectionValue = value;
}

void NvkStreamAcad::closeSection()
{
    // A surplus close leaves the count at 0 instead of making it negative.
    if (m_openSections > 0) --m_openSections;
}
