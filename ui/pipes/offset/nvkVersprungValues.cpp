#include "nvkVersprungValues.h"

#include <cwchar>

#include "NORVAKVARS.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanLimits.h"
#include "sformat.h"

const wchar_t* const kVersprungHorKey = L"3DVERSPRUNG_HOR_ABSTAND";
const wchar_t* const kVersprungVerKey = L"3DVERSPRUNG_VER_ABSTAND";
const wchar_t* const kVersprungAngleKey = L"3DVERSPRUNG_WINKEL";
const wchar_t* const kVersprungFittingsKey = L"3DVERSPRUNG_FITTINGS";

namespace {

const double kAngles[kVersprungAngleCount] = {30.0, 45.0, 60.0, 90.0};
const wchar_t* const kAngleTexts[kVersprungAngleCount] = {L"30", L"45", L"60", L"90"};
constexpr int kDefaultAngleIndex = 1;

std::wstring wholeMillimetres(double value)
{
    return basekit::formatNumber(L"%.0f", value);
}

}  // namespace

VersprungValues& versprungCurrent()
{
    static VersprungValues values;
    return values;
}

double versprungAngleOfIndex(int index)
{
    return index >= 0 && index < kVersprungAngleCount ? kAngles[index] : 0.0;
}

int versprungIndexOfAngle(double angle)
{
    for (int i = 0; i < kVersprungAngleCount; ++i)
        if (kAngles[i] == angle) return i;
    return -1;
}

const wchar_t* versprungAngleText(int index)
{
    return index >= 0 && index < kVersprungAngleCount ? kAngleTexts[index] : L"";
}

double versprungStoredDistance(const NORVAKVARS& vars, const wchar_t* key)
{
    // A stored distance no one could have typed (negative, huge, no number: a damaged drawing)
    // would send the offset anywhere or nowhere: it counts as none, as a missing one does.
    double value = 0.0;
    if (!vars.get(key, value, VST_DECLARED) || !nvkWithinLimit(nvkLimit::kDistance, value)) return 0.0;
    return value;
}

void versprungAngleChosen(NORVAKVARS& vars, int index)
{
    const double angle = versprungAngleOfIndex(index);
    versprungCurrent().angle = angle;
    vars.set(kVersprungAngleKey, angle, VST_DRAWING);
}

VersprungPanelState versprungInitPanel(NORVAKVARS& vars)
{
    VersprungPanelState state;
    state.angleIndex = kDefaultAngleIndex;

    int fittings = 0;
    if (vars.get(kVersprungFittingsKey, fittings, VST_DECLARED)) state.useFittings = fittings ? 1 : 0;
    const double horizontal = versprungStoredDistance(vars, kVersprungHorKey);
    const double vertical = versprungStoredDistance(vars, kVersprungVerKey);

    double angle = 0.0;
    if (vars.get(kVersprungAngleKey, angle, VST_DECLARED)) {
        const int index = versprungIndexOfAngle(angle);
        if (index >= 0) state.angleIndex = index;
    }

    vars.set(kVersprungHorKey, horizontal, VST_DRAWING);
    vars.set(kVersprungVerKey, vertical, VST_DRAWING);

    VersprungValues& current = versprungCurrent();
    current.horizontal = horizontal;
    current.vertical = vertical;
    current.useFittings = state.useFittings;
    current.initialised = true;
    state.horizontalText = wholeMillimetres(horizontal);
    state.verticalText = wholeMillimetres(vertical);

    // The selected entry's value becomes the stored angle: a stored angle outside the list
    // is replaced by 45, and a missing one is created.
    versprungAngleChosen(vars, state.angleIndex);
    return state;
}

std::wstring versprungDistanceEntered(NORVAKVARS& vars, bool horizontal, const std::wstring& text,
                                      std::wstring* refusal)
{
    const double value = std::wcstod(nvkStrUtil::removeAllNonNumeric(text).c_str(), nullptr);
    double& current = horizontal ? versprungCurrent().horizontal : versprungCurrent().vertical;
    // 400 digits read as infinity, a negative or huge distance would lead the offset pipes
    // anywhere: such a value is refused and the distance kept.
    std::wstring message;
    if (!nvkWithinLimit(nvkLimit::kDistance, value, &message)) {
        if (refusal) *refusal = message;
        return wholeMillimetres(current);
    }
    vars.set(horizontal ? kVersprungHorKey : kVersprungVerKey, value, VST_DRAWING);
    current = value;
    return wholeMillimetres(value);
}

void versprungFittingsClicked(int checked)
{
    versprungCurrent().useFittings = checked ? 1 : 0;
}
