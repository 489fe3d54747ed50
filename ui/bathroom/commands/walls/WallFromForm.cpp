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
    // The pre-wall keeps a word it is still to ask for at the prompts (length, ridge positions,
    // depth, heights) as the word's number in its millimetre field: the placement reads it there.
    auto millimetres = [&form](int index) { return form.field(index).millimetres(); };
    const double incline = millimetres(WallForm::kInclination);
    if (form.tab == WallForm::kTabDach1)
        wall.formCode = kFormRoof1;
    else if (form.tab == WallForm::kTabDach2)
        wall.formCode = kFormRoof2;
    else
        wall.formCode = incline < kSteepInclinationDegrees ? kFormPlain : kFormSteep;
    if (form.showStart) wall.startPoint.set(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
    if (form.showEnd) wall.endPoint.set(CVorwand::kUnset, CVorwand::kUnset, CVorwand::kUnset);
    for (int k = 0; k < 4; ++k) wall.height[k] = millimetres(WallForm::kHeight1 + k);
    wall.length = wall.lengthExact = millimetres(WallForm::kLength1);
    wall.ridge1Position = millimetres(WallForm::kLength2);
    wall.ridge2Position = millimetres(WallForm::kLength3);
    wall.depth = millimetres(WallForm::kDepth);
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
    auto write = [&form](int index, double millimetres) { form.write(index, DimensionField::fromMillimetres(millimetres)); };
    for (int k = 0; k < 4; ++k) write(WallForm::kHeight1 + k, wall.height[k]);
    write(WallForm::kLength1, wall.length);
    write(WallForm::kLength2, wall.ridge1Position);
    write(WallForm::kLength3, wall.ridge2Position);
    write(WallForm::kDepth, wall.depth);
    form.write(WallForm::kInclination, DimensionField::of(wall.inclination * 180.0 / kPi));
    form.wall = wall.entityId;
    if (wall.formCode == kFormPlain) form.preAssembly = wall.preAssembly;
}

void cornerFromForm(CEcke& unit, const WallForm& form)
{
    if (form.tab == WallForm::kTabEcke1) unit.formCode = kFormCorner1;
    if (form.tab == WallForm::kTabEcke2) unit.formCode = kFormCorner2;
    // The corner unit resolves its own words while it is placed ("zeigen" asked at the prompts,
    // "auto" worked out from the other dimensions), so they reach it as their numbers; the apex
    // angle's "auto" arrives as that number of degrees in radians, which the unit tells by sign.
    unit.height = form.field(WallForm::kHeight1).millimetres();
    unit.gamma = form.field(WallForm::kGamma).millimetres() / 180.0 * kPi;
    unit.sideA = form.field(WallForm::kSideA).millimetres();
    unit.sideB = form.field(WallForm::kSideB).millimetres();
    unit.sideC = form.field(WallForm::kSideC).millimetres();
    unit.preAssembly = form.preAssembly;
}

void formFromCorner(const CEcke& unit, WallForm& form)
{
    const DimensionField autoWord = DimensionField::word(DimensionField::State::kAuto);
    form.write(WallForm::kHeight1, DimensionField::fromMillimetres(unit.height));
    form.write(WallForm::kSideA, DimensionField::fromMillimetres(unit.sideA));
    form.write(WallForm::kSideB, DimensionField::fromMillimetres(unit.sideB));
    form.wall = unit.entityId;
    if (unit.formCode == kFormCorner1) {
        form.tab = WallForm::kTabEcke1;
        form.write(WallForm::kSideC, autoWord);
        form.write(WallForm::kGamma, autoWord);
        form.preAssembly = unit.preAssembly;
    } else if (unit.formCode == kFormCorner2) {
        form.tab = WallForm::kTabEcke2;
        if (unit.joinC == 0) {
            form.write(WallForm::kGamma, autoWord);
            form.write(WallForm::kSideC, DimensionField::fromMillimetres(unit.sideC));
        } else {
            form.write(WallForm::kGamma, DimensionField::of(unit.gamma * 180.0 / kPi));
            form.write(WallForm::kSideC, autoWord);
        }
    }
}
