/*
 * Releases what a layer system owns and supplies two helpers for reading one: the insulation case
 * behind a row-key letter and the equivalent conductivity of an air layer. The destructor and the
 * start and failure path of build all go through clear, so the raw pointers in the lists and the
 * map are freed in one place.
 */
#include "CFhkSchichtenSystem.h"

#include "Catabase.h"

#include <algorithm>
#include <cwchar>

CFhkSchichtenSystem::~CFhkSchichtenSystem()
{
    clear();
}

void CFhkSchichtenSystem::clear()
{
    for (POSITION pos = m_schichten.GetHeadPosition(); pos;)
        delete m_schichten.GetNext(pos);
    m_schichten.RemoveAll();
    for (POSITION pos = m_rohre.GetHeadPosition(); pos;)
        delete m_rohre.GetNext(pos);
    m_rohre.RemoveAll();
    CString key;
    CFhkModulListe* liste = nullptr;
    for (POSITION pos = m_module.GetStartPosition(); pos;) {
        m_module.GetNextAssoc(pos, key, liste);
        delete liste;
    }
    m_module.RemoveAll();
    for (auto& bilder : m_bilder)
        bilder.RemoveAll();
    m_name.Empty();
    // This position refers to a node of m_schichten, so it must not outlive the RemoveAll above.
    m_rohrSchicht = nullptr;
    m_bauteilTyp = 0;
    m_systemArt = 1;
    m_c3 = m_c4 = m_c2 = 0.0;
}

namespace loopcalc {

int daemmfallOfLetter(wchar_t letter)
{
    switch (letter) {
    case L'G': return 1;
    case L'N': return 2;
    case L'U': return 3;
    case L'A': return 4;
    case L'E': return 5;
    default: return 0;
    }
}

double calcLuftschichtLambda(double thickness, int direction, int variant)
{
    static const double kThickness[] = {0, 0.005, 0.01, 0.02, 0.04, 0.06, 0.08, 0.1, 0.15, 0.2};
    static const double kUp[] = {0, 0.132, 0.164, 0.177, 0.184, 0.188, 0.189, 0.19, 0.191, 0.192};
    static const double kSide[] = {0, 0.116, 0.154, 0.174, 0.181, 0.18, 0.179, 0.177, 0.174, 0.172};
    static const double kDown[] = {0, 0.135, 0.182, 0.22, 0.248, 0.26, 0.266, 0.27, 0.276, 0.278};
    const int count = 10;
    const double* r = direction > 0 ? kUp : (direction < 0 ? kDown : kSide);

    // The first point at or above the thickness and its predecessor; beyond the table the
    // last interval is extended.
    int k = 1;
    while (k < count - 1 && kThickness[k] < thickness)
        ++k;
    // For 0.03 m the interval is 0.02 to 0.04, so t = 0.5; upward heat flow then gives 0.1805
    // m2K/W and a conductivity of about 0.166.
    const double t = (thickness - kThickness[k - 1]) / (kThickness[k] - kThickness[k - 1]);
    double resistance = r[k - 1] + (r[k] - r[k - 1]) * t;
    if (variant == 2)
        resistance = std::min(resistance * 0.5, 0.15);
    // Thickness 0 gives resistance 0, and the tiny stand-alone conductivity avoids dividing 0 by
    // 0.
    if (resistance == 0.0)
        return 1e-7;
    return thickness / resistance;
}

}  // namespace loopcalc
