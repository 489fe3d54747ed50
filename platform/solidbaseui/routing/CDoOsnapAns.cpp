/*
 * Switches the connection snap on at construction and off at destruction, by handle.
 */
#include "CDoOsnapAns.h"

#include "nvkConstructInput.h"

CDoOsnapAns::CDoOsnapAns(bool enabled, const NvkAnschluss* port)
{
    if (enabled) m_handle = activateAnschlussOsnap(0, port, 0, 0, 0);
}

CDoOsnapAns::~CDoOsnapAns()
{
    if (m_handle > 0) deActivateAnschlussOsnap(m_handle);
}
