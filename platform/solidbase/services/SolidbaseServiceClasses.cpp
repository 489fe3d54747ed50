#include "SolidbaseServiceClasses.h"

#include "AcRxClass.h"
#include "CatalogueClasses.h"
#include "SolidbaseClasses.h"
#include "nvkDbNumberManager.h"
#include "nvkIsoDictRec.h"

void solidbaseRegisterServiceClasses()
{
    acrxFindClass(L"AcDbObject");
    solidbaseRegisterClasses();
    solidbaseRegisterCatalogueClasses();
    nvkIsoDictRec::rxInit();
    nvkDbNumberManager::rxInit();
}

namespace {

// Insulation records are read with drawings as soon as the library is loaded.
const bool g_registered = (solidbaseRegisterServiceClasses(), true);

}  // namespace
