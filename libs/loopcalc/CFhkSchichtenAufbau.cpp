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
    m_rohr = system->m_rohre.GetHead();
    if (!rohrKey.IsEmpty()) {
        for (POSITION pos = system->m_rohre.GetHeadPosition(); pos;) {
            CFhkRohr* rohr = system->m_rohre.GetNext(pos);
            if (rohr->m_artikel == rohrKey) {
                m_rohr = rohr;
                break;
            }
        }
    }

    CFhkSchicht* systemPipeLayer = system->m_rohrSchicht ? system->m_schichten.GetAt(system->m_rohrSchicht) : nullptr;
    if (systemPipeLayer)
        m_plattenArt = plattenArtOf(systemPipeLayer->m_art);

    // First pass: the layers of the choice and the values single layers carry.
    CFhkSchicht* pipeLayer = nullptr;
    CFhkSchicht* knobPlate = nullptr;
    for (POSITION pos = system->m_schichten.GetHeadPosition(); pos;) {
        CFhkSchicht* schicht = system->m_schichten.GetNext(pos);
        if (!(schicht->m_daemmfall < 1 || (schicht->m_daemmfall == daemmfall && schicht->m_variante == variante)))
            continue;
        m_schichten.AddTail(schicht);
        if (schicht == systemPipeLayer)
            pipeLayer = schicht;
        const CString& kind = schicht->m_art;
        if (kind == L"LEITLAMELLE") {
            m_sWL = schicht->m_dicke;
            m_lWL = schicht->m_spalte7;
            m_lambdaWL = schicht->m_lambda;
        }
        if (beginsWith(kind, L"BODENBELAG") && schicht->m_lambda != 0.0)
            m_rLambdaB = schicht->m_dicke / schicht->m_lambda;
        if (isLoadBearing(kind) && std::abs(schicht->m_spalte4) > 1e-10) {
            m_obergrenze = schicht->m_spalte4;
            m_untergrenze = schicht->m_spalte5;
        }
        if (kind == L"NOPPENPLATTE")
            knobPlate = schicht;
    }

    // Second pass: room side above the pipe layer, back side below it.
    double ro = 0.0, ru = 0.0, su = 0.0, sBack = 0.0, insulationRoom = 0.0, insulationBack = 0.0;
    bool belowPipes = false;
    const double da = m_rohr->m_aussen / 1000.0;
    for (POSITION pos = m_schichten.GetHeadPosition(); pos;) {
        CFhkSchicht* schicht = m_schichten.GetNext(pos);
        if (schicht->m_art == L"LEITLAMELLE")
            continue;
        const double s = schicht->m_dicke;
        const double lambda = schicht->m_lambda;
        if (schicht == pipeLayer) {
            double lambdaPipeLayer = lambda;
            if (knobPlate && s > 0.0) {
                const double share = knobPlate->m_spalte4 / s;
                lambdaPipeLayer = (1.0 - share) * lambda + share * knobPlate->m_spalte5;
            }
            double sRoom = 0.0, sBackPart = 0.0;
            if (m_systemArt == 5) {
                const double diameterMm = std::max(m_rohr->m_mantel, m_rohr->m_aussen);
                sRoom = s - m_rohr->m_tiefe - diameterMm / 2000.0;
                sBackPart = s - sRoom;
            } else {
                sRoom = s - m_rohr->m_tiefe;
                sBackPart = m_rohr->m_ueberdeckung;
            }
            if (lambdaPipeLayer > 0.0) {
                ro += sRoom / lambdaPipeLayer;
                ru += ((0.1 - da) * s + da * sBackPart) / 0.1 / lambdaPipeLayer;
            }
            su += sRoom;
            sBack += sBackPart;
            belowPipes = true;
            continue;
        }
        if (!belowPipes) {
            if (lambda > 0.0)
                ro += s / lambda;
            su += s;
            if (isInsulation(schicht->m_art))
                insulationRoom += s;
        } else {
            if (lambda > 0.0)
                ru += s / lambda;
            sBack += s;
            if (isInsulation(schicht->m_art))
                insulationBack += s;
        }
    }

    // A slab system in a ceiling is used upside down.
    if (m_systemArt == 5 && m_bauteilTyp == 1) {
        std::swap(ro, ru);
        su = sBack;
        insulationBack = insulationRoom;
    }

    m_su = su;
    m_ro = ro;
    m_daemmdickeUnten = insulationBack;
    m_lambdaE = ro > 0.0 ? su / ro : 0.0;
    m_rHeizenOben = m_rKuehlenOben = ro;
    m_rHeizenUnten = m_rKuehlenUnten = ru;

    if (m_systemArt == 5) {
        switch (m_bauteilTyp) {
        case 0: m_rHeizenOben += 1.0 / 10.8; m_rKuehlenOben += 1.0 / 7.0; break;
        case 1: m_rHeizenOben += 1.0 / 6.0; m_rKuehlenOben += 1.0 / 10.8; break;
        case 2: m_rHeizenOben += 0.125; m_rKuehlenOben += 0.125; break;
        default: break;
        }
    } else {
        m_rHeizenOben += 0.089;
        m_rKuehlenOben += 0.111;
    }

    if (m_systemArt == 5 && daemmfall == 1) {
        switch (m_bauteilTyp) {
        case 0: m_rHeizenUnten += 1.0 / 6.0; m_rKuehlenUnten += 1.0 / 10.8; break;
        case 1: m_rHeizenUnten += 1.0 / 10.8; m_rKuehlenUnten += 1.0 / 7.0; break;
        case 2: m_rHeizenUnten += 0.125; m_rKuehlenUnten += 0.125; break;
        default: break;
        }
    } else if (m_bauteilTyp >= 0 && m_bauteilTyp <= 2) {
        if (daemmfall >= 1 && daemmfall <= 3) {
            switch (m_bauteilTyp) {
            case 0: m_rHeizenUnten += 0.17; m_rKuehlenUnten += 0.10; break;
            case 1: m_rHeizenUnten += 0.10; m_rKuehlenUnten += 0.17; break;
            default: m_rHeizenUnten += 0.13; m_rKuehlenUnten += 0.13; break;
            }
        } else if (daemmfall == 4) {
            m_rHeizenUnten += 0.04;
            m_rKuehlenUnten += 0.04;
        }
    }
    return true;
}
