/*
 * Turns the point chains of a wall construction into rows of aligned dimensions and adds one
 * height mark. Both entry routes end in the three-argument dimensionWall, which builds a temporary
 * construction, draws its horizontal and then its vertical chains, and deletes it again. The ids
 * collected in made let BP_DimWall tag what it drew, so that its next run can find and erase it.
 * The layout refresh needs no such tag: it finds earlier annotations by layer and owning sheet, or
 * by viewport, and erases them before drawing.
 */
#include "WallDimensions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbEntity.h"
#include "AcDbLayout.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "CDynDimUtil.h"
#include "CEcke.h"
#include "CEwKonstruktion.h"
#include "CInstwand.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "FrameConstruction.h"
#include "FrameworkHelpers.h"
#include "LinearDim.h"
#include "MontageLayouts.h"
#include "NORVAKVARS.h"
#include "ProfileLabels.h"
#include "ProfileNumbering.h"
#include "RESBUFCLASS.h"
#include "SolidbaseUiWrapper.h"
#include "ViewUtil.h"
#include "WashplanModule.h"
#include "acedSSGet.h"
#include "nvkDbLabel.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLabelManager.h"
#include "nvkLayerUtil.h"
#include "sformat.h"

namespace {

bool isFromAbove(const AcGeVector3d& view) { return view.isCodirectionalTo(AcGeVector3d::kZAxis); }

// Rounds to whole drawing units: a distance of 1049.6 reads "1050".
std::wstring distanceText(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return sformat(L"%.0f", a.distanceTo(b));
}

// What one dimensioning draws, for the caller that replaces it at the next run.
using MadeList = std::vector<AcDbObjectId>;

// Returns a null id, and adds nothing to made, when no dimension was created. With an empty layer
// name the dimension stays on the layer it was created on.
AcDbObjectId makeDimension(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& side, AcDbObjectId wall,
                           AcDbObjectId viewport, int row, const std::wstring& layer, MadeList& made)
{
    const CNvkAlignedDim record(a, b, side, 0, distanceText(a, b), 0);
    const AcDbObjectId id = LinearDim::FromAlignedDim(record, wall, viewport, row);
    if (!id.isNull()) made.push_back(id);
    if (layer.empty() || id.isNull()) return id;
    AcDbObjectPointer<AcDbEntity> dimension(id, AcDb::kForWrite);
    if (dimension.openStatus() == Acad::eOk) dimension->setLayer(nvkLayerUtil::getLayerId(layer.c_str(), 7));
    return id;
}

// The height mark one metre above the finished floor beside the first vertical chain.
void drawHeightMark(CIwKonstruktion* construction, const DimChain& chain, double lowest, const AcGeVector3d& view,
                    const AcGeVector3d& chainSide, AcDbObjectId viewport, int row, const std::wstring& layer,
                    MadeList& made)
{
    double levels[4] = {0, 0, 0, 0};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    const double h1 = levels[0], h2 = levels[1];
    // A chain that begins above the second storey level gets neither the mark nor its dimension.
    if (lowest > h2) return;
    CInstwand* wall = construction->wall;
    AcGePoint3d base = chain.front();
    // With levels 0 and 50 the mark stands 50 - 0 + 1000 = 1050 above the chain's first point, and
    // the dimension drawn at the end reads "1050".
    AcGePoint3d mark = base + AcGeVector3d::kZAxis * (h2 - h1 + 1000.0);
    AcGeVector3d sideways;
    if (CVorwand* prewall = wall ? asVorwand(wall) : nullptr) {
        // Only the direction is taken from the transformed axis; normalising it keeps the offset
        // below in drawing units.
        AcGeVector3d along = construction->toDrawing * AcGeVector3d::kXAxis;  // the wall's start to its end
        along = along.isZeroLength() ? AcGeVector3d::kXAxis : along.normal();
        // Moves the mark past the far end of the wall: 1810 along it for a wall 1800 long.
        sideways = along * (prewall->length + 10.0);
    } else if (CEcke* corner = wall ? asEcke(wall) : nullptr) {
        AcGeVector3d direction, normal, up;
        corner->getSideVectors(2, direction, normal, up);
        const auto* unit = static_cast<const CEwKonstruktion*>(construction);
        sideways = direction * (unit->sideLength(2) + 50.0 + 10.0);
    }
    // Base and mark move by the same vector, so the dimension between them stays vertical and
    // keeps its length.
    base += sideways;
    mark += sideways;
    // The label lies in the plane of its two directions: the sideways one and the screen's up.
    const AcGeVector3d direction = sideways.isZeroLength() ? AcGeVector3d::kXAxis : sideways.normal();
    // Seen from the front, view (0,-1,0) and direction (1,0,0) give (0,0,1), so the text stands
    // upright. When the two are parallel the product is zero and the Y axis stands in.
    AcGeVector3d screenUp = view.crossProduct(direction);
    screenUp = screenUp.isZeroLength() ? AcGeVector3d::kYAxis : screenUp.normal();
    const AcDbObjectId block =
        SolidbaseUiWrapper::BlockDefLoad(getAppPathKind7() + L"Labels/Hoehe 1 m FFB_XX.dwg", L"");
    nvkEntPropsContainer properties;
    properties.layer = layer;
    properties.lineWeight = 200;  // 2.00 mm
    const std::map<std::wstring, std::wstring> attributes{{L"MI_OKFB", L"+ 1.00 m FFB"}};
    const AcDbObjectId label = nvkLabelManager::createLabel(kHeightMarkKind, 11, block,
                                                            wall ? wall->entityId : AcDbObjectId::kNull, mark, mark,
                                                            direction, screenUp, attributes, viewport, properties, -1);
    if (!label.isNull()) {
        made.push_back(label);
        AcDbObjectPointer<nvkDbLabel> labelObject(label, AcDb::kForWrite);
        if (labelObject.openStatus() == Acad::eOk)
            labelObject->setExtraScale(GetNorvakVarsPtr()->getDouble(L"POS_TXT_HOEHE", 3.5, 2));
    }
    // Uses the opposite side to the chain's, so this dimension line does not fall among the rows
    // of the vertical chains. It is drawn even when the label could not be made.
    makeDimension(mark, base, -chainSide, wall ? wall->entityId : AcDbObjectId::kNull, viewport, row, layer, made);
}

// The per-object value that names, on what BP_DimWall drew, the wall and the view it was drawn
// for: the next run for that wall in that view replaces it.
const wchar_t* const kDimWallView = L"IW_BEMASSUNG_ANSICHT";

// Handle text "2A" seen along (0,-1,0) gives "2A|0.000000|-1.000000|0.000000". Only the direction
// counts: zooming, panning or twisting the view leaves the key as it is.
std::wstring dimWallKey(AcDbObjectId wall, AcDbObjectId viewport)
{
    AcGeVector3d view, up;
    ViewUtil::getViewVecs(viewport, view, up);
    view = view.isZeroLength() ? AcGeVector3d::kZAxis : view.normal();
    return handleTextOf(wall) + sformat(L"|%.6f|%.6f|%.6f", view.x, view.y, view.z);
}

// Searches the whole drawing by the stored key, not by place or layer, so objects without the
// value or with another key stay. Two passes are needed because the height mark is a label, not a
// dimension.
void eraseEarlierDimWall(const std::wstring& key)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const wchar_t* type : {L"DIMENSION", L"NvkDbLabel"}) {
        RESBUFCLASS filter;
        filter.AddString(0, type);
        AcDbObjectIdArray ids;
        acedSSGet(L"_X", nullptr, nullptr, filter.chain(), ids);
        for (const AcDbObjectId& id : ids) {
            std::wstring value;
            if (!vars->get(kDimWallView, value, 4, id) || value != key) continue;
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
            if (entity.openStatus() == Acad::eOk) entity->erase();
        }
    }
}

}  // namespace

void dimensionWall(AcDbObjectId viewport, AcDbObjectId wallEntity)
{
    MadeList made;
    dimensionWall(viewport, wallEntity, made);
}

// A construction that is neither of the two kinds cast to below yields no chains, so nothing is
// drawn for it.
void dimensionWall(AcDbObjectId viewport, AcDbObjectId wallEntity, std::vector<AcDbObjectId>& made)
{
    AcGeVector3d view, up;
    ViewUtil::getViewVecs(viewport, view, up);
    view = view.isZeroLength() ? AcGeVector3d::kZAxis : view.normal();
    AcDbObjectId wallId = wallEntity;
    CIwKonstruktion* construction = createKonstruktionForId(wallId, nullptr);
    if (!construction) return;
    const std::wstring layer = construction->wall ? construction->wall->composeLayerName(L"S", L"BEMASSEN", true)
                                                  : std::wstring();
    auto* prewall = dynamic_cast<CVwKonstruktion*>(construction);
    auto* corner = dynamic_cast<CEwKonstruktion*>(construction);
    const bool fromAbove = isFromAbove(view);

    DimChainList horizontal;
    if (prewall) prewall->collectHorizontalDimChains(view, horizontal);
    if (corner) corner->collectHorizontalDimChains(view, horizontal);
    int row = 0;
    AcGeVector3d previous;
    for (const DimChain& chain : horizontal) {
        // One point spans no distance. Skipping it here also leaves the row count and the previous
        // direction untouched.
        if (chain.size() < 2) continue;
        const AcGeVector3d along = chain.back() - chain.front();
        // Puts the dimension line below the chain on the screen. For a chain along (1,0,0) the
        // side becomes (0,-1,0) from above and (0,0,-1) from the front.
        const AcGeVector3d k = fromAbove ? AcGeVector3d::kZAxis : along.crossProduct(AcGeVector3d::kZAxis);
        AcGeVector3d side = along.crossProduct(k);
        side = side.isZeroLength() ? -AcGeVector3d::kZAxis : side.normal();
        // Consecutive chains in the same direction stack outwards: a chain of stations gets row 1
        // and the overall dimension after it row 2. A change of direction starts again at 1.
        row = (!previous.isZeroLength() && along.isCodirectionalTo(previous)) ? row + 1 : 1;
        previous = along;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            makeDimension(chain[i], chain[i + 1], side, wallEntity, viewport, row, layer, made);
    }
    // Heights have no extent when seen from above, so vertical chains and the height mark are left
    // out there.
    if (!fromAbove) {
        DimChainList vertical;
        if (prewall) prewall->collectVerticalDimChains(view, vertical);
        if (corner) corner->collectVerticalDimChains(view, vertical);
        // From the front, (0,-1,0) gives (-1,0,0), which is to the viewer's left.
        AcGeVector3d side = view.crossProduct(AcGeVector3d::kZAxis);
        side = side.isZeroLength() ? AcGeVector3d::kXAxis : side.normal();
        bool previousVertical = false;
        bool first = true;
        for (const DimChain& chain : vertical) {
            if (chain.size() < 2) continue;
            // Vertical chains count as parallel without a check, so they take rows 1, 2, 3 in
            // turn.
            row = previousVertical ? row + 1 : 1;
            previousVertical = true;
            double lowest = chain.front().z;
            for (std::size_t i = 0; i < chain.size(); ++i) {
                lowest = std::min(lowest, chain[i].z);
                if (i + 1 < chain.size())
                    makeDimension(chain[i], chain[i + 1], side, wallEntity, viewport, row, layer, made);
            }
            // Only the first chain with at least two points is tried, even if its mark is then
            // left out for its height.
            if (first) drawHeightMark(construction, chain, lowest, view, side, viewport, row, layer, made);
            first = false;
        }
    }
    // The construction was built on a wall object of its own, which it does not own.
    CInstwand* builtOn = construction->wall;
    // The wall pointer is read beforehand because the construction's member is gone after this;
    // deleting a null wall does nothing.
    delete construction;
    delete builtOn;
}

bool refreshLayoutAnnotations(AcDbObjectId layoutId, CInstwand* wall)
{
    if (!wall) return false;
    std::wstring name;
    AcDbObjectId sheet;
    AcDbObjectIdArray viewports;
    {
        // Name, sheet and viewport ids are copied within this block, so the layout is closed again
        // before anything is erased or drawn.
        AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForRead);
        if (layout.openStatus() != Acad::eOk) return false;
        name = layout->layoutName();
        sheet = layout->getBlockTableRecordId();
        viewports = layout->getViewportArray();
    }
    if (name == L"Model") return false;

    RESBUFCLASS filter;
    filter.AddString(0, L"DIMENSION");
    filter.AddString(8, (FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEMASSEN") + L",KORLA_BEMASSEN").c_str());
    AcDbObjectIdArray dimensions;
    acedSSGet(L"_X", nullptr, nullptr, filter.chain(), dimensions);
    for (const AcDbObjectId& id : dimensions) {
        AcDbObjectPointer<AcDbEntity> dimension(id, AcDb::kForWrite);
        if (dimension.openStatus() != Acad::eOk) continue;
        // The selection spans the whole drawing; the owner test keeps dimensions in model space
        // and on other sheets. On this sheet, matching dimensions go whichever wall they belong
        // to.
        if (dimension->ownerId() == sheet) dimension->erase();
    }
    // The height marks drawn into this layout's viewports before are replaced too: renumbering
    // leaves them, and the plan would show every earlier mark beside the new one.
    RESBUFCLASS labelFilter;
    labelFilter.AddString(0, L"NvkDbLabel");
    AcDbObjectIdArray labels;
    acedSSGet(L"_X", nullptr, nullptr, labelFilter.chain(), labels);
    for (const AcDbObjectId& id : labels) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForWrite);
        if (label.openStatus() != Acad::eOk) continue;
        const AcDbObjectId shownIn = label->viewportId();
        // A mark with a null viewport was drawn for model space and stays, as do marks shown in
        // other layouts' viewports.
        if (label->labelClass() == kHeightMarkKind && !shownIn.isNull() && viewports.contains(shownIn)) label->erase();
    }
    for (const AcDbObjectId& viewport : viewports) {
        AcGeVector3d direction;
        bool itemNumbers = false, withDimensions = false;
        // A viewport without stored data, such as the sheet's own, reads as false for both flags
        // and gets nothing.
        readViewportIwProps(viewport, direction, itemNumbers, withDimensions);
        // Labels show the numbers the profiles already carry, and a profile without one gets no
        // label, so numbering has to run before this refresh.
        if (itemNumbers && isHmVersion5Cached()) labelProfilesInViewport(viewport, wall);
        if (withDimensions) dimensionWall(viewport, wall->entityId);
    }
    return true;
}

void cmdDimWall()
{
    ads_name name = {0, 0};
    ads_point point = {0, 0, 0};
    if (acedEntSel(washplanText(L"\nInstallationswand wählen: ").c_str(), name, point) != RTNORM) return;
    AcDbObjectId id;
    acdbGetObjectId(id, name);
    // A second run for the wall in the same view replaces what the first drew there, as the
    // layout refresh replaces its own; dimensions of other walls or views stay.
    const AcDbObjectId wall = getInstwandIdOfEntity(id);
    // The key uses the wall found for the picked entity, while the drawing below starts from the
    // entity itself.
    if (wall.isNull()) return;
    const std::wstring key = dimWallKey(wall, AcDbObjectId::kNull);
    // Has to run before the loop below gives the new objects this same key, or it would erase them
    // as well.
    eraseEarlierDimWall(key);
    MadeList made;
    dimensionWall(AcDbObjectId::kNull, id, made);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const AcDbObjectId& drawn : made) {
        // Creates the value on the object before it is filled; an object left without the key
        // would survive the next run and lie beside its replacement.
        vars->make(kDimWallView, std::wstring(), 4, drawn);
        vars->set(kDimWallView, key, 4, drawn);
    }
}
