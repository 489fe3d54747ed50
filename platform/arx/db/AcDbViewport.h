// A viewport on a paper-space layout: a rectangle of the sheet (centre, width, height in paper
// units) that shows the model seen along a view direction, at a scale, with a model point at
// its centre.
//
// Choices the callers leave open, fixed here:
// - The display frame of a view direction D (pointing from the target to the viewer): its X axis
//   is world Z x D normalised, or world X when D is parallel to Z; its Y axis is D x X. A plan
//   view (D = +Z) thus shows world X to the right and world Y upwards.
// - viewCenter is the model point at the viewport's centre, given in that frame relative to the
//   view target; viewHeight is the model height shown; customScale = height / viewHeight (paper
//   units per model unit). Setting the scale keeps the height and changes viewHeight.
// - number(): the viewport's place among the viewports of its layout, from 1; -1 while it lies
//   on no layout.
// - The layout's own paper-space viewport (the sheet itself, first in its layout's list) is
//   marked by setPaperSpaceViewport; it shows no model.
// - Layers frozen in a viewport are kept as a list of layer ids; the viewport hides what lies on
//   them, the drawing's other viewports do not.
#pragma once

#include "AcDbEntity.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint2d.h"

#include <vector>

class AcDbViewport : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbViewport);
    static constexpr Adesk::Int32 kVersion = 2;  // 2: frozen layers, paper-space mark

    AcDbViewport();

    AcGePoint3d centerPoint() const { assertReadEnabled(); return m_center; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& point);
    double width() const { assertReadEnabled(); return m_width; }
    Acad::ErrorStatus setWidth(double width);
    double height() const { assertReadEnabled(); return m_height; }
    Acad::ErrorStatus setHeight(double height);

    AcGeVector3d viewDirection() const { assertReadEnabled(); return m_viewDirection; }
    // A zero direction is refused (eInvalidInput); others are stored at unit length.
    Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);
    AcGePoint3d viewTarget() const { assertReadEnabled(); return m_viewTarget; }
    Acad::ErrorStatus setViewTarget(const AcGePoint3d& target);
    AcGePoint2d viewCenter() const { assertReadEnabled(); return m_viewCenter; }
    Acad::ErrorStatus setViewCenter(const AcGePoint2d& center);
    double viewHeight() const { assertReadEnabled(); return m_viewHeight; }
    Acad::ErrorStatus setViewHeight(double height);
    double customScale() const;
    Acad::ErrorStatus setCustomScale(double scale);

    bool isOn() const { assertReadEnabled(); return m_on; }
    Acad::ErrorStatus setOn();
    Acad::ErrorStatus setOff();
    bool isLocked() const { assertReadEnabled(); return m_locked; }
    Acad::ErrorStatus setLocked();
    Acad::ErrorStatus setUnlocked();
    int number() const;

    bool isPaperSpaceViewport() const { assertReadEnabled(); return m_paperSpace; }
    Acad::ErrorStatus setPaperSpaceViewport(bool paperSpace);

    // Layers frozen in this viewport only; null ids are skipped, duplicates kept once.
    Acad::ErrorStatus freezeLayersInViewport(const AcDbObjectIdArray& layerIds);
    Acad::ErrorStatus thawLayersInViewport(const AcDbObjectIdArray& layerIds);
    Acad::ErrorStatus thawAllLayersInViewport();
    bool isLayerFrozenInViewport(AcDbObjectId layerId) const;
    Acad::ErrorStatus getFrozenLayerList(AcDbObjectIdArray& layerIds) const;

    // The display frame (see above) and the projection of a model point onto the sheet.
    void viewFrame(AcGeVector3d& xAxis, AcGeVector3d& yAxis) const;
    AcGePoint3d modelToPaper(const AcGePoint3d& point) const;
    // The same as a transform that keeps depth along the view direction (scaled alike), so
    // that a plan view of the transformed model is the viewport's picture.
    AcGeMatrix3d modelToPaperTransform() const;
    // Shows the box (model coordinates) whole and centred, at the largest scale that fits.
    Acad::ErrorStatus zoomToExtents(const AcGePoint3d& minimum, const AcGePoint3d& maximum);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // The sheet rectangle of the viewport.
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    AcGePoint3d m_center;
    double m_width = 100.0;
    double m_height = 100.0;
    AcGeVector3d m_viewDirection{0.0, 0.0, 1.0};
    AcGePoint3d m_viewTarget;
    AcGePoint2d m_viewCenter;
    double m_viewHeight = 100.0;
    bool m_on = true;
    bool m_locked = false;
    bool m_paperSpace = false;
    std::vector<AcDbObjectId> m_frozenLayers;
};
