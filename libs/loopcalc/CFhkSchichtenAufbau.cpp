#include "CFhkSchichtenAufbau.h"

#include "CFhkSchichtenSystem.h"

#include <algorithm>
#include <cmath>

namespace {

bool beginsWith(const CString& text, const wchar_t* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

bool isInsulation(const CString& kind)
{
    return beginsWith(kind, L"DAEMMUNG") || beginsWith(kind, L"VERLEGEPLATTE") || beginsWith(kind, L"TACKERPLATTE") ||
           beginsWith(kind, L"NOPPENPLATTE") || beginsWith(kind, L"LUFTSCHICHT");
}

bool isLoadBearing(const CString& kind)
{
    return kind == L"ESTRICH" || kind == L"BETON" || kind == L"SYSTEMPLATTE" || kind == L"TROCKENPLATTE-KREIS" ||
           kind == L"TROCKENPLATTE-RAUM" || kind == L"MODULPLATTE";
}

int plattenArtOf(const CString& kind)
{
    if (beginsWith(kind, L"SYSTEMPLATTE") || beginsWith(kind, L"TROCKENPLATTE-KREIS"))
        return 1;
    if (beginsWith(kind, L"TROCKENPLATTE-RAUM"))
        return 2;
    if (beginsWith(kind, L"MODULPLATTE"))
        return 3;
    return 0;
}

// The pipe with the article key, the system's first pipe when none has it.
CFhkRohr* choosePipe(CFhkSchichtenSystem& system, const CString& rohrKey)
{
    CFhkRohr* chosen = system.m_rohre.GetHead();
    if (rohrKey.IsEmpty())
        return chosen;
    for (POSITION pos = system.m_rohre.GetHeadPosition(); pos;) {
        CFhkRohr* rohr = system.m_rohre.GetNext(pos);
        if (rohr->m_artikel == rohrKey)
            return rohr;
    }
    return chosen;
}

// The layers of the choice (those of every case and those of the chosen case and variant), and
// the values single layers carry: the heat-conducting device, the floor covering, the limits of
// the load-bearing layer. Gives back the pipe layer and the knob plate among them.
void chooseLayers(CFhkSchichtenAufbau& buildUp, CFhkSchichtenSystem& system, int daemmfall, int variante,
                  const CFhkSchicht* systemPipeLayer, CFhkSchicht*& pipeLayer, CFhkSchicht*& knobPlate)
{
    for (POSITION pos = system.m_schichten.GetHeadPosition(); pos;) {
        CFhkSchicht* schicht = system.m_schichten.GetNext(pos);
        if (!(schicht->m_daemmfall < 1 || (schicht->m_daemmfall == daemmfall && schicht->m_variante == variante)))
            continue;
        buildUp.m_schichten.AddTail(schicht);
        if (schicht == systemPipeLayer)
            pipeLayer = schicht;
        const CString& kind = schicht->m_art;
        if (kind == L"LEITLAMELLE") {
            buildUp.m_sWL = schicht->m_dicke;
            buildUp.m_lWL = schicht->m_spalte7;
            buildUp.m_lambdaWL = schicht->m_lambda;
        }
        if (beginsWith(kind, L"BODENBELAG") && schicht->m_lambda != 0.0)
            buildUp.m_rLambdaB = schicht->m_dicke / schicht->m_lambda;
        if (isLoadBearing(kind) && std::abs(schicht->m_spalte4) > 1e-10) {
            buildUp.m_obergrenze = schicht->m_spalte4;
            buildUp.m_untergrenze = schicht->m_spalte5;
        }
        if (kind == L"NOPPENPLATTE")
            knobPlate = schicht;
    }
}

// Resistances (sum of s/lambda) and thicknesses of the room side above the pipes and the back
// side below them.
struct SideSums {
    double ro = 0.0, ru = 0.0, su = 0.0, sBack = 0.0, insulationRoom = 0.0, insulationBack = 0.0;
    bool roomSound = true, backSound = true;  // every layer of some thickness has a usable conductivity
};

// A layer of some thickness whose conductivity is not a finite number above 0 adds a
// resistance nobody knows.
bool hasKnownResistance(double thickness, double lambda)
{
    return thickness == 0.0 || (lambda > 0.0 && std::isfinite(lambda));
}

// The pipe layer splits at the pipes: its room part counts to the room side, its back part to the
// back side, weighted by the pipe's share of a 0.1 m pitch; a knob plate mixes its own
// conductivity into the layer's.
void addPipeLayer(SideSums& sums, const CFhkSchicht& schicht, const CFhkSchicht* knobPlate, const CFhkRohr& rohr,
                  int systemArt)
{
    const double s = schicht.m_dicke;
    const double lambda = schicht.m_lambda;
    const double da = rohr.m_aussen / 1000.0;
    double lambdaPipeLayer = lambda;
    if (knobPlate && s > 0.0) {
        const double share = knobPlate->m_spalte4 / s;
        lambdaPipeLayer = (1.0 - share) * lambda + share * knobPlate->m_spalte5;
    }
    double sRoom = 0.0, sBackPart = 0.0;
    if (systemArt == 5) {
        const double diameterMm = std::max(rohr.m_mantel, rohr.m_aussen);
        sRoom = s - rohr.m_tiefe - diameterMm / 2000.0;
        sBackPart = s - sRoom;
    } else {
        sRoom = s - rohr.m_tiefe;
        sBackPart = rohr.m_ueberdeckung;
    }
    sums.roomSound = sums.roomSound && hasKnownResistance(sRoom, lambdaPipeLayer);
    sums.backSound = sums.backSound && hasKnownResistance(s, lambdaPipeLayer);
    if (lambdaPipeLayer > 0.0) {
        sums.ro += sRoom / lambdaPipeLayer;
        sums.ru += ((0.1 - da) * s + da * sBackPart) / 0.1 / lambdaPipeLayer;
    }
    sums.su += sRoom;
    sums.sBack += sBackPart;
}

SideSums sumSides(CList<CFhkSchicht*>& layers, const CFhkSchicht* pipeLayer, const CFhkSchicht* knobPlate,
                  const CFhkRohr& rohr, int systemArt)
{
    SideSums sums;
    bool belowPipes = false;
    for (POSITION pos = layers.GetHeadPosition(); pos;) {
        CFhkSchicht* schicht = layers.GetNext(pos);
        if (schicht->m_art == L"LEITLAMELLE")
            continue;
        if (schicht == pipeLayer) {
            addPipeLayer(sums, *schicht, knobPlate, rohr, systemArt);
            belowPipes = true;
            continue;
        }
        const double s = schicht->m_dicke;
        const double lambda = schicht->m_lambda;
        if (!belowPipes) {
            sums.roomSound = sums.roomSound && hasKnownResistance(s, lambda);
            if (lambda > 0.0)
                sums.ro += s / lambda;
            sums.su += s;
            if (isInsulation(schicht->m_art))
                sums.insulationRoom += s;
        } else {
            sums.backSound = sums.backSound && hasKnownResistance(s, lambda);
            if (lambda > 0.0)
                sums.ru += s / lambda;
            sums.sBack += s;
            if (isInsulation(schicht->m_art))
                sums.insulationBack += s;
        }
    }
    return sums;
}

// The surface resistance of the room side (heating, cooling) by system and component.
void addRoomSurface(int systemArt, int bauteilTyp, double& heating, double& cooling)
{
    if (systemArt != 5) {
        heating += 0.089;
        cooling += 0.111;
        return;
    }
    switch (bauteilTyp) {
    case 0: heating += 1.0 / 10.8; cooling += 1.0 / 7.0; break;
    case 1: heating += 1.0 / 6.0; cooling += 1.0 / 10.8; break;
    case 2: heating += 0.125; cooling += 0.125; break;
    default: break;
    }
}

// The surface resistance of the back side by system, component and insulation case.
void addBackSurface(int systemArt, int bauteilTyp, int daemmfall, double& heating, double& cooling)
{
    if (systemArt == 5 && daemmfall == 1) {
        switch (bauteilTyp) {
        case 0: heating += 1.0 / 6.0; cooling += 1.0 / 10.8; break;
        case 1: heating += 1.0 / 10.8; cooling += 1.0 / 7.0; break;
        case 2: heating += 0.125; cooling += 0.125; break;
        default: break;
        }
        return;
    }
    if (bauteilTyp < 0 || bauteilTyp > 2)
        return;
    if (daemmfall >= 1 && daemmfall <= 3) {
        switch (bauteilTyp) {
        case 0: heating += 0.17; cooling += 0.10; break;
        case 1: heating += 0.10; cooling += 0.17; break;
        default: heating += 0.13; cooling += 0.13; break;
        }
    } else if (daemmfall == 4) {
        heating += 0.04;
        cooling += 0.04;
    }
}

}  // namespace

bool CFhkSchichtenAufbau::build(CFhkSchichtenSystem* system, int daemmfall, int variante, const CString& rohrKey)
{
    if (!system)
        return false;
    m_system = system;
    m_bauteilTyp = system->m_bauteilTyp;
    m_systemArt = system->m_systemArt;
    m_c2 = system->m_c2;
    m_c3 = system->m_c3;
    m_c4 = system->m_c4;

    if (system->m_rohre.IsEmpty())
        return false;
    m_rohr = choosePipe(*system, rohrKey);

    CFhkSchicht* systemPipeLayer = system->m_rohrSchicht ? system->m_schichten.GetAt(system->m_rohrSchicht) : nullptr;
    if (systemPipeLayer)
        m_plattenArt = plattenArtOf(systemPipeLayer->m_art);

    CFhkSchicht* pipeLayer = nullptr;
    CFhkSchicht* knobPlate = nullptr;
    chooseLayers(*this, *system, daemmfall, variante, systemPipeLayer, pipeLayer, knobPlate);
    SideSums sums = sumSides(m_schichten, pipeLayer, knobPlate, *m_rohr, m_systemArt);

    // A slab system in a ceiling is used upside down.
    if (m_systemArt == 5 && m_bauteilTyp == 1) {
        std::swap(sums.ro, sums.ru);
        std::swap(sums.roomSound, sums.backSound);
        sums.su = sums.sBack;
        sums.insulationBack = sums.insulationRoom;
    }

    m_su = sums.su;
    m_ro = sums.ro;
    m_daemmdickeUnten = sums.insulationBack;
    m_lambdaE = sums.ro > 0.0 ? sums.su / sums.ro : 0.0;
    m_roomSideSound = sums.roomSound;
    m_rHeizenOben = m_rKuehlenOben = sums.ro;
    m_rHeizenUnten = m_rKuehlenUnten = sums.ru;
    addRoomSurface(m_systemArt, m_bauteilTyp, m_rHeizenOben, m_rKuehlenOben);
    addBackSurface(m_systemArt, m_bauteilTyp, daemmfall, m_rHeizenUnten, m_rKuehlenUnten);
    return true;
}
