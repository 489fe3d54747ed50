// Anything the graphics system can draw: entities, block table records, views of parts.
#pragma once

#include "AcRxObject.h"
#include "Adesk.h"

class AcGiWorldDraw;
class AcGiViewportDraw;
class AcGiDrawableTraits;

class AcGiDrawable : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcGiDrawable);

    // Drawable flags answered by setAttributes.
    enum SetAttributesFlags : Adesk::UInt32 {
        kDrawableNone = 0,
        kDrawableIsAnEntity = 1,
        kDrawableUsesNesting = 2,
        kDrawableIsCompoundObject = 4,
        kDrawableViewIndependentViewportDraw = 8,
        kDrawableIsInvisible = 16,
        kDrawableHasAttributes = 32,
        kDrawableRegenTypeDependentGeometry = 64,
        kDrawableIsDimension = 128,
        kDrawableRegenDraw = 256,
    };

    virtual Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) { return kDrawableNone; }
    // Answers true when the drawing is complete, false when viewportDraw must be called too.
    virtual bool worldDraw(AcGiWorldDraw* worldDraw) { return true; }
    virtual void viewportDraw(AcGiViewportDraw* viewportDraw) {}
    virtual bool isPersistent() const { return false; }
};
