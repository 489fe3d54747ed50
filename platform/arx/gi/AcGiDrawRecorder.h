// The host's world and viewport draw: a recorder that keeps every primitive with the traits
// and model transform in force (see DrawRecord), so tests compare drawing as data and the
// renderers turn the record into pictures and DXF.
//
// Choices where the interfaces leave behaviour open:
// - Geometry calls answer false ("go on": true would mean the regeneration was aborted),
//   also for a call whose data is inconsistent; such a call is not recorded but listed in
//   DrawRecord::rejectedCalls.
// - pushModelTransform(M) makes the transform in force T * M (M applies first);
//   pushModelTransform(normal) pushes planeToWorld(normal) (arbitrary-axis plane).
// - draw(drawable) records a Drawable entry, lets the drawable set its attributes on the
//   traits in force, calls worldDraw and, when that answers false, viewportDraw; afterwards
//   the traits and the transform stack are restored to what they were before.
// - deviation() answers the value set for its kind (0.5 drawing units unless set) and is
//   recorded with its point.
// - The viewport is a plan view (camera at +Z of the origin, up +Y, no clipping) unless set.
#pragma once

#include <memory>
#include <vector>

#include "AcGi.h"
#include "DrawRecord.h"

struct AcGiViewSettings;
struct EntityGraphics;

class AcGiDrawRecorder {
public:
    explicit AcGiDrawRecorder(AcGiRegenType regenType = kAcGiStandardDisplay);
    ~AcGiDrawRecorder();
    AcGiDrawRecorder(const AcGiDrawRecorder&) = delete;
    AcGiDrawRecorder& operator=(const AcGiDrawRecorder&) = delete;

    void setRegenType(AcGiRegenType regenType);
    void setPlotGeneration(bool plotGeneration);
    void setDatabase(AcDbDatabase* database);
    void setView(const AcGePoint3d& cameraLocation, const AcGePoint3d& cameraTarget,
                 const AcGeVector3d& upVector);
    void setClipping(bool clipFront, bool clipBack, double frontClip, double backClip);
    void setPerspective(bool perspective);
    void setDeviation(AcGiDeviationType type, double deviation);
    void setDeviation(double deviation);  // every kind

    // The draws handed to drawables; they share this recorder's traits and transform stack.
    AcGiWorldDraw* worldDraw();
    AcGiViewportDraw* viewportDraw();
    // The traits in force; a drawable's setAttributes writes its colour, layer ... here.
    AcGiDrawableTraits* traits();
    const DrawTraits& currentTraits() const;
    void resetTraits();

    // Draws one drawable the way the host regenerates an entity: the traits start from the
    // defaults, then as draw(drawable) at the top level.
    bool drawEntity(AcGiDrawable* drawable);

    // The settings the draws' answers come from (regeneration type, plot flag, viewport,
    // deviations); the graphics cache compares them.
    AcGiViewSettings viewSettings() const;
    // Draws like drawEntity, but into graphics.record (indices from 0) with this recorder's
    // record left as it was, and notes which view values the draw asked for. False, nothing
    // drawn, for a null drawable or while a draw or a pushed transform is in progress.
    bool drawEntityApart(AcGiDrawable* drawable, EntityGraphics& graphics);
    // Appends a record drawn apart, shifting its parent and end indices.
    void appendRecord(const DrawRecord& part);

    const DrawRecord& record() const;
    // Hands the record over and starts an empty one (settings, traits and stack kept).
    DrawRecord takeRecord();
    // Forgets the primitives and queries; traits back to the defaults, transform stack empty.
    void clear();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
