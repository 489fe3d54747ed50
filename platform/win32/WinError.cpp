/*
 * Holds the last error in a thread-local that reads ERROR_SUCCESS until its thread first sets it.
 */
#include "WinError.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

void SetLastError(DWORD errorCode)
{
    t_lastError = errorCode;
}

DWORD GetLastError()
{
    return t_lastError;
}
