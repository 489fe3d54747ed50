// The clear-distance function of nvkAbstandsTabellenManager: what the jigs and the routing code
// hand to the point-input functions to place a part beside a wall, a pipe or a bend.
#include <cmath>

#include "AcDbObjectPointer.h"
#include "CDlgInputCheck.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDbBogen.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

bool useTables()
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars) return true;
    int value = 1;
    if (!vars->get(L"3DT_USE_DEFAULT_DISTANCES", value, VST_DECLARED)) return true;
    return value != 0;
}

// Asks for the distance; false on Cancel. The answer is remembered for the next question. A
// distance no planner means (negative, beyond 100 m) is refused with a message and asked again,
// the last answer kept: it would place the pipe that far off.
bool askManualDistance()
{
    nvkManualDistanceAnswer& last = nvkLastManualDistance();
    std::wstring zero = sformat(L"%.0f", 0.0);
    CMfcResourceScope resources(nvkTubeplanInstance());
    for (;;) {
        CDlgInputCheck dialog(nvkTubeplanText(L"Abstandsangabe").c_str(), nvkTubeplanText(L"@Millimeter@mm").c_str(),
                              nvkTubeplanText(zero).c_str(),
                              nvkTubeplanText(L"Geben Sie den gewünschten Abstand an:").c_str(),
                              nvkTubeplanText(L"Lichter Abstand").c_str(), last.value, last.clear ? TRUE : FALSE);
        if (dialog.DoModal() != IDOK) return false;
        std::wstring refusal;
        if (nvkWithinLimit(nvkLimit::kDistance, dialog.m_value, &refusal)) {
            last.value = dialog.m_value;
            last.clear = dialog.m_checked != FALSE;
            return true;
        }
        AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}

// The typed distance as an axis distance of the part (half diameter h, insulation s).
double manualDistance(double h, double s)
{
    const nvkManualDistanceAnswer& last = nvkLastManualDistance();
    return last.clear ? std::ceil(h + last.value + s) : last.value;
}

}  // namespace

double nvkAbstandsTabellenManager::getClearDistance(const AcDbEntity* part, AcDbObjectId reference)
{
    const bool tables = useTables();
    if (!tables && !askManualDistance()) return 0.0;

    const auto* connected = nvkDbConnectedObject::cast(part);
    if (!connected) return 0.0;
    const auto* pipePart = nvkDbPipeBaseObject::cast(part);

    double s = 0.0;
    if (pipePart) {
        s = pipePart->getIsostaerke();
    } else if (NORVAKVARS* vars = nvkTubeplanVars()) {
        double current = 0.0;
        if (vars->get(L"3DT_CUR_ISOSTAERKE", current, VST_DECLARED)) s = current;
    }
    const NvkAnschluss* port = connected->getAnschluss(0);
    const double D = port ? port->getDurchmesser() : 0.0;
    const double h = D / 2.0;
    std::wstring partsSet;
    if (pipePart) partsSet = nvkPartsSetsManager::instance()->partsSetName(pipePart->getPartsSetId());

    nvkAbstandsTabellenManager* store = instance();
    if (reference.isNull()) {
        return tables ? std::ceil(store->getRohrWandAbstand(partsSet, D, s, 0)) : manualDistance(h, s);
    }

    AcDbObjectPointer<AcDbEntity> other(reference, AcDb::kForRead);
    if (other.openStatus() != Acad::eOk) return 0.0;
    const auto* medium = nvkDbMediumObject::cast(other.object());
    if (!medium) {
        return tables ? std::ceil(store->getRohrWandAbstand(partsSet, D, s, 0)) : manualDistance(h, s);
    }
    const double s2 = medium->getIsostaerke();
    double D2 = 0.0;
    const nvkDbPipeBaseObject* referencePipe = nullptr;
    if (const auto* pipe = nvkDbRohr::cast(medium)) {
        D2 = pipe->durchmesser();
        referencePipe = pipe;
    } else if (const auto* bend = nvkDbBogen::cast(medium)) {
        D2 = 2.0 * bend->rohrRadius();
        referencePipe = bend;
    } else {
        return tables ? std::ceil(store->getRohrWandAbstand(partsSet, D, s, 1) + h + s) : manualDistance(h, s);
    }
    if (partsSet.empty()) partsSet = nvkPartsSetsManager::instance()->partsSetName(referencePipe->getPartsSetId());

    double x = 0.0;
    if (tables) {
        x = h + store->getRohrRohrAbstand(partsSet, D, s, D2, s2, 1);
    } else {
        const nvkManualDistanceAnswer& last = nvkLastManualDistance();
        if (!last.clear) return last.value - D2 / 2.0 - s2;
        x = h + last.value;
    }
    // The axis-to-axis distance rounded up to a whole millimetre, less the reference's outer
    // radius with insulation.
    return std::ceil(x + s + D2 / 2.0 + s2) - (D2 / 2.0 + s2);
}
