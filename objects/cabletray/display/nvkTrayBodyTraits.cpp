/*
 * Turns a viewport's display settings and a part's own data into colours, materials, line types
 * and line weights on the stream's traits. The surface mode steers faces and edges alike. Mode 1
 * goes through one shared helper, which reads the part's catalogue table only for what the part
 * lacks. Edges first check whether the viewport shows edges, and that setting then overrides the
 * surface mode's traits. Nothing is kept between calls: whatever a branch does not set stays on
 * the traits as it was.
 */
#include "nvkTrayBodyTraits.h"

#include "AcDbDatabase.h"
#include "AcGi.h"
#include "FrameworkHelpers.h"
#include "NvkStreamAcad.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkDbBaseObject.h"
#include "nvkPartsDataDict.h"
#include "nvkVpDispCfg.h"

namespace {

// While this holds, the surface-mode branches leave the material alone; shown edges set theirs
// regardless.
bool hiding(const NvkStreamAcad& stream) { return stream.regenType() == kAcGiHideOrShadeCommand; }

AcDbObjectId globalMaterialOf(const NvkStreamAcad& stream)
{
    AcDbDatabase* db = stream.database();
    return db ? db->globalMaterial() : AcDbObjectId();
}

int surfaceModeOf(const NvkStreamAcad& stream)
{
    // A stream without a viewport configuration counts as mode 0, so the part's own colour is
    // used.
    return stream.getVpDispCfg() ? stream.getVpDispCfg()->oberflaecheDisplayMode() : 0;
}

// Surface mode 1: the part's alternative colour and material, the missing ones from its
// catalogue table. With `fallBack` a table colour of method "none" gives the part's colour and
// a null table material the global one (faces); edges take the table's values unchanged.
void setMaterialModeTraits(NvkStreamAcad& stream, const nvkDbBaseObject& part, bool fallBack)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    const AcCmColor altColour = part.getAltMatColor();
    const bool hasColour = !altColour.isNone();
    const bool hasMaterial = !part.getAltMatId().isNull();
    if (hasColour) traits.setTrueColor(altColour.entityColor());
    if (hasMaterial && !hiding(stream)) traits.setMaterial(part.getAltMatId());
    // The table is opened only when the colour or the material is still missing.
    if (hasColour && hasMaterial) return;
    nvkPartsDataDict* table = nullptr;
    // Without a readable table the missing trait keeps its earlier value; one already set above
    // stays.
    if (acdbOpenObject(table, part.getPartDictId(), AcDb::kForRead) != Acad::eOk || !table) return;
    // Both values are copied out first, so the table is closed again before any trait is set.
    const AcCmEntityColor tableColour = table->getMaterialColor();
    const AcDbObjectId tableMaterial = table->getMaterialId();
    table->close();
    if (!hasColour) {
        if (fallBack && tableColour.colorMethod() == AcCmEntityColor::kNone) {
            traits.setTrueColor(part.color().entityColor());
        } else {
            traits.setTrueColor(tableColour);
        }
    }
    if (!hasMaterial && !hiding(stream)) {
        traits.setMaterial(fallBack && tableMaterial.isNull() ? globalMaterialOf(stream) : tableMaterial);
    }
}

// The medium record the part's layer names (null when the layer names none).
const nvkGewerkRecord* mediumOfLayer(const nvkDbBaseObject& part)
{
    // The layer name is an array this function must free; the code is extracted into its own
    // string before that happens.
    wchar_t* layer = part.layer();
    if (!layer) return nullptr;
    const std::wstring code = FrameworkHelpers::DecomposeLayerPartDKey(layer, FrameworkHelpers::kMedium);
    delete[] layer;
    return code.empty() ? nullptr : nvkMedienManager::instance()->getAtDictkuerzel(code);
}

}  // namespace

void nvkTraySetFaceTraits(NvkStreamAcad& stream, const nvkDbBaseObject& part)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    const int mode = surfaceModeOf(stream);
    if (mode == 0) {
        traits.setTrueColor(part.color().entityColor());
        traits.setLineType(part.linetypeId());
        traits.setLineWeight(part.lineWeight());
        if (!hiding(stream)) traits.setMaterial(globalMaterialOf(stream));
    } else if (mode == 1) {
        setMaterialModeTraits(stream, part, true);
    }
}

AcCmColor nvkTrayResolvedEdgeColour(const NvkStreamAcad& stream, const nvkDbBaseObject& part)
{
    AcCmColor colour = stream.edgeColor();
    // A definite viewport edge colour wins in every surface mode; the rest resolves by-layer and
    // by-block only.
    if (!colour.isByLayer() && !colour.isByBlock()) return colour;
    if (surfaceModeOf(stream) == 0) {
        colour.setColorIndex(7);
        return colour;
    }
    colour = part.color();
    if (colour.isByLayer()) {
        // A part on a layer with no known medium keeps its by-layer colour.
        if (const nvkGewerkRecord* medium = mediumOfLayer(part)) colour = medium->color();
    }
    return colour;
}

void nvkTraySetEdgeTraits(NvkStreamAcad& stream, const nvkDbBaseObject& part)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    const int mode = surfaceModeOf(stream);
    if (config && config->showEdgesMode()) {
        traits.setMaterial(globalMaterialOf(stream));
        traits.setTrueColor(nvkTrayResolvedEdgeColour(stream, part).entityColor());
        traits.setLineWeight(stream.edgeLineWeight());
        return;
    }
    if (mode == 0) {
        traits.setTrueColor(part.color().entityColor());
        // Edges take a null material id here, where faces take the global material.
        if (!hiding(stream)) traits.setMaterial(AcDbObjectId());
    } else if (mode == 1) {
        setMaterialModeTraits(stream, part, false);
    }
}
