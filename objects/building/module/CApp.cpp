/*
 * Fits the module's own work into the life cycle that NvkAppDbx runs. The modeler is started
 * before the base initialises and ended before the base exits. For each drawing, seven record
 * managers scan the working database so that their counters stand no lower than the numbers in it.
 * Views are tied to the two area classes on registration and removed by area class again.
 */
#include "CApp.h"

#include "AcDb3dSolid.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "NORVAKVARS.h"
#include "NvkDispRepMgr.h"
#include "ZonecoreManagers.h"
#include "nvkDbContourArea.h"
#include "nvkDbMarkerArea.h"
#include "nvkContourAreaDispRep.h"
#include "nvkMarkerAreaDispRep.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreModule.h"

CApp::CApp() : NvkAppDbx(L"Zonecore", zonecoreInstance(), zonecoreTranslationModule()) {}

CApp::~CApp() = default;

AcRxClass* CApp::isA() const
{
    // The lookup runs on the first call and its result is kept, a null included: a class
    // registered under this name later would not be seen.
    static AcRxClass* const registered = acrxFindClass(L"CApp");
    return registered;
}

int CApp::initApp()
{
    acrxRegisterAppMDIAware(nullptr);
    acdbModelerStart();
    if (NORVAKVARS* vars = zonecoreVars()) vars->AddDwgInitFunc([](NORVAKVARS*) {});
    return NvkAppDbx::initApp();
}

int CApp::exitApp()
{
    acdbModelerEnd();
    return NvkAppDbx::exitApp();
}

int CApp::initDwg()
{
    // Numbering carries over: every scan only raises a manager's counter.
    ZonecoreProjektManager::instance()->scanHighestNumber();
    ZonecoreGebaeudeManager::instance()->scanHighestNumber();
    ZonecoreBauabschnittManager::instance()->scanHighestNumber();
    ZonecoreGeschossManager::instance()->scanHighestNumber();
    ZonecoreWohnungManager::instance()->scanHighestNumber();
    ZonecoreRaumManager::instance()->scanHighestNumber();
    ZonecoreRaumbauteilManager::instance()->scanHighestNumber();
    return 0;
}

int CApp::registerViews()
{
    const std::wstring displayName = zonecoreTranslate(L"@Disp-Rep@Bauteil");
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    // Both views carry the name A_Koerper; the area class each is registered for tells them apart.
    manager->registerView(nvkMarkerAreaDispRep::desc(), nvkDbMarkerArea::desc(), L"A_Koerper", displayName);
    manager->registerView(nvkContourAreaDispRep::desc(), nvkDbContourArea::desc(), L"A_Koerper", displayName);
    return 0;
}

int CApp::unRegisterViews()
{
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    manager->unregisterAllViews(nvkDbMarkerArea::desc());
    manager->unregisterAllViews(nvkDbContourArea::desc());
    return 0;
}

int CApp::unRegisterClasses()
{
    // The classes are removed right after this; a cached descriptor must not outlive them.
    zonecoreForgetClassCaches();
    return 0;
}
