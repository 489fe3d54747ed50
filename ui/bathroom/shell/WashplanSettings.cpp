#include "WashplanSettings.h"

#include <cfloat>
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
};

const Declaration kConfiguration[] = {
    {L"AUTO_KOMPLETT", Kind::Int, 2, nullptr},
    {L"IW_USE_SIMPLE_DRAWINGS", Kind::Int, 0, nullptr},
    {L"IW_VERKLEIDUNGSDICKE_CFG", Kind::Double, 20.0, nullptr},
    {L"IW_MAX_STABLAENGE_CFG", Kind::Double, 5000.0, nullptr},
    {L"IW_VORMONTAGE_CFG", Kind::Int, 0, nullptr},
    {L"IW_MAX_WANDLAENGE_CFG", Kind::Double, 2600.0, nullptr},
    {L"IW_MAX_WANDBREITE_CFG", Kind::Double, 1500.0, nullptr},
    {L"IW_MAX_WANDGEWICHT_CFG", Kind::Double, 80.0, nullptr},
    {L"IW_DIST_MASSIV_CFG", Kind::Double, 0.0, nullptr},
    {L"IW_DIST_BODEN_CFG", Kind::Double, 0.0, nullptr},
    {L"IW_DIST_INSTWAND_CFG", Kind::Double, 0.0, nullptr},
    // The article number of the module that brings its own support (the frame builds no
    // holding profiles for it).
    {L"IW_SONDERMODUL_ARTNR", Kind::Text, 0, L"WC-SOLO"},
    {L"IW_VERKLEIDUNGSPLATTE_TYP", Kind::Int, 0, nullptr},
    {L"STL_FORMAT", Kind::Int, 0, nullptr},
    {L"STL_LANGTEXT", Kind::Int, 0, nullptr},
    {L"STL_GANZEWAND", Kind::Int, 1, nullptr},
    {L"STL_AUSGABE_SCHIENE_TYP", Kind::Int, 2, nullptr},
    {L"STL_AUSGABE_VERBINDER_TYP", Kind::Int, 2, nullptr},
    {L"STL_AUSGABE_BEPLANKUNGS_TYP", Kind::Int, 1, nullptr},
    {L"STL_AUSGABE_SPACHTEL_TYP", Kind::Int, 1, nullptr},
    {L"POS_TXT_HOEHE", Kind::Double, 3.5, nullptr},
    {L"POS_FARBE_NR", Kind::Int, 1, nullptr},
    {L"POSNR_RAHMEN", Kind::Int, 0, nullptr},
    {L"POSNR_RAHMEN_FAKTOR", Kind::Double, 1.3, nullptr},
    {L"POSNR_RAHMEN_BREITE", Kind::Double, 8.0, nullptr},
    {L"POSNR_RAHMEN_HOEHE", Kind::Double, 5.0, nullptr},
    {L"FARBE_POSRAHMEN", Kind::Int, 253, nullptr},
    {L"LTYP_POSRAHMEN", Kind::Text, 0, L"Continuous"},
    {L"FARBE_POSLINIE", Kind::Int, 7, nullptr},
    {L"LTYP_POSLINIE", Kind::Text, 0, L"Continuous"},
    {L"ASK_POSNR", Kind::Int, 0, nullptr},
    {L"POS_GLEICHE_BAUTEILE", Kind::Int, 1, nullptr},
};

// Drawing settings whose default is the current value of their "_CFG" twin.
const Declaration kDrawingFromConfiguration[] = {
    {L"IW_VERKLEIDUNGSDICKE", Kind::Double, 0, nullptr}, {L"IW_MAX_STABLAENGE", Kind::Double, 0, nullptr},
    {L"IW_VORMONTAGE", Kind::Int, 0, nullptr},           {L"IW_MAX_WANDLAENGE", Kind::Double, 0, nullptr},
    {L"IW_MAX_WANDBREITE", Kind::Double, 0, nullptr},    {L"IW_MAX_WANDGEWICHT", Kind::Double, 0, nullptr},
    {L"IW_DIST_MASSIV", Kind::Double, 0, nullptr},       {L"IW_DIST_BODEN", Kind::Double, 0, nullptr},
    {L"IW_DIST_INSTWAND", Kind::Double, 0, nullptr},
};

const Declaration kDrawing[] = {
    {L"LETZTE_POSITION", Kind::Int, 0, nullptr},      {L"FREIE_POSITIONEN", Kind::Text, 0, L""},
    {L"MANUELL_POSITIONIEREN", Kind::Int, 1, nullptr}, {L"DIGITS_POSNR", Kind::Int, 2, nullptr},
    {L"POSNR_PREFIX", Kind::Text, 0, L""},            {L"POSNR_POSTFIX", Kind::Text, 0, L""},
    {L"USE_FREE_POS", Kind::Int, 1, nullptr},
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
}

double drawingDouble(const wchar_t* key, int saveType, double fallback)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    double value = fallback;
    if (!vars->get(key, value, saveType)) return fallback;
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
    for (const Declaration& d : kDrawingFromConfiguration) {
        const std::wstring twin = std::wstring(d.key) + L"_CFG";
        if (d.kind == Kind::Int)
            vars->make(d.key, vars->getInt(twin, 0, 1), 0);
        else
            vars->make(d.key, vars->getDouble(twin, 0.0, 1), 0);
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
    for (const wchar_t* key : kDialogTexts) vars->make(key, std::wstring(), 3);
    for (const wchar_t* key : {L"lastSchacht", L"lastStumpf", L"lastFrei", L"BP_MHEIGHT"}) vars->make(key, 0, 3);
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
