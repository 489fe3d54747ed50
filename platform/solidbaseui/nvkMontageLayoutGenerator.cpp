/*
 * Builds a paper-space plan sheet for a set of objects. createMontageLayout asks for the selection
 * and a usable name and hands both to layoutObjects, which can also be called alone. That one
 * first measures the objects and prepares the viewports in memory; only when a standard scale was
 * found for every view does it create the layout and append frame, title and viewports. The
 * callbacks come last, when the sheet is complete.
 */
#include "nvkMontageLayoutGenerator.h"

#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbPolyline.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "HostLog.h"
#include "NORVAKVARS.h"

namespace {

constexpr double kSheetWidth = 420.0;
constexpr double kSheetHeight = 297.0;
constexpr double kFrameMargin = 10.0;

AcDbDatabase* drawingOf(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

// Gaps are filled: with Montageplan 1 and 3 in the drawing it answers Montageplan 2.
std::wstring nextFreeName(AcDbDatabase* db)
{
    for (int n = 1;; ++n) {
        const std::wstring name = L"Montageplan " + std::to_wstring(n);
        if (!acdbLayoutManager()->layoutExists(name.c_str(), db)) return name;
    }
}

// Takes the entity over in every case: appended, it belongs to the drawing and is closed;
// otherwise it is deleted and the id is null. The caller must not use the pointer afterwards.
AcDbObjectId appendTo(AcDbObjectId blockId, AcDbEntity* entity)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return AcDbObjectId();
    }
    AcDbObjectId id;
    if (block->appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        id = AcDbObjectId();
    } else {
        entity->close();
    }
    block->close();
    return id;
}

AcDbPolyline* rectangle(double x0, double y0, double x1, double y1)
{
    auto* frame = new AcDbPolyline();
    frame->addVertexAt(0, AcGePoint2d(x0, y0));
    frame->addVertexAt(1, AcGePoint2d(x1, y0));
    frame->addVertexAt(2, AcGePoint2d(x1, y1));
    frame->addVertexAt(3, AcGePoint2d(x0, y1));
    frame->setClosed(true);
    return frame;
}

}  // namespace

std::vector<nvkMontageView> nvkMontageLayoutGenerator::montageLayoutViews()
{
    // The rectangles keep 10 mm between one another: the left one is 245 wide around x 142.5, so
    // it spans 20 to 265, and the right ones start at 340 - 65 = 275. Their order matters, since
    // the objects are labelled in the first viewport.
    return {
        {AcGePoint3d(142.5, 153.5, 0.0), 245.0, 247.0, AcGeVector3d(1.0, -1.0, 1.0)},
        {AcGePoint3d(340.0, 216.0, 0.0), 130.0, 122.0, AcGeVector3d(0.0, 0.0, 1.0)},
        {AcGePoint3d(340.0, 94.0, 0.0), 130.0, 102.0, AcGeVector3d(0.0, -1.0, 0.0)},
    };
}

double nvkMontageLayoutGenerator::standardScaleBelow(double scale)
{
    if (!(scale > 0.0)) return 0.0;
    static const double kSteps[] = {1.0, 2.0, 2.5, 5.0, 7.5};
    for (double decade = 1.0; decade <= 1e7; decade *= 10.0) {
        for (double step : kSteps) {
            // Candidates only get smaller (1:7.5 is followed by 1:10), so the first that fits is
            // the largest. For 0.03 the step 1:25 = 0.04 is still above it and 1:50 = 0.02 is
            // taken. The tiny tolerance keeps a scale that rounding left just below 0.02 from
            // dropping to 1:75.
            const double candidate = 1.0 / (step * decade);
            if (candidate <= scale * (1.0 + 1e-12)) return candidate;
        }
    }
    return 0.0;
}

bool nvkMontageLayoutGenerator::layoutObjects(const std::vector<AcDbObjectId>& objects, const std::wstring& name,
                                              nvkMontageLayoutCallback callback, nvkMontageLayoutResult& result,
                                              const std::vector<nvkMontageView>& views, AcDbDatabase* database)
{
    result = nvkMontageLayoutResult();
    AcDbDatabase* db = drawingOf(database);
    if (!db) return false;
    // The extents of the selection and each object's centre.
    AcDbExtents all;
    bool any = false;
    std::vector<std::pair<AcDbObjectId, AcGePoint3d>> placed;
    for (const AcDbObjectId& id : objects) {
        AcDbEntity* entity = nullptr;
        // An object that cannot be opened or has no extents is skipped: it neither widens the
        // views nor gets a callback.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents extents;
        const bool hasExtents = entity->getGeomExtents(extents) == Acad::eOk;
        entity->close();
        if (!hasExtents) continue;
        all.addExt(extents);
        any = true;
        placed.emplace_back(id, extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0);
    }
    if (!any) return false;
    // The views first, so that a selection no standard scale can show makes no layout: the
    // centre is taken half by half, a span beyond the largest double is no extent.
    const AcGePoint3d target(all.minPoint().x / 2.0 + all.maxPoint().x / 2.0,
                             all.minPoint().y / 2.0 + all.maxPoint().y / 2.0,
                             all.minPoint().z / 2.0 + all.maxPoint().z / 2.0);
    // A tenth of the view stays free around the objects for their labels.
    const AcGeVector3d half = (all.maxPoint() - all.minPoint()) * 0.6;
    std::vector<AcDbViewport*> made;
    auto discard = [&made] {
        for (AcDbViewport* viewport : made) delete viewport;
        made.clear();
    };
    for (const nvkMontageView& view : views.empty() ? montageLayoutViews() : views) {
        auto* viewport = new AcDbViewport();
        // Listed at once, so that discard also frees this viewport when its scale fails; until it
        // is appended no drawing owns it.
        made.push_back(viewport);
        viewport->setCenterPoint(view.center);
        viewport->setWidth(view.width);
        viewport->setHeight(view.height);
        viewport->setViewDirection(view.viewDirection);
        viewport->setViewTarget(target);
        // The zoom fits the enlarged box, and rounding its scale down to a standard step can only
        // show more. With a span of 1000, half is 600 and the box 1200 wide. A span that overflows
        // to infinity skips the zoom and ends as scale 0.
        const double scale = std::isfinite(half.length()) && viewport->zoomToExtents(target - half, target + half) == Acad::eOk
                                 ? standardScaleBelow(viewport->customScale())
                                 : 0.0;
        if (!(scale > 0.0) || viewport->setCustomScale(scale) != Acad::eOk) {
            discard();
            return false;
        }
    }
    AcDbObjectId layoutId, blockId;
    // Created only after every view has its scale, as nothing here removes a layout again. When
    // the name is refused the viewports are still owned here, hence the discard.
    if (acdbLayoutManager()->createLayout(name.c_str(), layoutId, blockId, db) != Acad::eOk) {
        discard();
        return false;
    }
    {
        AcDbLayout* layout = nullptr;
        if (acdbOpenObject(layout, layoutId, AcDb::kForWrite) == Acad::eOk) {
            layout->setPlotPaperSize(kSheetWidth, kSheetHeight);
            layout->close();
        }
    }
    appendTo(blockId, rectangle(kFrameMargin, kFrameMargin, kSheetWidth - kFrameMargin, kSheetHeight - kFrameMargin));
    appendTo(blockId, new AcDbText(AcGePoint3d(kSheetWidth - 140.0, kFrameMargin + 4.0, 0.0), name.c_str(),
                                   AcDbObjectId::kNull, 5.0));
    for (AcDbViewport* viewport : made) {
        const AcDbObjectId viewportId = appendTo(blockId, viewport);
        if (!viewportId.isNull()) result.viewports.push_back(viewportId);
    }
    // appendTo has taken or deleted each viewport, so these pointers must not be used again.
    made.clear();
    result.layoutId = layoutId;
    const AcDbObjectId labelled = result.viewports.empty() ? AcDbObjectId() : result.viewports.front();
    for (const auto& [id, point] : placed) {
        // Counts every object that has extents, whatever the callback answers and also without
        // one.
        ++result.placed;
        if (callback) callback(id, labelled, point);
    }
    return true;
}

bool nvkMontageLayoutGenerator::createMontageLayout(nvkMontageLayoutCallback callback,
                                                    const std::wstring& labelSettingName,
                                                    const std::wstring& /*labelFolder*/)
{
    AcDbDatabase* db = drawingOf(nullptr);
    if (!db) return false;
    const wchar_t* prompts[2] = {L"Objekte für den Montageplan wählen: ", nullptr};
    ads_name set;
    if (acedSSGet(L":$", prompts, nullptr, nullptr, set) != RTNORM) return false;
    std::vector<AcDbObjectId> objects;
    arxSelectionSetIds(set, objects);
    acedSSFree(set);
    if (objects.empty()) return false;

    std::wstring name;
    for (;;) {
        const std::wstring proposal = nextFreeName(db);
        const std::wstring prompt = L"Name des Montageplans <" + proposal + L">: ";
        wchar_t answer[256] = {0};
        // The 1 allows spaces in the answer; with 0 the first space would end a name such as
        // Montageplan 2.
        const int status = acedGetString(1, prompt.c_str(), answer, 256);
        if (status != RTNORM) return false;
        name = answer[0] ? answer : proposal;
        if (acdbLayoutManager()->layoutExists(name.c_str(), db)) {
            acutPrintf(L"\nEin Layout \"%ls\" gibt es schon.\n", name.c_str());
            continue;
        }
        const std::wstring text(name);
        // Checked here because layoutObjects would only answer false, which ends the run, while
        // here the planner can be asked again.
        if (text.size() > 255 || text.find_first_of(L"<>/\\\":;?*|,=`") != std::wstring::npos) {
            acutPrintf(L"\nDer Name \"%ls\" ist als Layoutname nicht erlaubt.\n", name.c_str());
            continue;
        }
        break;
    }

    if (!labelSettingName.empty()) {
        NORVAKVARS* vars = GetNorvakVarsPtr();
        const std::wstring label = vars ? vars->getString(labelSettingName, L"", 2) : std::wstring();
        // Whether the named block can be loaded is the labelling's business: it may take the
        // block from another folder than the one given here, so a missing file is not named.
        if (label.empty()) acutPrintf(L"\nKein Beschriftungsblock eingestellt (%ls).\n", labelSettingName.c_str());
    }

    nvkMontageLayoutResult result;
    if (!layoutObjects(objects, name, callback, result)) {
        acutPrintf(L"\nDer Montageplan \"%ls\" konnte nicht angelegt werden.\n", name.c_str());
        return false;
    }
    acutPrintf(L"\nMontageplan \"%ls\": %i Objekte in %i Ansichten.\n", name.c_str(), result.placed,
               static_cast<int>(result.viewports.size()));
    return true;
}
