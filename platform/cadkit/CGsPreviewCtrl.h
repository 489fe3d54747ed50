// CGsPreviewCtrl: the graphics preview control the dialogs embed in place of a picture: it
// draws drawables that live outside any drawing (a part made for the preview) as a wire view
// along a view direction, zoomed to their extents. Headless the drawables are drawn through
// the draw recorder and the recorded geometry is projected into the control's client area;
// the projected segments are kept for the picture and for tests.
#pragma once

#include <utility>
#include <vector>

#include "AcGeVector3d.h"
#include "CButton.h"
#include "DrawRecord.h"

class AcGiDrawable;

class CGsPreviewCtrl : public CStatic {
public:
    CGsPreviewCtrl();
    ~CGsPreviewCtrl() override;

    // Makes the view and the model; true once ready. The flag asks for the module's instance
    // (no meaning headless).
    bool init(bool withInstance);
    bool isInitialized() const { return m_initialized; }

    // The drawables are not owned; clear them before they go away.
    void addDrawable(AcGiDrawable* drawable);
    void clearDrawables();
    // Zooms to the drawables' extents looking along the direction (from the eye to the target).
    void zoomExtents(const AcGeVector3d& viewDirection = AcGeVector3d(-1.0, -1.0, 1.0));
    // The direction of the last zoom.
    const AcGeVector3d& viewDirection() const { return m_direction; }
    // The model was told a drawable changed: it is drawn again.
    void onModified();

    // What the last drawing recorded and the projected segments in client coordinates.
    const DrawRecord& record() const { return m_record; }
    const std::vector<std::pair<POINT, POINT>>& segments() const { return m_segments; }

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void regenerate();
    bool m_initialized = false;
    std::vector<AcGiDrawable*> m_drawables;
    AcGeVector3d m_direction{-1.0, -1.0, 1.0};
    DrawRecord m_record;
    std::vector<std::pair<POINT, POINT>> m_segments;
};
