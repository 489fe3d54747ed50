/*
 * Each entry does its work inside a try block and turns a failed build or an exception into a
 * plain answer. New objects sit in a unique_ptr and are released to the caller only after build
 * has succeeded, so a failed one frees itself. A caller first gets a system, lists its insulation
 * choices as texts with codes, and passes one code back to get the build-up that the loop
 * calculation then reads.
 */
#include "LoopcalcInterface.h"

#include "CFhkSchichtenAufbau.h"
#include "CFhkSchichtenSystem.h"
#include "LoopSize.h"
#include "Translator.h"

#include <memory>
#include <set>
#include <stdexcept>

namespace {

// Indexed by m_daemmfall, so the order is fixed and the range check in getDaemmungsAuswahl must
// grow with the array. Entry 0 stays unused, because layers of case 0 are skipped before the
// lookup.
const wchar_t* const kDaemmfallTexts[] = {
    L"",
    L"@Dämmfall@gleichartige Nutzung",
    L"@Dämmfall@nicht gleichartige Nutzung",
    L"@Dämmfall@unbeheizte Räume",
    L"@Dämmfall@Außenluft",
    L"@Dämmfall@Erdreich",
};

}  // namespace

CFhkSchichtenSystem* LoopcalcInterface::getFhkSchichtenSystem(enBauteilTyp type, CMatTable* systemSet)
{
    try {
        auto system = std::make_unique<CFhkSchichtenSystem>();
        if (!system->build(type, systemSet))
            return nullptr;
        return system.release();
    } catch (...) {
        return nullptr;
    }
}

// Deleting null does nothing and the caller's pointer is cleared, so a second call with the same
// variable has no effect.
void LoopcalcInterface::sureDel(CFhkSchichtenSystem*& system)
{
    try {
        delete system;
    } catch (...) {
    }
    system = nullptr;
}

CFhkSchichtenAufbau* LoopcalcInterface::getFhkSchichtenAufbau(CFhkSchichtenSystem* system, const CString& pipeKey,
                                                              int choiceCode)
{
    try {
        auto aufbau = std::make_unique<CFhkSchichtenAufbau>();
        if (!aufbau->build(system, loopcalc::daemmfallOfCode(choiceCode), loopcalc::varianteOfCode(choiceCode),
                           pipeKey))
            return nullptr;
        return aufbau.release();
    } catch (...) {
        return nullptr;
    }
}

void LoopcalcInterface::getDaemmungsAuswahl(CStringArray& texts, CArray<int, const int&>& codes,
                                            CFhkSchichtenSystem* system, const CString& pipeKey)
{
    // The arrays may already hold entries of the caller, so the sizes on entry mark where a
    // rollback has to stop.
    const std::intptr_t textsBefore = texts.GetSize();
    const std::intptr_t codesBefore = codes.GetSize();
    try {
        if (!system)
            return;
        std::set<int> seen;
        for (POSITION pos = system->m_schichten.GetHeadPosition(); pos;) {
            const CFhkSchicht* schicht = system->m_schichten.GetNext(pos);
            if (schicht->m_daemmfall == 0)
                continue;
            // Layers that share case and variant form one choice: a second layer of case 2,
            // variant 3 gives 203 again and is skipped.
            const int code = loopcalc::auswahlCode(schicht->m_daemmfall, schicht->m_variante);
            if (!seen.insert(code).second)
                continue;
            CFhkSchichtenAufbau aufbau;
            // Throwing instead of returning sends control to the rollback below, so no half-filled
            // list is left behind.
            if (!aufbau.build(system, schicht->m_daemmfall, schicht->m_variante, pipeKey))
                throw std::runtime_error("layer system without pipes");
            const int daemmfall = schicht->m_daemmfall;
            const CString caseText =
                loopcalc::translate(daemmfall >= 0 && daemmfall <= 5 ? kDaemmfallTexts[daemmfall] : L"");
            CString text;
            // The format string itself comes from the translator, so a translation must keep the
            // placeholders in this order and of these types. The thickness is scaled by 100 for
            // the text: 0.03 is shown as d=3.0cm.
            text.Format(loopcalc::translate(
                            L"@Beschreibung Dämmvariante: Dämmfall, x cm Dicke, R-Werte @%s d=%.1fcm R=%.2f/%.2f")
                            .GetString(),
                        caseText.GetString(), aufbau.m_daemmdickeUnten * 100.0, aufbau.m_rHeizenUnten,
                        aufbau.m_rKuehlenUnten);
            texts.Add(text);
            codes.Add(code);
        }
    } catch (...) {
        // Each array is checked by itself, since a throw between the two Add calls leaves texts
        // one entry longer than codes.
        if (texts.GetSize() > textsBefore)
            texts.RemoveAt(textsBefore, texts.GetSize() - textsBefore);
        if (codes.GetSize() > codesBefore)
            codes.RemoveAt(codesBefore, codes.GetSize() - codesBefore);
    }
}

void LoopcalcInterface::sureDel(CFhkSchichtenAufbau*& aufbau)
{
    try {
        delete aufbau;
    } catch (...) {
    }
    aufbau = nullptr;
}

void LoopcalcInterface::calcMaximaleMasseAufBasisDruckverlust(
    double& allowedLoss, double& maxLength, double& area, int& moduleCount, double& heatFlow, double& massFlow,
    double& surfaceTemperature, CFhkSchichtenAufbau* aufbau, const double& surfaceLimit, bool cooling,
    const double& rLambdaB, const double& spacing, const CString& moduleKey, const double& supply,
    const double& spread, const double& room, const double& backTemperature)
{
    try {
        loopcalc::MaximaleMasseEingabe in;
        in.aufbau = aufbau;
        in.oberflaechenGrenze = surfaceLimit;
        in.kuehlen = cooling;
        in.rLambdaB = rLambdaB;
        in.raster = spacing;
        in.modulKey = moduleKey;
        in.vorlauf = supply;
        in.spreizung = spread;
        in.raum = room;
        in.rueckseite = backTemperature;
        loopcalc::MaximaleMasseErgebnis out;
        // These three parameters work both ways: the caller's values go in here and are
        // overwritten only on success.
        out.druckverlust = allowedLoss;
        out.rohrlaenge = maxLength;
        out.module = moduleCount;
        if (loopcalc::calcMaximaleMasse(in, out)) {
            allowedLoss = out.druckverlust;
            maxLength = out.rohrlaenge;
            area = out.flaeche;
            moduleCount = out.module;
            heatFlow = out.waermestrom;
            massFlow = out.massenstrom;
            surfaceTemperature = out.oberflaeche;
            return;
        }
    } catch (...) {
    }
    // Reached after an exception as well as after a false answer, because the success path has
    // already returned.
    maxLength = 0.0;
    area = 0.0;
    moduleCount = 0;
    heatFlow = 0.0;
    massFlow = 0.0;
    surfaceTemperature = 0.0;
}
