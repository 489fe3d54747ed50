#include "WallFromForm.h"

#include "CEcke.h"
#include "DimensionWords.h"
#include "CVorwand.h"
#include "GeometryConstants.h"

namespace {

// From this inclination on a straight pre-wall rises across its depth (form 3).
constexpr double kSteepInclinationDegrees = 50.0;

}  // namespace

void preWallFromForm(CVorwand& wall, const WallForm& form)
{
    const double incline = form.field(WallForm::kInclination);
    if (form.tab == WallForm::kTabDach1)
        wall.formCode = kFormRoof1;
    else if (form.tab == WallForm::kTabDach2)
        wall.formCode = kFormRoof2;
    else
        wall.formCode = incline < kSteepInclinationDegrees ? kFormPlain : kFormSteep;
    if (form.showStart) wall.startPoint.set(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
    if (form.showEnd) wall.endPoint.set(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
    for (int k = 0; k < 4; ++k) wall.height[k] = form.field(WallForm::kHeight1 + k);
    wall.length = wall.lengthExact = form.field(WallForm::kLength1);
    wall.ridge1Position = form.field(WallForm::kLength2);
    wall.ridge2Position = form.field(WallForm::kLength3);
    wall.depth = form.field(WallForm::kDepth);
    wall.inclination = incline / 180.0 * kPi;
    if (wall.formCode == kFormPlain) wall.preAssembly = form.preAssembly;
}

void formFromPreWall(const CVorwand& wall, WallForm& form)
{
    form.tab = wall.formCode == kFormRoof1   ? WallForm::kTabDach1
               : wall.formCode == kFormRoof2 ? WallForm::kTabDach2
                                    : WallForm::kTabVorwand;
    form.showStart = false;
    form.showEnd = false;
    for (int k = 0; k < 4; ++k) form.write(WallForm::kHeight1 + k, wall.height[k]);
    form.write(WallForm::kLength1, wall.length);
    form.write(WallForm::kLength2, wall.ridge1Position);
    form.write(WallForm::kLength3, wall.ridge2Position);
    form.write(WallForm::kDepth, wall.depth);
    form.write(WallForm::kInclination, wall.inclination * 180.0 / kPi);
    form.wall = wall.entityId;
    if (wall.formCode == kFormPlain) form.preAssembly = wall.preAssembly;
}

void cornerFromForm(CEcke& unit, const WallForm& form)
{
    if (form.tab == WallForm::kTabEcke1) unit.formCode = kFormCorner1;
    if (form.tab == WallForm::kTabEcke2) unit.formCode = kFormCorner2;
    unit.height = form.field(WallForm::kHeight1);
    unit.gamma = form.field(WallForm::kGamma) / 180.0 * kPi;
    unit.sideA = form.field(WallForm::kSideA);
    unit.sideB = form.field(WallForm::kSideB);
    unit.sideC = form.field(WallForm::kSideC);
    unit.preAssembly = form.preAssembly;
}

void formFromCorner(const CEcke& unit, WallForm& form)
{
    form.write(WallForm::kHeight1, unit.height);
    form.write(WallForm::kSideA, unit.sideA);
    form.write(WallForm::kSideB, unit.sideB);
    form.wall = unit.entityId;
    if (unit.formCode == kFormCorner1) {
        form.tab = WallForm::kTabEcke1;
        form.write(WallForm::kSideC, DimensionWord::kAuto);
        form.write(WallForm::kGamma, DimensionWord::kAuto);
        form.preAssembly = unit.preAssembly;
    } else if (unit.formCode == kFormCorner2) {
        form.tab = WallForm::kTabEcke2;
        if (unit.joinC == 0) {
            form.write(WallForm::kGamma, DimensionWord::kAuto);
            form.write(WallForm::kSideC, unit.sideC);
        } else {
            form.write(WallForm::kGamma, unit.gamma * 180.0 / kPi);
            form.write(WallForm::kSideC, DimensionWord::kAuto);
        }
    }
}
