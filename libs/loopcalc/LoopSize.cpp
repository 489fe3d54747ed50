#include "LoopSize.h"

#include "CFhkModul.h"
#include "CFhkRohr.h"
#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "HeatOutput.h"

#include <algorithm>
#include <cmath>

namespace loopcalc {

double waterDensity(double temperature)
{
    return 1000.7 - 0.0657 * temperature - 0.0037 * temperature * temperature;
}

double waterKinematicViscosity(double temperature)
{
    return (2.3265 - 0.4468 * std::log(temperature)) * 1e-6;
}

double calcUebertemperatur(double supply, double ret, double room, double exponent, bool cooling)
{
    if (std::isfinite(exponent) && std::fabs(exponent) < 1e-10)
        exponent = 1.0;
    const double excess = cooling ? (ret - supply) / std::log((room - supply) / (room - ret))
                                  : (supply - ret) / std::log((supply - room) / (ret - room));
    const double result = std::pow(excess, exponent);
    return std::isfinite(result) ? result : 0.0;
}

double calcGrenzWaermestrom(double surfaceLimit, double room, int componentType, bool cooling)
{
    switch (componentType) {
    case 0: return cooling ? 6.5 * (room - surfaceLimit) : 8.92 * std::pow(surfaceLimit - room, 1.1);
    case 1: return cooling ? 8.92 * std::pow(room - surfaceLimit, 1.1) : 6.5 * (surfaceLimit - room);
    case 2: return cooling ? 8.0 * (room - surfaceLimit) : 8.0 * (surfaceLimit - room);
    default: return 50.0;
    }
}

double calcOberflaechentemperatur(double heatFlux, double room, int componentType, bool cooling)
{
    switch (componentType) {
    case 0: return cooling ? room - heatFlux / 6.5 : room + std::pow(heatFlux / 8.92, 0.9090909090909091);
    case 1: return cooling ? room - std::pow(heatFlux / 8.92, 0.9090909090909091) : room + heatFlux / 6.5;
    case 2: return cooling ? room - 0.125 * heatFlux : room + 0.125 * heatFlux;
    default: return room;
    }
}

double calcWaermestromRueckseite(double roomSideFlux, double roomSideResistance, double backSideResistance,
                                 double room, double backTemperature, bool cooling)
{
    if (backSideResistance == 0.0)
        return roomSideFlux;
    const double difference = cooling ? backTemperature - room : room - backTemperature;
    const double flux = (difference + roomSideFlux * roomSideResistance) / backSideResistance;
    return flux < 0.0 ? 0.0 : flux;
}

double calcMassenstrom(double heatFlow, double spread)
{
    return heatFlow / (kWaterHeatCapacity * spread);
}

double calcDruckverlustRohr(double length, double massFlow, double meanTemperature, double innerDiameter,
                            double roughness, Rohrreibung* details)
{
    const double density = waterDensity(meanTemperature);
    // The cross-section keeps pi = 3.14159 so that loop sizes match those of earlier releases.
    const double velocity =
        (massFlow / 3600.0) / (innerDiameter * 3.14159 * innerDiameter * 0.25 * 1e-6 * density);
    double gradient = 0.0;
    double reynolds = 0.0;
    // A roughness of 0 is a hydraulically smooth pipe, which still has friction.
    if (roughness >= 0.0 && velocity > 0.0 && innerDiameter > 0.0) {
        reynolds = innerDiameter * velocity * 0.001 / waterKinematicViscosity(meanTemperature);
        double lambda = 0.0;
        if (reynolds < 2320.0) {
            lambda = 64.0 / reynolds;
        } else {
            lambda = 0.01;
            // The iteration converges in a few steps; the bound only guards against input
            // that is not a number.
            for (int step = 0; step < 100; ++step) {
                const double term =
                    std::fabs(2.51 / (std::sqrt(lambda) * reynolds) + roughness / (3.71 * innerDiameter));
                const double next = std::pow(1.0 / (-2.0 * std::log10(term)), 2.0);
                const bool settled = std::fabs(next - lambda) <= 0.05 * std::fabs(next);
                lambda = next;
                if (settled)
                    break;
            }
        }
        gradient = lambda * density * velocity * velocity / (2.0 * innerDiameter / 1000.0);
    }
    if (details) {
        details->velocity = velocity;
        details->gradient = gradient;
        details->reynolds = reynolds;
    }
    return gradient * length * 0.01;
}

double getModulFlaeche(const CFhkModul& modul)
{
    return modul.m_beheizt * modul.m_breite * modul.m_laenge / 1e6;
}

namespace {

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Damaged module data (no heated area, a coefficient that is no number, a divisor of 0 in its
// loss model) gives no pressure loss to compare: 999 modules of 0 m2, or a loss that is none.
bool isSoundModul(const CFhkModul& modul)
{
    const double area = getModulFlaeche(modul);
    if (!(area > 0.0) || !allFinite({area, modul.m_laenge, modul.m_a, modul.m_b, modul.m_c, modul.m_d}))
        return false;
    if (modul.m_verlustModell == 1)
        return modul.m_a != 0.0;
    if (modul.m_verlustModell == 2)
        return modul.m_b != 0.0;
    return true;
}

const CFhkModul* findModul(const CFhkSchichtenAufbau& aufbau, const CString& modulKey, double spacing)
{
    const CFhkSchichtenSystem* system = aufbau.m_system;
    if (!system || !aufbau.m_rohr)
        return nullptr;
    CString withSpacing;
    withSpacing.Format(L"%s%s_%.0f", system->m_name.GetString(), aufbau.m_rohr->m_artikel.GetString(), spacing);
    const CString candidates[] = {withSpacing, system->m_name + aufbau.m_rohr->m_artikel, system->m_name};
    for (const CString& name : candidates) {
        CFhkModulListe* liste = nullptr;
        if (!system->m_module.Lookup(name, liste) || !liste)
            continue;
        CFhkModul* modul = nullptr;
        return liste->m_module.Lookup(modulKey, modul) ? modul : nullptr;
    }
    return nullptr;
}

double modulDruckverlust(const CFhkModul& modul, double volumeFlow, double massFlow, double area, double moduleArea,
                         int count, double density, double pipeLength, const MaximaleMasseEingabe& in,
                         double meanTemperature)
{
    const double a = modul.m_a, b = modul.m_b, c = modul.m_c, d = modul.m_d;
    switch (modul.m_verlustModell) {
    case 0:
        return calcDruckverlustRohr(pipeLength, massFlow, meanTemperature, in.aufbau->m_rohr->m_innen,
                                    in.aufbau->m_rohr->m_rauigkeit);
    case 1:
        return (volumeFlow / a) * (volumeFlow / a) * 1000.0;
    case 2: {
        const double v = (volumeFlow / b) / 3600.0;
        return v * v * density * a * 0.5 / 100000.0 * 1000.0;
    }
    case 3:
        return moduleArea * std::max(0.0, volumeFlow * a / area + b);
    case 4:
        return (a + b * volumeFlow + c * volumeFlow * volumeFlow + d * volumeFlow * volumeFlow * volumeFlow) * 1000.0;
    case 5: {
        const double m = massFlow;
        const double f = 0.1 * (0.000248926 * std::pow(m, 1.726661222) * modul.m_laenge / 1000.0 +
                                0.05570205 * std::pow(m, 1.21782645));
        const double r1 = std::max(0.0, (0.0031 * m * m - 0.0236 * m - 2.4112) * a * 0.1 / 80.0);
        const double r2 = std::max(0.0, (0.0006 * m * m + 0.0641 * m - 1.9764) * std::trunc(b) * 0.1);
        return (r1 + r2) * (count - 1) + count * f;
    }
    default:
        return kNoLoopFits;
    }
}

// The inputs the loop size is worked out from: false where no meaningful loop follows.
bool inputsHaveAMeaning(const MaximaleMasseEingabe& in, const MaximaleMasseErgebnis& out)
{
    if (!allFinite({in.oberflaechenGrenze, in.rLambdaB, in.raster, in.vorlauf, in.spreizung, in.raum, in.rueckseite,
                    out.druckverlust, out.rohrlaenge}))
        return false;
    if (in.spreizung <= 0.0 || out.druckverlust <= 0.0)
        return false;
    // The spacings a pipe is laid at, as its grid records hold them.
    if (in.raster < kMinRasterMm || in.raster > kMaxRasterMm)
        return false;
    // The water's density and viscosity hold for liquid water; beyond it the viscosity turns
    // negative and every loop would fit.
    const double meanTemperature = in.kuehlen ? in.vorlauf + in.spreizung / 2.0 : in.vorlauf - in.spreizung / 2.0;
    if (!(meanTemperature > 0.0 && meanTemperature < 100.0))
        return false;
    // No covering conducts better than none, and a pipe without a bore or with a negative
    // roughness comes from damaged data: measured coefficients would still give such a floor
    // heat, and a pipe without friction would make every loop fit.
    if (in.rLambdaB < 0.0)
        return false;
    const CFhkRohr& pipe = *in.aufbau->m_rohr;
    if (!(pipe.m_innen > 0.0) || !std::isfinite(pipe.m_innen) || !(pipe.m_rauigkeit >= 0.0) ||
        !std::isfinite(pipe.m_rauigkeit))
        return false;
    // The characteristic curves have no value on the wrong side of the room temperature.
    if (in.kuehlen ? in.oberflaechenGrenze >= in.raum : in.oberflaechenGrenze <= in.raum)
        return false;
    return true;
}

}  // namespace

bool calcMaximaleMasse(const MaximaleMasseEingabe& in, MaximaleMasseErgebnis& out)
{
    CFhkSchichtenAufbau* aufbau = in.aufbau;
    if (!aufbau || !aufbau->m_rohr)
        return false;
    if (!inputsHaveAMeaning(in, out))
        return false;
    const double meanTemperature = in.kuehlen ? in.vorlauf + in.spreizung / 2.0 : in.vorlauf - in.spreizung / 2.0;

    const int mode = in.kuehlen ? kKuehlen : kHeizen;
    const int componentType = aufbau->m_bauteilTyp;
    const double exponent = getExponent(*aufbau, in.raster, mode);
    // A grid record's exponent and pipe length per area come from the maker's data: an exponent
    // not above 0 turns the heat output round, and no pipe is laid closer than the closest
    // spacing allows.
    const double lengthPerArea = getRohrlaengeProFlaeche(*aufbau, in.raster);
    if (!(exponent > 0.0) || !std::isfinite(exponent) || !(lengthPerArea > 0.0) ||
        !(lengthPerArea <= 1000.0 / kMinRasterMm))
        return false;
    const double ret = in.kuehlen ? std::min(in.vorlauf + in.spreizung, in.raum - 0.01)
                                  : std::max(in.vorlauf - in.spreizung, in.raum + 0.01);
    const double excess = calcUebertemperatur(in.vorlauf, ret, in.raum, exponent, in.kuehlen);

    const double limitFlux = calcGrenzWaermestrom(in.oberflaechenGrenze, in.raum, componentType, in.kuehlen);
    const double roomFlux = std::min(getKH(*aufbau, in.raster, in.rLambdaB, mode, true) * excess, limitFlux);
    // A floor that gives the room no heat (a supply not above the room, a build-up without a
    // coefficient) carries no mass flow: any area would meet the pressure loss, so there is no
    // largest loop to give.
    if (!(roomFlux > 0.0))
        return false;
    out.oberflaeche = calcOberflaechentemperatur(roomFlux, in.raum, componentType, in.kuehlen);

    const double kBack = getKH(*aufbau, in.raster, in.rLambdaB, mode, false);
    double backFlux = 0.0;
    if (kBack > 0.0) {
        backFlux = std::min(kBack * excess, limitFlux);
    } else {
        backFlux = calcWaermestromRueckseite(roomFlux, aufbau->widerstandRaumseite(mode) + in.rLambdaB,
                                             aufbau->widerstandRueckseite(mode), in.raum, in.rueckseite, in.kuehlen);
    }

    const double maxLength = out.rohrlaenge;
    const double allowed = out.druckverlust;
    const double totalFlux = roomFlux + backFlux;

    const CFhkModul* modul = in.modulKey.IsEmpty() ? nullptr : findModul(*aufbau, in.modulKey, in.raster);
    if (modul && !isSoundModul(*modul))
        return false;
    double area = 0.0;
    if (modul) {
        const double density = waterDensity(meanTemperature);
        const double moduleArea = getModulFlaeche(*modul);
        double loss = kNoLoopFits;
        int count = 0;
        bool stepped = false;
        do {
            ++count;
            area = moduleArea * count;
            const double massFlow = calcMassenstrom(totalFlux * area, in.spreizung);
            const double volumeFlow = massFlow / density * 1000.0;
            out.flaeche = area;
            out.massenstrom = massFlow;
            out.rohrlaenge = lengthPerArea * area;
            loss = modulDruckverlust(*modul, volumeFlow, massFlow, area, moduleArea, count, density,
                                     lengthPerArea * area, in, meanTemperature);
            if (loss > allowed || lengthPerArea * area > maxLength) {
                if (count < 1)
                    break;
                count -= 2;  // the next pass evaluates one module less
                stepped = true;
            } else if (stepped) {
                break;
            }
        } while (count < 999);
        out.module = count;
        out.druckverlust = loss;
    } else {
        const CFhkRohr& rohr = *aufbau->m_rohr;
        area = 10.0;
        double lo = 0.001, hi = 10000.0;
        double length = 0.0;
        // The area is an output even when the first guess already fits.
        out.flaeche = area;
        for (int step = 0; step < 25; ++step) {
            out.massenstrom = calcMassenstrom(totalFlux * area, in.spreizung);
            length = lengthPerArea * area;
            out.rohrlaenge = length;
            const double loss = calcDruckverlustRohr(length, out.massenstrom, meanTemperature, rohr.m_innen,
                                                     rohr.m_rauigkeit);
            const double error = loss / allowed - 1.0;
            if (std::fabs(error) < 0.005)
                break;
            if (error > 0.0)
                hi = area;
            else
                lo = area;
            area = lo + (hi - lo) * 0.5;
            out.flaeche = area;
        }
        if (length > maxLength && maxLength > 0.0) {
            length = maxLength;
            out.rohrlaenge = length;
            area = length / lengthPerArea;
            out.flaeche = area;
            out.massenstrom = calcMassenstrom(totalFlux * area, in.spreizung);
            out.druckverlust =
                calcDruckverlustRohr(length, out.massenstrom, meanTemperature, rohr.m_innen, rohr.m_rauigkeit);
        }
    }
    out.waermestrom = roomFlux * out.flaeche;
    return true;
}

}  // namespace loopcalc
