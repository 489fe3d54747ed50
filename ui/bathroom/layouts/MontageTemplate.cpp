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
#include "AcDbPolyline.h"
#include "AcDbSymbolTables.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
#include "ArxDrawingSettingsStorage.h"
#include "FrameworkHelpers.h"
#include "MontageLayouts.h"
#include "NORVAKVARS.h"
#include "nvkLayerUtil.h"

const wchar_t* const kViewportIwProps = L"VIEWPORT_IW_PROPS";
const wchar_t* const kMontageTemplateName = L"IwMontageVorlagen.dwt";
const wchar_t* const kTemplateLayoutPrewall = L"Vorwand A3";
const wchar_t* const kTemplateLayoutCorner = L"Ecke A3";

namespace {

namespace fs = std::filesystem;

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

bool saveModelSpace(const fs::path& path, const std::vector<AcDbEntity*>& entities, std::wstring& error)
{
    AcDbDatabase db(true, true);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        for (AcDbEntity* entity : entities) delete entity;
        error = L"no model space";
        return false;
    }
    for (AcDbEntity* entity : entities) {
        if (space->appendAcDbEntity(entity) == Acad::eOk) entity->close();
        else delete entity;
    }
    space->close();
    if (db.saveAs(path.wstring().c_str()) != Acad::eOk) {
        error = L"Cannot write \"" + path.wstring() + L"\": " + db.lastFileError();
        return false;
    }
    return true;
}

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
    AcDbBlockTable* table = nullptr;
    if (db.getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"IW_RAHMEN_A3");
    AcDbObjectId blockId;
    if (table->add(blockId, block) != Acad::eOk) {
        delete block;
        table->close();
        return AcDbObjectId::kNull;
    }
    table->close();
    block->appendAcDbEntity(rectangle(10.0, 10.0, 410.0, 287.0));
    block->appendAcDbEntity(rectangle(250.0, 10.0, 410.0, 52.0));
    block->appendAcDbEntity(attributeDefinition(AcGePoint3d(254.0, 40.0, 0.0), L"DWG_INHALT_1", 5.0));
    block->appendAcDbEntity(attributeDefinition(AcGePoint3d(254.0, 29.0, 0.0), L"DWG_INHALT_2", 5.0));
    block->appendAcDbEntity(attributeDefinition(AcGePoint3d(254.0, 16.0, 0.0), L"MASSSTAB", 3.5));
    block->appendAcDbEntity(attributeDefinition(AcGePoint3d(340.0, 16.0, 0.0), L"DWG_NR", 3.5));
    block->close();
    return blockId;
}

void insertFrame(AcDbDatabase& db, AcDbObjectId sheet, AcDbObjectId frame, const std::wstring& layer)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, sheet, AcDb::kForWrite) != Acad::eOk) return;
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, frame);
    reference->setDatabaseDefaults(&db);
    reference->setLayer(nvkLayerUtil::getLayerId(layer.c_str(), 7, &db));
    AcDbObjectId referenceId;
    if (space->appendAcDbEntity(referenceId, reference) != Acad::eOk) {
        delete reference;
        space->close();
        return;
    }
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
        auto* attribute = new AcDbAttribute(a.at, a.text, a.tag);
        attribute->setHeight(a.height);
        reference->appendAttribute(attribute);
        attribute->close();
    }
    reference->close();
    space->close();
}

struct TemplateViewport {
    AcGePoint3d center;
    double width, height;
    const wchar_t* data;
};

bool addLayout(AcDbDatabase& db, const wchar_t* name, AcDbObjectId frame, const std::wstring& frameLayer,
               const std::vector<TemplateViewport>& viewports, NORVAKVARS& vars)
{
    AcDbObjectId layoutId, sheet;
    if (acdbLayoutManager()->createLayout(name, layoutId, sheet, &db) != Acad::eOk) return false;
    insertFrame(db, sheet, frame, frameLayer);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, sheet, AcDb::kForWrite) != Acad::eOk) return false;
    for (const TemplateViewport& v : viewports) {
        auto* viewport = new AcDbViewport();
        viewport->setCenterPoint(v.center);
        viewport->setWidth(v.width);
        viewport->setHeight(v.height);
        AcDbObjectId id;
        if (space->appendAcDbEntity(id, viewport) != Acad::eOk) {
            delete viewport;
            continue;
        }
        viewport->close();
        vars.make(kViewportIwProps, std::wstring(), 4, id);
        vars.set(kViewportIwProps, std::wstring(v.data), 4, id);
    }
    space->close();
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
    acdbLayoutManager()->setCreateViewports(createViewports);
    if (!made) {
        error = L"the template layouts cannot be made";
        return false;
    }
    vars.save();
    const fs::path path = supportFolder / kMontageTemplateName;
    const bool saved = db.saveAs(path.wstring().c_str()) == Acad::eOk;
    if (!saved) error = L"Cannot write \"" + path.wstring() + L"\": " + db.lastFileError();
    NORVAKVARS::forgetDrawing(&db);
    return saved;
}
