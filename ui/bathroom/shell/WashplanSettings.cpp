#include "WashplanSettings.h"

#include <cfloat>
#include <cmath>
#include <climits>

#include "NORVAKVARS.h"
#include "acdbRegApp.h"

namespace {

enum class Kind { Int, Double, Text };

struct Declaration {
    const wchar_t* key;
    Kind kind;
    double number;
    const wchar_t* text;
    // The range of a number, both ends included, as the settings page and the dialogs that edit
    // the key allow it; the settings command refuses a value outside it. Switches take 0 or 1.
    double minimum = 0;
    double maximum = 0;
};

// A colour index: 0 by block up to 256 by layer.
constexpr double kColourMinimum = 0;
constexpr double kColourMaximum = 256;
// The largest int reads as "not set".
constexpr double kLargestItemNumber = INT_MAX - 1.0;

const Declaration kConfiguration[] = {
    // 0 none, 1 build the frames of a changed wall, 2 also its neighbours.
    {L"AUTO_KOMPLETT", Kind::Int, 2, nullptr, 0, 2},
    {L"IW_USE_SIMPLE_DRAWINGS", Kind::Int, 0, nullptr, 0, 1},
    {L"IW_VERKLEIDUNGSDICKE_CFG", Kind::Double, 20.0, nullptr, 1, 200},
    {L"IW_MAX_STABLAENGE_CFG", Kind::Double, 5000.0, nullptr, 100, 20000},
    {L"IW_VORMONTAGE_CFG", Kind::Int, 0, nullptr, 0, 1},
    {L"IW_MAX_WANDLAENGE_CFG", Kind::Double, 2600.0, nullptr, 100, 20000},
    {L"IW_MAX_WANDBREITE_CFG", Kind::Double, 1500.0, nullptr, 100, 20000},
    {L"IW_MAX_WANDGEWICHT_CFG", Kind::Double, 80.0, nullptr, 1, 1000},
    {L"IW_DIST_MASSIV_CFG", Kind::Double, 0.0, nullptr, 0, 5000},
    {L"IW_DIST_BODEN_CFG", Kind::Double, 0.0, nullptr, 0, 5000},
    {L"IW_DIST_INSTWAND_CFG", Kind::Double, 0.0, nullptr, 0, 5000},
    // The article number of the module that brings its own support (the frame builds no
    // holding profiles for it).
    {L"IW_SONDERMODUL_ARTNR", Kind::Text, 0, L"WC-SOLO"},
    {L"IW_VERKLEIDUNGSPLATTE_TYP", Kind::Int, 0, nullptr, 0, 1},
    // Declared for the lists; nothing reads it, so any whole number.
    {L"STL_FORMAT", Kind::Int, 0, nullptr, INT_MIN, INT_MAX},
    {L"STL_LANGTEXT", Kind::Int, 0, nullptr, 0, 1},
    {L"STL_GANZEWAND", Kind::Int, 1, nullptr, 0, 1},
    // The output modes the settings page offers as radio buttons.
    {L"STL_AUSGABE_SCHIENE_TYP", Kind::Int, 2, nullptr, 0, 2},
    {L"STL_AUSGABE_VERBINDER_TYP", Kind::Int, 2, nullptr, 0, 2},
    {L"STL_AUSGABE_BEPLANKUNGS_TYP", Kind::Int, 1, nullptr, 0, 2},
    {L"STL_AUSGABE_SPACHTEL_TYP", Kind::Int, 1, nullptr, 0, 1},
    {L"POS_TXT_HOEHE", Kind::Double, 3.5, nullptr, 0.1, 1000},
    {L"POS_FARBE_NR", Kind::Int, 1, nullptr, kColourMinimum, kColourMaximum},
    {L"POSNR_RAHMEN", Kind::Int, 0, nullptr, 0, 1},  // 0 circle, 1 rectangle
    // 0: the fixed width and height apply.
    {L"POSNR_RAHMEN_FAKTOR", Kind::Double, 1.3, nullptr, 0, 100},
    {L"POSNR_RAHMEN_BREITE", Kind::Double, 8.0, nullptr, 0, 10000},
    {L"POSNR_RAHMEN_HOEHE", Kind::Double, 5.0, nullptr, 0, 10000},
    {L"FARBE_POSRAHMEN", Kind::Int, 253, nullptr, kColourMinimum, kColourMaximum},
    {L"LTYP_POSRAHMEN", Kind::Text, 0, L"Continuous"},
    {L"FARBE_POSLINIE", Kind::Int, 7, nullptr, kColourMinimum, kColourMaximum},
    {L"LTYP_POSLINIE", Kind::Text, 0, L"Continuous"},
    {L"ASK_POSNR", Kind::Int, 0, nullptr, 0, 1},
    {L"POS_GLEICHE_BAUTEILE", Kind::Int, 1, nullptr, 0, 1},
};

// Drawing settings whose default is the current value of their "_CFG" twin (and whose range is
// the twin's).
const wchar_t* const kDrawingFromConfiguration[] = {
    L"IW_VERKLEIDUNGSDICKE", L"IW_MAX_STABLAENGE", L"IW_VORMONTAGE", L"IW_MAX_WANDLAENGE", L"IW_MAX_WANDBREITE",
    L"IW_MAX_WANDGEWICHT",   L"IW_DIST_MASSIV",    L"IW_DIST_BODEN", L"IW_DIST_INSTWAND",
};

const Declaration kDrawing[] = {
    {L"LETZTE_POSITION", Kind::Int, 0, nullptr, 0, kLargestItemNumber},
    {L"FREIE_POSITIONEN", Kind::Text, 0, L""},
    {L"MANUELL_POSITIONIEREN", Kind::Int, 1, nullptr, 0, 1},
    {L"DIGITS_POSNR", Kind::Int, 2, nullptr, 0, 10},  // 0: as many digits as needed
    {L"POSNR_PREFIX", Kind::Text, 0, L""},
    {L"POSNR_POSTFIX", Kind::Text, 0, L""},
    {L"USE_FREE_POS", Kind::Int, 1, nullptr, 0, 1},
};

const wchar_t* const kDialogTexts[] = {
    L"lastHOEHE1",      L"lastHOEHE2",      L"lastHOEHE3",       L"lastHOEHE4",         L"lastLAENGE12",
    L"lastLAENGE13",    L"lastLAENGE14",    L"lastECKLAENGEa",   L"lastECKLAENGEb",     L"lastECKLAENGEc",
    L"lastECKLAENGEa2", L"lastECKLAENGEb2", L"lastECKLAENGEc2",  L"lastGammaE1",        L"lastGammaE2",
    L"lastTIEFEVorwand", L"lastTIEFETrennwand", L"lastNEIGUNG",  L"lastECKLAENGE",      L"lastWANDTL",
    L"lastWANDTR",
};

void declare(NORVAKVARS* vars, const Declaration& d, int saveType)
{
    switch (d.kind) {
    case Kind::Int: vars->make(d.key, static_cast<int>(d.number), saveType); break;
    case Kind::Double: vars->make(d.key, d.number, saveType); break;
    case Kind::Text: vars->make(d.key, std::wstring(d.text ? d.text : L""), saveType); break;
    }
    if (d.kind != Kind::Text) NORVAKVARS::setRange(d.key, d.minimum, d.maximum);
}

const Declaration* configurationTwin(const std::wstring& key)
{
    const std::wstring twin = key + L"_CFG";
    for (const Declaration& d : kConfiguration)
        if (twin == d.key) return &d;
    return nullptr;
}

double drawingDouble(const wchar_t* key, int saveType, double fallback)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    double value = fallback;
    if (!vars->get(key, value, saveType)) return fallback;
    // A stored value that is no number, below zero or above what the settings allow (damaged
    // or edited data) would reach every wall's geometry: the declared default stands in for it.
    // Zero stays: a drawing may hold walls planned without cladding.
    double minimum = 0.0, maximum = 0.0;
    const bool ranged = NORVAKVARS::getRange(key, minimum, maximum);
    if (!std::isfinite(value) || value < 0.0 || (ranged && value > maximum)) {
        const Declaration* twin = configurationTwin(key);
        return twin ? twin->number : fallback;
    }
    return value;
}

}  // namespace

const std::vector<std::wstring>& washplanXDataApplications()
{
    static const std::vector<std::wstring> applications = {L"NORVAK_Iwand", L"NORVAK_IwEinricht", L"NORVAK_PRODUCT",
                                                           L"NORVAK_POSKREIS", L"NORVAK_POSNR"};
    return applications;
}

void washplanInitConfigVars(NORVAKVARS* vars)
{
    if (!vars) return;
    for (const Declaration& d : kConfiguration) declare(vars, d, 1);
}

void washplanInitDrawingVars(NORVAKVARS* vars)
{
    if (!vars) return;
    // A new drawing starts from the user's configuration as it is now.
    for (const wchar_t* key : kDrawingFromConfiguration) {
        const Declaration* twin = configurationTwin(key);
        if (!twin) continue;
        if (twin->kind == Kind::Int)
            vars->make(key, vars->getInt(twin->key, 0, 1), 0);
        else
            vars->make(key, vars->getDouble(twin->key, 0.0, 1), 0);
        NORVAKVARS::setRange(key, twin->minimum, twin->maximum);
    }
    for (const Declaration& d : kDrawing) declare(vars, d, 0);
}

void washplanRegisterXDataApplications()
{
    for (const std::wstring& application : washplanXDataApplications()) {
        resbuf* found = acdbTblSearch(L"APPID", application.c_str(), 0);
        if (found) {
            acutRelRb(found);
            continue;
        }
        acdbRegApp(application.c_str());
    }
}

void washplanInitDialogVars(NORVAKVARS* vars)
{
    if (!vars) return;
    vars->make(L"lastFormTab", 0, 3);
    // The pre-wall dialog's five tabs.
    NORVAKVARS::setRange(L"lastFormTab", 0, 4);
    for (const wchar_t* key : kDialogTexts) vars->make(key, std::wstring(), 3);
    for (const wchar_t* key : {L"lastSchacht", L"lastStumpf", L"lastFrei"}) {
        vars->make(key, 0, 3);
        NORVAKVARS::setRange(key, 0, 1);
    }
    vars->make(L"BP_MHEIGHT", 0, 3);
    vars->make(L"BP_WANDMONTAGE", 1, 3);
    NORVAKVARS::setRange(L"BP_WANDMONTAGE", 0, 1);
    NORVAKVARS::setRange(L"BP_MHEIGHT", kMountingHeightMinimum, kMountingHeightMaximum);
}

double getIwVerkleidungsdicke()
{
    return drawingDouble(L"IW_VERKLEIDUNGSDICKE", 2, DBL_MAX);
}

double getIwDistMassiv()
{
    return drawingDouble(L"IW_DIST_MASSIV", 0, 0.0);
}

double getIwDistBoden()
{
    return drawingDouble(L"IW_DIST_BODEN", 0, 0.0);
}

double getIwMaxWandgewicht()
{
    return drawingDouble(L"IW_MAX_WANDGEWICHT", 0, DBL_MAX);
}

double getIwHalbeDistInstwand()
{
    return drawingDouble(L"IW_DIST_INSTWAND", 0, 0.0) * 0.5;
}

int washplanAutoKomplett()
{
    int value = INT_MAX;
    if (!GetNorvakVarsPtr()->get(L"AUTO_KOMPLETT", value, 2)) return INT_MAX;
    return value;
}
