#include "CModuleResourceSwitch.h"

#include "nvkTubeplanModule.h"

CModuleResourceSwitch::CModuleResourceSwitch() : m_saved(AfxGetResourceHandle())
{
    if (HINSTANCE own = nvkTubeplanInstance()) AfxSetResourceHandle(own);
}

CModuleResourceSwitch::~CModuleResourceSwitch()
{
    // A null handle found at the start is not put back: the host keeps what it has.
    if (m_saved) AfxSetResourceHandle(m_saved);
}
