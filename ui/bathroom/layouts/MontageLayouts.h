// The assembly-plan layouts of installation walls: one paper-space layout per wall, named after
// the wall and copied from a layout of the template drawing "IwMontageVorlagen.dwt"; its wall
// viewports carry viewport data ("VIEWPORT_IW_PROPS": view keyword, item numbers, dimensions)
// and are turned, layered and zoomed for the wall every time its plan is made.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

class AcDbExtents;
class AcDbViewport;

// The settings-store key of the viewport data (save type 4, per viewport).
extern const wchar_t* const kViewportIwProps;
// The template's file name, looked for in the module's support folder.
extern const wchar_t* const kMontageTemplateName;

// The module's support folder (application path of kind 7), ending in '/'.
std::wstring getAppPathKind7();

bool setCurrentLayout(AcDbObjectId layoutId);
AcDbObjectId getMontageLayout(const std::wstring& name, bool create);
bool importLayoutFromTemplate(const std::wstring& newName, std::wstring templateLayoutName,
                              const std::wstring& templatePath);
bool createWallViewport(AcDbObjectId layoutId, const AcGeVector3d& wallDirection, AcDbObjectId wallEntity,
                        int wallNumber);
// The viewport must be open for writing.
void zoomViewportToExtents(AcDbViewport* viewport, const AcDbExtents& extents);
// Both flags false first; the direction is left as it is when the viewport has no data.
void readViewportIwProps(AcDbObjectId viewport, AcGeVector3d& direction, bool& itemNumbers, bool& dimensions);
// The direction of a view keyword in the wall frame (not normalised); FRONT for any other text.
AcGeVector3d viewKeywordDirection(const std::wstring& keyword);
// The world direction of a wall-frame direction for the wall direction w.
AcGeVector3d wallFrameToWorld(const AcGeVector3d& direction, const AcGeVector3d& wallDirection);

// BP_DefineIwVpProps.
void cmdDefineIwVpProps();
