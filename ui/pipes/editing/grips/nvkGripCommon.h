// Helpers shared by the grip files of this package.
#pragma once

#include <string>

#include "AcDbGripData.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CGripUtil.h"

class AcDbEntity;
class nvkDbConnectedObject;
class NvkAnschluss;

namespace nvkGrips {

// One grip to append: the record is made here, handed to the library and its grip appended.
struct GripSpec {
    std::wstring name;
    int kind = 0;
    AcGePoint3d point;
    AcGePoint3d base;
    AcGeVector3d direction;
    AcGeVector3d normal;
    GripToolTipPtr toolTip = nullptr;
    GripOperationPtr hotGrip = nullptr;
    CGripUtil::DimensionFunc dimension = nullptr;
    CGripUtil::ValueFunc value = nullptr;
    CGripUtil::StatusFunc status = nullptr;
};
void appendGrip(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, const GripSpec& spec,
                const AcGeVector3d& viewDirection);

// The glyph direction and normal at a port for the view (port x axis, normal, y axis).
void glyphAtPort(const nvkDbConnectedObject* part, int port, const AcGeVector3d& viewDirection,
                 AcGeVector3d& direction, AcGeVector3d& normal);

// The grip record of a host grip; null when none.
CGripUtil* recordOf(AcDbGripData* grip);
// True when the record's name is "<prefix><grip>".
bool named(const CGripUtil* grip, const wchar_t* fullName);
// The port a grip stands for: Start 0, End 1, T 2, others (Mid, All, stretch handles) -1.
int portOfGrip(const CGripUtil* grip);

// The position text of a part's parts-list data (empty when it has none).
std::wstring positionText(const AcDbEntity* entity);
// "<position>\n\n" + hint, the tool tip of fittings; when the part does not open only the hint.
std::wstring fittingTooltip(const AcDbObjectId& partId);
// The pipe tool tip: position, then "\n" + "Höhenlage: " + height + "\n\n" unless the pipe runs
// vertically ("\n\n" then), then the hint. verticalDir is the pipe's direction.
std::wstring pipeTooltip(const AcDbEntity* entity, const AcGeVector3d& direction, const AcGePoint3d& midpoint,
                         double unitFactor);
std::wstring optionHint();

// Translated yes/no question "Angeschlossene Bauteile nachführen?"; true on Yes.
bool askNeighboursFollow();

// The neighbours follow the part (the UI base library's neighbour editing with the module's
// propagation): with only the position switch set (move, rotation, angle, finished drag) or
// only the dimension switch (DN change).
int neighboursFollow(AcDbObjectId partId, bool dimensionChanged);
// The application's look at the changed parts after a grip action.
void examineChanged(AcDbObjectId partId);

}  // namespace nvkGrips
