// The assembly-plan layout generator of the UI base library: the planner selects objects and
// names the plan; a paper-space layout is made with viewports that show the selection, and the
// caller's callback runs once for every placed object with the viewport it is labelled in.
//
// Choices of this stand-in (the callers rely only on the call and the callbacks):
// - Prompts: "Objekte für den Montageplan wählen" (selection; Escape or nothing selected ends
//   without a layout), then "Name des Montageplans <Montageplan n>" (Enter takes the next free
//   "Montageplan n"; a name the layout manager refuses or one already used is answered with a
//   message and asked again; Escape ends without a layout).
// - The sheet is A3 landscape (420 x 297 mm) with a frame and a title; the views are given by
//   montageLayoutViews(): a large isometric view (south-east) on the left and a plan and a front
//   view on the right, each showing the whole selection at the largest standard scale that
//   fits (1:1, 1:2, 1:5 ... 1:1000 and its decades, drawing units in millimetres). Callers that
//   lay out other sheets pass their own view list.
// - A selection that no standard scale down to 1:10000000 shows whole (or whose extents pass
//   the largest double) makes no layout: the planner is told the plan could not be made.
// - The callback gets each selected object once, in selection order, with the first view's
//   viewport and the centre of the object's extents; its answer is counted, nothing else.
// - The label setting named by the caller (a drawing setting holding the label block name) is
//   read only to tell the planner when no label block is set. The label folder is not searched: the
//   labelling callback loads its block from where its own setting says.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;

using nvkMontageLayoutCallback = bool (*)(AcDbObjectId object, AcDbObjectId viewport, const AcGePoint3d& point);

// One viewport of a sheet: its rectangle on the sheet (millimetres) and its view direction.
struct nvkMontageView {
    AcGePoint3d center;
    double width = 0.0;
    double height = 0.0;
    AcGeVector3d viewDirection;
};

struct nvkMontageLayoutResult {
    AcDbObjectId layoutId;
    std::vector<AcDbObjectId> viewports;
    int placed = 0;
};

class nvkMontageLayoutGenerator {
public:
    // Prompts, lays out and calls back; false when the planner ended it or nothing was made.
    static bool createMontageLayout(nvkMontageLayoutCallback callback, const std::wstring& labelSettingName,
                                    const std::wstring& labelFolder);

    // The layout of a chosen selection under a name, without prompts: the sheet, its frame
    // and title, the views (montageLayoutViews() when empty) zoomed to the objects, and the
    // callbacks. False, nothing made, when the name is refused or no object can be opened.
    static bool layoutObjects(const std::vector<AcDbObjectId>& objects, const std::wstring& name,
                              nvkMontageLayoutCallback callback, nvkMontageLayoutResult& result,
                              const std::vector<nvkMontageView>& views = {}, AcDbDatabase* database = nullptr);

    static std::vector<nvkMontageView> montageLayoutViews();
    // The largest standard scale (paper units per model unit) not above the one given; 0 when
    // even 1:10000000 is too large.
    static double standardScaleBelow(double scale);
};
