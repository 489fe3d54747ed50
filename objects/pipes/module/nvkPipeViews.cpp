/*
 * Connects the pipe part classes to their display views in the display representation manager.
 * Registration walks a fixed table of class names, resolves them to runtime classes and hands each
 * pairing to the manager with a display name. Removal walks a shorter list of part classes and
 * drops all views of each at once. Both look classes up by name when called, so the part and view
 * classes must already be known to the ARX runtime.
 */
#include "nvkPipeRegistration.h"

#include "AcRxClass.h"
#include "NvkAnschlussDispRep.h"
#include "NvkDispRepMgr.h"
#include "nvkPipesModule.h"

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and later calls cost nothing.
const std::vector<nvkPipeViewRecord>& nvkPipeViewTable()
{
    // A row cannot be derived from its neighbours. B_Daemmung uses the Dämmung key for nvkDbRohr
    // and nvkDbFlexRohr but Isolierung for the other classes that have it; nvkDbFlansch has no
    // B_Daemmung row and nvkDbFlexRohr no P_Bezugskanten row.
    static const std::vector<nvkPipeViewRecord> table = {
        {L"nvkDbRohr", L"A_Koerper", L"nvkDbRohrBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbRohr", L"B_Daemmung", L"nvkDbRohrInsulationDispRep", L"@Disp-Rep@Dämmung"},
        {L"nvkDbRohr", L"M_Rohrachsen", L"nvkDbRohrAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbRohr", L"P_Bezugskanten", L"nvkDbRohrBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbFlexRohr", L"A_Koerper", L"nvkDbFlexRohrBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbFlexRohr", L"B_Daemmung", L"nvkDbFlexRohrInsulationDispRep", L"@Disp-Rep@Dämmung"},
        {L"nvkDbFlexRohr", L"M_Rohrachsen", L"nvkDbFlexRohrAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbBogen", L"A_Koerper", L"nvkDbBogenBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbBogen", L"B_Daemmung", L"nvkDbBogenInsulationDispRep", L"@Disp-Rep@Isolierung"},
        {L"nvkDbBogen", L"M_Rohrachsen", L"nvkDbBogenAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbBogen", L"P_Bezugskanten", L"nvkDbBogenBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbTStueck", L"A_Koerper", L"nvkDbTStueckBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbTStueck", L"B_Daemmung", L"nvkDbTStueckInsulationDispRep", L"@Disp-Rep@Isolierung"},
        {L"nvkDbTStueck", L"M_Rohrachsen", L"nvkDbTStueckAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbTStueck", L"P_Bezugskanten", L"nvkDbTStueckBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbUebergang", L"A_Koerper", L"nvkDbUebergangBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbUebergang", L"B_Daemmung", L"nvkDbUebergangInsulationDispRep", L"@Disp-Rep@Isolierung"},
        {L"nvkDbUebergang", L"M_Rohrachsen", L"nvkDbUebergangAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbUebergang", L"P_Bezugskanten", L"nvkDbUebergangBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbFlansch", L"A_Koerper", L"nvkDbFlanschBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbFlansch", L"M_Rohrachsen", L"nvkDbFlanschAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbFlansch", L"P_Bezugskanten", L"nvkDbFlanschBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbEndbauteil", L"A_Koerper", L"nvkDbEndbauteilBodyDispRep", L"@Disp-Rep@Bauteil"},
        {L"nvkDbEndbauteil", L"B_Daemmung", L"nvkDbEndbauteilInsulationDispRep", L"@Disp-Rep@Isolierung"},
        {L"nvkDbEndbauteil", L"M_Rohrachsen", L"nvkDbEndbauteilAxisDispRep", L"@Disp-Rep@Rohrachsen"},
        {L"nvkDbEndbauteil", L"P_Bezugskanten", L"nvkDbEndbauteilBezugDispRep", L"@Disp-Rep@Bezugskanten"},
        {L"nvkDbRohr", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbFlexRohr", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbBogen", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbTStueck", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbUebergang", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbFlansch", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
        {L"nvkDbEndbauteil", L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
    };
    return table;
}

// Kept apart from the view table, so a part class added there needs an entry here too, or
// nvkUnregisterPipeViews leaves its views registered.
const std::vector<const wchar_t*>& nvkPipePartClassNames()
{
    static const std::vector<const wchar_t*> names = {L"nvkDbRohr",      L"nvkDbFlexRohr",   L"nvkDbBogen",
                                                      L"nvkDbTStueck",   L"nvkDbUebergang",  L"nvkDbEndbauteil",
                                                      L"nvkDbFlansch"};
    return names;
}

int nvkRegisterPipeViews()
{
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    for (const nvkPipeViewRecord& record : nvkPipeViewTable()) {
        // The null test must come before the translation: the I_Anschlusspfeile rows carry no key
        // and take their name from NvkAnschlussDispRep instead.
        const std::wstring displayName =
            record.displayKey ? nvkPipesTranslate(record.displayKey) : NvkAnschlussDispRep::GetDisplayName();
        // View class goes first and part class second, the reverse of the record's field order;
        // both are class pointers, so the compiler would not notice a swap.
        manager->registerView(acrxFindClass(record.viewClass), acrxFindClass(record.partClass), record.viewName,
                              displayName);
    }
    return 0;
}

int nvkUnregisterPipeViews()
{
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    Acad::ErrorStatus status = Acad::eOk;
    for (const wchar_t* name : nvkPipePartClassNames()) {
        // Each pass overwrites the status, so the value returned belongs to nvkDbFlansch, the last
        // name in the list; reordering the names changes whose result is reported.
        status = manager->unregisterAllViews(acrxFindClass(name));
    }
    return status;
}
