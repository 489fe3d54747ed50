/*
 * Repeats a point prompt until all three coordinates are sane or the prompt ends without a point.
 */
#include "SanePointInput.h"

#include "HostLog.h"
#include "SaneCoordinates.h"

int nvkGetSanePoint(const ads_point basePoint, const wchar_t* prompt, ads_point result)
{
    for (;;) {
        const int status = acedGetPoint(basePoint, prompt, result);
        // Leaves before result is read, since only RTNORM promises a point in it.
        if (status != RTNORM) return status;
        if (isSaneCoordinate(result[0]) && isSaneCoordinate(result[1]) && isSaneCoordinate(result[2])) return status;
        acutPrintError(L"\nPunkt %g,%g,%g abgelehnt: Koordinaten sind zwischen -%g und %g erlaubt.\n", result[0],
                       result[1], result[2], kSaneCoordinateLimit, kSaneCoordinateLimit);
    }
}
