/*
 * Copies a pipe part's own entity properties into the drawing traits and answers its drawable
 * flags, with a separate read check for listing; both accept a null part.
 */
#include "nvkFittingAttributes.h"

#include "AcDbEntity.h"
#include "AcGi.h"
#include "AcGiDrawable.h"

namespace pipefitting {

Adesk::UInt32 setPipePartAttributes(const AcDbEntity* part, AcGiDrawableTraits* traits)
{
    // The object level answers no flags of its own.
    Adesk::UInt32 flags = AcGiDrawable::kDrawableNone | kPipePartDrawableFlags;
    if (!part) return flags;
    part->assertReadEnabled();
    if (traits) {
        const AcCmColor color = part->color();
        // A true colour is passed as its colour value; other colours, such as by-layer (index
        // 256), are passed as an index.
        if (color.isByColor())
            traits->setTrueColor(color.entityColor());
        else
            traits->setColor(static_cast<Adesk::UInt16>(color.colorIndex()));
        traits->setLayer(part->layerId());
        traits->setLineType(part->linetypeId());
        traits->setLineTypeScale(part->linetypeScale());
        traits->setLineWeight(part->lineWeight());
        traits->setMaterial(part->materialId());
        traits->setTransparency(part->transparency());
    }
    // Runs without traits too, since visibility is part of the answered flags.
    if (part->visibility() == AcDb::kInvisible) flags |= AcGiDrawable::kDrawableIsInvisible;
    return flags;
}

void checkPipePartListable(const AcDbEntity* part)
{
    if (part) part->assertReadEnabled();
}

}  // namespace pipefitting
