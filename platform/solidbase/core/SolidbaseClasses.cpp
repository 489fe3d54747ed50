#include "SolidbaseClasses.h"

#include "AcDbAnschluss.h"
#include "AcRxClass.h"
#include "NvkAnschlussDispRep.h"
#include "NvkDbDispRep.h"
#include "nvkDbBaseArea.h"
#include "nvkDbBaseObject.h"
#include "nvkDbLabel.h"
#include "NvkPosNr.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbMediumObject.h"
#include "nvkDbNetComponent.h"

void solidbaseRegisterClasses()
{
    // The host registers its own classes on first use of the class dictionary; ask it first
    // so the parents below exist.
    acrxFindClass(L"AcDbEntity");
    // Parents before children.
    nvkDbBaseObject::rxInit();
    nvkDbConnectedObject::rxInit();
    nvkDbMediumObject::rxInit();
    nvkDbNetComponent::rxInit();
    nvkDbBaseArea::rxInit();
    nvkDbLabel::rxInit();
    NvkPosNr::rxInit();
    AcDbAnschluss::rxInit();
    NvkDbDispRep::rxInit();
    NvkAnschlussDispRep::rxInit();
}

namespace {

// Modules derive from these classes and look their descriptors up as soon as they load.
const bool g_registered = (solidbaseRegisterClasses(), true);

}  // namespace
