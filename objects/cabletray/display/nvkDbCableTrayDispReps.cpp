#include "nvkDbCableTrayDispReps.h"

#include "nvkDbCableTray.h"
#include "nvkTrayClasses.h"

NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayBezugDispRep, NvkDbDispRep, "NVKDBDUCTBEZUGDISPREP")
NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayBodyDispRep, NvkDbDispRep, "NVKDBDUCTBODYDISPREP")
NVK_TRAY_DEFINE_MEMBERS(nvkDbCableTrayLineDispRep, NvkDbDispRep, "NVKDBDUCTLINEDISPREP")

AcRxClass* nvkDbCableTrayBodyDispRep::entityClass() const { return nvkDbCableTray::desc(); }
AcRxClass* nvkDbCableTrayBezugDispRep::entityClass() const { return nvkDbCableTray::desc(); }
AcRxClass* nvkDbCableTrayLineDispRep::entityClass() const { return nvkDbCableTray::desc(); }
