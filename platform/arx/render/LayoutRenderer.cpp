/*
 * Draws one paper-space layout to a file: first the entities of the sheet's own block, then model
 * space again for each viewport that is on. Both passes share one recorder and one writer, and
 * drawBlock moves each entity from the first to the second as a record of its own. Around a
 * viewport's pass its model-to-paper transform is pushed on the recorder, so model geometry
 * reaches the writer in sheet coordinates. The writer's finish call comes last and decides the
 * result.
 */
#include "LayoutRenderer.h"

#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbViewport.h"
#include "AcGiDrawRecorder.h"
#include "ModelSpaceRenderer.h"

namespace {

// Every live entity of a block, drawn one by one and handed to the writer.
void drawBlock(AcDbObjectId blockId, AcGiDrawRecorder& recorder, RecordWriter& writer,
               const AcDbViewport* clip = nullptr)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    // The ids are copied, so the block can be closed before its entities are opened one by one.
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        bool inside = !clip || !clip->isLayerFrozenInViewport(entity->layerId());
        AcDbExtents extents;
        // An entity that can give no extents skips the rectangle test and is drawn in the
        // viewport.
        if (inside && clip && entity->getGeomExtents(extents) == Acad::eOk) {
            const AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
            const AcGePoint3d center = clip->centerPoint();
            // The three bits of corner choose low or high for x, y and z: corner 5 (binary 101) is
            // high x, low y, high z. All eight are tested because a tilted view can bring a
            // different corner of the box to the edge; the first one outside ends the loop.
            for (int corner = 0; corner < 8 && inside; ++corner) {
                const AcGePoint3d p = clip->modelToPaper(AcGePoint3d((corner & 1) ? high.x : low.x,
                                                                     (corner & 2) ? high.y : low.y,
                                                                     (corner & 4) ? high.z : low.z));
                inside = std::abs(p.x - center.x) <= clip->width() / 2.0 &&
                         std::abs(p.y - center.y) <= clip->height() / 2.0;
            }
        }
        if (inside) recorder.drawEntity(entity);
        entity->close();
        if (inside) writer.add(recorder.takeRecord());
    }
}

}  // namespace

bool renderLayout(AcDbDatabase* database, const std::wstring& layoutName, OutputFormat format,
                  const RenderOptions& options, const std::filesystem::path& path, std::wstring& error)
{
    if (!database) {
        error = L"No drawing";
        return false;
    }
    const AcDbObjectId layoutId = acdbLayoutManager()->findLayoutNamed(layoutName.c_str(), database);
    AcDbLayout* layout = nullptr;
    if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) {
        error = L"No layout \"" + layoutName + L"\"";
        return false;
    }
    const AcDbObjectId sheet = layout->getBlockTableRecordId();
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    double paperWidth = 0.0, paperHeight = 0.0;
    layout->getPlotPaperSize(paperWidth, paperHeight);
    layout->close();

    RenderOptions plan = options;
    plan.view = ViewKind::Plan;
    if (format == OutputFormat::Pdf) {
        // One page of the sheet's size (points); the sheet's frame fills it.
        constexpr double kPointsPerMm = 72.0 / 25.4;
        // A sheet 297 mm wide gives 297 * 72 / 25.4 = 841.9, rounded to 842 points.
        plan.width = static_cast<int>(std::lround(paperWidth * kPointsPerMm));
        plan.height = static_cast<int>(std::lround(paperHeight * kPointsPerMm));
        plan.margin = 0;
    }
    if (!plan.layerLookup) plan.layerLookup = databaseLayerLookup();
    if (!plan.linetypeLookup) plan.linetypeLookup = databaseLinetypeLookup();
    std::unique_ptr<RecordWriter> writer = makeRecordWriter(format, plan, path, error);
    if (!writer) return false;
    AcGiDrawRecorder recorder;
    recorder.setDatabase(database);
    drawBlock(sheet, recorder, *writer);
    for (const AcDbObjectId& id : viewports) {
        AcDbViewport* viewport = nullptr;
        if (acdbOpenObject(viewport, id, AcDb::kForRead) != Acad::eOk) continue;
        // The sheet's own viewport shows the sheet, which is drawn already.
        if (viewport->isOn() && !viewport->isPaperSpaceViewport()) {
            recorder.worldDraw()->geometry().pushModelTransform(viewport->modelToPaperTransform());
            drawBlock(database->modelSpaceId(), recorder, *writer, viewport);
            // Without the pop, the next viewport's transform would be combined with this one.
            recorder.worldDraw()->geometry().popModelTransform();
            // The result is dropped on purpose: anything still in the recorder would otherwise go
            // out with the next viewport's first entity.
            recorder.takeRecord();
        }
        viewport->close();
    }
    return writer->finish(error);
}
