/*
 * Builds the drawings that the assembly plans start from, entirely in memory, and writes them
 * below a support folder. The label blocks come first, each saved as a small drawing of its own;
 * then one side database receives the frame block, the two layouts that insert it, and the wall
 * viewports with their data. The frame's id has to exist before a layout can reference it, and a
 * viewport has to be in its sheet before data can be stored under its id. A step that reports
 * failure ends the run with a reason in the error text, while files already written stay on disk.
 */
#include "MontageTemplate.h"

#include <vector>

#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyline.h"
#include "AcDbSymbolTables.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
#include "ArxDrawingSettingsStorage.h"
#include "FrameworkHelpers.h"
#include "MontageLayouts.h"
#include "NORVAKVARS.h"
#include "nvkLayerUtil.h"

// A const at namespace scope is local to its file by default; the extern declarations in the two
// included headers are what make these four names visible to other files.
const wchar_t* const kViewportIwProps = L"VIEWPORT_IW_PROPS";
const wchar_t* const kMontageTemplateName = L"IwMontageVorlagen.dwt";
const wchar_t* const kTemplateLayoutPrewall = L"Vorwand A3";
const wchar_t* const kTemplateLayoutCorner = L"Ecke A3";

namespace {

namespace fs = std::filesystem;

// The corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1. Closing the polyline
// supplies the fourth side, so the first corner is not repeated. The caller takes over the new
// object.
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1)
{
    auto* outline = new AcDbPolyline();
    outline->addVertexAt(0, AcGePoint2d(x0, y0));
    outline->addVertexAt(1, AcGePoint2d(x1, y0));
    outline->addVertexAt(2, AcGePoint2d(x1, y1));
    outline->addVertexAt(3, AcGePoint2d(x0, y1));
    outline->setClosed(true);
    return outline;
}

// Takes over the entities, whatever the result: they are put into holders before anything that can
// fail, so callers may pass freshly made objects and forget them.
bool saveModelSpace(const fs::path& path, const std::vector<AcDbEntity*>& entities, std::wstring& error)
{
    // Each entity is closed once in the drawing, deleted when it could not be added.
    std::vector<AcDbObjectPointer<AcDbEntity>> held(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        AcDbEntity* entity = entities[i];
        held[i].acquire(entity);
    }
    AcDbDatabase db(true, true);
    {
        // The inner scope closes the model space again before the database is written.
        AcDbObjectPointer<AcDbBlockTableRecord> space(db.modelSpaceId(), AcDb::kForWrite);
        if (space.openStatus() != Acad::eOk) {
            error = L"no model space";
            return false;
        }
        for (AcDbObjectPointer<AcDbEntity>& entity : held) {
            space->appendAcDbEntity(entity.object());
            entity.close();
        }
    }
    if (db.saveAs(path.wstring().c_str()) != Acad::eOk) {
        error = L"Cannot write \"" + path.wstring() + L"\": " + db.lastFileError();
        return false;
    }
    return true;
}

// The tag also serves as the prompt. The caller must append the definition to a block or otherwise
// take it over.
AcDbAttributeDefinition* attributeDefinition(const AcGePoint3d& at, const wchar_t* tag, double height,
                                             const wchar_t* text = L"")
{
    auto* definition = new AcDbAttributeDefinition(at, text, tag, tag);
    definition->setHeight(height);
    return definition;
}

// The label blocks: what a label shows around its "POSNR" or "MI_OKFB" variable, drawn large
// enough to read in a wall viewport at 1:10 to 1:25.
bool writeLabelBlocks(const fs::path& folder, std::wstring& error)
{
    fs::create_directories(folder);
    // The origin is the insertion point, so the shape is drawn around it: text 18 high starting at
    // y = -9 reaches y = 9 and sits centred in height. At 1:10 the circle of radius 24 is 4.8
    // across on paper, at 1:25 it is 1.92.
    if (!saveModelSpace(folder / "PosNrCircle.dwg",
                        {new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 24.0),
                         attributeDefinition(AcGePoint3d(-16.0, -9.0, 0.0), L"POSNR", 18.0)},
                        error))
        return false;
    if (!saveModelSpace(folder / "PosNrRect.dwg",
                        {rectangle(-30.0, -16.0, 30.0, 16.0),
                         attributeDefinition(AcGePoint3d(-16.0, -9.0, 0.0), L"POSNR", 18.0)},
                        error))
        return false;
    auto* line = new AcDbPolyline();
    line->addVertexAt(0, AcGePoint2d(0.0, 0.0));
    line->addVertexAt(1, AcGePoint2d(60.0, 0.0));
    // The triangle's tip is at the origin and its base 8 above, so the tip and the line mark the
    // height at which the block is inserted. The text stands above the line, from y = 4 to 12.
    auto* marker = new AcDbPolyline();
    marker->addVertexAt(0, AcGePoint2d(0.0, 0.0));
    marker->addVertexAt(1, AcGePoint2d(-8.0, 8.0));
    marker->addVertexAt(2, AcGePoint2d(8.0, 8.0));
    marker->setClosed(true);
    return saveModelSpace(folder / "Hoehe 1 m FFB_XX.dwg",
                          {line, marker, attributeDefinition(AcGePoint3d(12.0, 4.0, 0.0), L"MI_OKFB", 8.0)}, error);
}

// The drawing frame of an A3 sheet: the border and the title block whose attributes the wall
// fills ("DWG_INHALT_1" plan kind, "DWG_INHALT_2" wall, "MASSSTAB", "DWG_NR").
AcDbObjectId frameBlock(AcDbDatabase& db)
{
    auto* made = new AcDbBlockTableRecord();
    AcDbObjectPointer<AcDbBlockTableRecord> block;
    block.acquire(made);
    block->setName(L"IW_RAHMEN_A3");
    AcDbObjectId blockId;
    {
        // The table is open only within this scope. A null id tells the caller that the block
        // could not be entered.
        AcDbObjectPointer<AcDbBlockTable> table(db.blockTableId(), AcDb::kForWrite);
        if (table.openStatus() != Acad::eOk || table->add(blockId, block.object()) != Acad::eOk)
            return AcDbObjectId::kNull;
    }
    // The parts are made only now that the block is in the table, so the return above leaves none
    // of them without an owner. The border spans 400 x 277, which leaves 10 on each side of a 420
    // x 297 sheet; the title block fills its lower right corner.
    AcDbEntity* const parts[] = {
        rectangle(10.0, 10.0, 410.0, 287.0),
        rectangle(250.0, 10.0, 410.0, 52.0),
        attributeDefinition(AcGePoint3d(254.0, 40.0, 0.0), L"DWG_INHALT_1", 5.0),
        attributeDefinition(AcGePoint3d(254.0, 29.0, 0.0), L"DWG_INHALT_2", 5.0),
        attributeDefinition(AcGePoint3d(254.0, 16.0, 0.0), L"MASSSTAB", 3.5),
        attributeDefinition(AcGePoint3d(340.0, 16.0, 0.0), L"DWG_NR", 3.5),
    };
    for (AcDbEntity* entity : parts) {
        AcDbObjectPointer<AcDbEntity> part;
        part.acquire(entity);
        block->appendAcDbEntity(part.object());
    }
    return blockId;
}

// The sheet is open for writing only inside this function, so that addLayout can open the same
// record afterwards for the viewports.
void insertFrame(AcDbDatabase& db, AcDbObjectId sheet, AcDbObjectId frame, const std::wstring& layer)
{
    AcDbObjectPointer<AcDbBlockTableRecord> space(sheet, AcDb::kForWrite);
    if (space.openStatus() != Acad::eOk) return;
    auto* made = new AcDbBlockReference(AcGePoint3d::kOrigin, frame);
    AcDbObjectPointer<AcDbBlockReference> reference;
    reference.acquire(made);
    reference->setDatabaseDefaults(&db);
    reference->setLayer(nvkLayerUtil::getLayerId(layer.c_str(), 7, &db));
    AcDbObjectId referenceId;
    // The reference joins the sheet before its attributes are appended to it.
    if (space->appendAcDbEntity(referenceId, reference.object()) != Acad::eOk) return;
    // A reference made in code does not get attributes from the block's definitions, so they are
    // made here. Tags, positions and heights repeat those in frameBlock and must be changed
    // together with them; the insertion at the origin makes block and sheet coordinates equal.
    const struct {
        const wchar_t* tag;
        AcGePoint3d at;
        double height;
        const wchar_t* text;
    } attributes[] = {
        {L"DWG_INHALT_1", {254.0, 40.0, 0.0}, 5.0, L"Montageplan"},
        {L"DWG_INHALT_2", {254.0, 29.0, 0.0}, 5.0, L""},
        {L"MASSSTAB", {254.0, 16.0, 0.0}, 3.5, L""},
        {L"DWG_NR", {340.0, 16.0, 0.0}, 3.5, L""},
    };
    for (const auto& a : attributes) {
        auto* madeAttribute = new AcDbAttribute(a.at, a.text, a.tag);
        AcDbObjectPointer<AcDbAttribute> attribute;
        attribute.acquire(madeAttribute);
        attribute->setHeight(a.height);
        reference->appendAttribute(attribute.object());
    }
}

// One viewport in paper units, with its data as "view|item numbers|dimensions|": "TOP|0|1|" is the
// plan without item numbers but with dimensions. The centre is the middle of the rectangle: (130,
// 158) with 220 x 250 covers x 20 to 240 and y 33 to 283, inside the border and left of the title
// block that begins at x = 250.
struct TemplateViewport {
    AcGePoint3d center;
    double width, height;
    const wchar_t* data;
};

// False when the layout cannot be created or its sheet cannot be opened; a single viewport that
// cannot be appended is skipped and the layout still counts as made.
bool addLayout(AcDbDatabase& db, const wchar_t* name, AcDbObjectId frame, const std::wstring& frameLayer,
               const std::vector<TemplateViewport>& viewports, NORVAKVARS& vars)
{
    AcDbObjectId layoutId, sheet;
    if (acdbLayoutManager()->createLayout(name, layoutId, sheet, &db) != Acad::eOk) return false;
    insertFrame(db, sheet, frame, frameLayer);
    AcDbObjectPointer<AcDbBlockTableRecord> space(sheet, AcDb::kForWrite);
    if (space.openStatus() != Acad::eOk) return false;
    for (const TemplateViewport& v : viewports) {
        auto* made = new AcDbViewport();
        AcDbObjectPointer<AcDbViewport> viewport;
        viewport.acquire(made);
        viewport->setCenterPoint(v.center);
        viewport->setWidth(v.width);
        viewport->setHeight(v.height);
        AcDbObjectId id;
        // Closed before its data is stored on it.
        const bool added = space->appendAcDbEntity(id, viewport.object()) == Acad::eOk;
        viewport.close();
        if (!added) continue;
        // The entry is made first and then given its value, both under the viewport's own id, so
        // each viewport of a layout has separate data.
        vars.make(kViewportIwProps, std::wstring(), 4, id);
        vars.set(kViewportIwProps, std::wstring(v.data), 4, id);
    }
    return true;
}

}  // namespace

bool writeMontageTemplate(const fs::path& supportFolder, std::wstring& error)
{
    std::error_code ec;
    fs::create_directories(supportFolder, ec);
    if (!writeLabelBlocks(supportFolder / "Labels", error)) return false;

    installDrawingSettingsInDrawings();
    AcDbDatabase db(true, true);
    const AcDbObjectId frame = frameBlock(db);
    if (frame.isNull()) {
        error = L"the frame block cannot be made";
        return false;
    }
    const std::wstring frameLayer = FrameworkHelpers::GetLayerNameFor(L"@FORMAT", L"$OHNE$");
    NORVAKVARS vars(&db);
    // The flag belongs to the shared layout manager, so its old value is kept for putting back.
    const bool createViewports = acdbLayoutManager()->createViewports();
    acdbLayoutManager()->setCreateViewports(true);
    // A pre-wall: the front view large on the left with item numbers and dimensions, the plan
    // with dimensions and a view from the south-west beside it.
    const bool made =
        addLayout(db, kTemplateLayoutPrewall, frame, frameLayer,
                  {{{130.0, 158.0, 0.0}, 220.0, 250.0, L"FRONT|1|1|"},
                   {{330.0, 222.0, 0.0}, 140.0, 110.0, L"TOP|0|1|"},
                   {{330.0, 110.0, 0.0}, 140.0, 100.0, L"SW|0|0|"}},
                  vars) &&
        // A corner unit: the view onto its back large, the plan beside it.
        addLayout(db, kTemplateLayoutCorner, frame, frameLayer,
                  {{{130.0, 158.0, 0.0}, 220.0, 250.0, L"FRONT|1|1|"},
                   {{330.0, 170.0, 0.0}, 140.0, 200.0, L"TOP|0|1|"}},
                  vars);
    // Put back before the result is looked at, so that a failed layout does not leave the flag
    // changed. The second layout is not tried when the first one fails.
    acdbLayoutManager()->setCreateViewports(createViewports);
    if (!made) {
        error = L"the template layouts cannot be made";
        return false;
    }
    // The viewport data is saved before the drawing is written, so that it can go into the
    // template file.
    vars.save();
    const fs::path path = supportFolder / kMontageTemplateName;
    const bool saved = db.saveAs(path.wstring().c_str()) == Acad::eOk;
    if (!saved) error = L"Cannot write \"" + path.wstring() + L"\": " + db.lastFileError();
    // The settings store is told to drop this drawing after the write, also when the write failed,
    // because db ends with this function.
    NORVAKVARS::forgetDrawing(&db);
    return saved;
}
