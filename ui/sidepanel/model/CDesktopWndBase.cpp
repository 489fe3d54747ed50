/*
 * Hands out control ids from one counter shared by all callers.
 */
#include "CDesktopWndBase.h"

UINT desktopNextControlId()
{
    static UINT next = 1000;
    return next++;
}
