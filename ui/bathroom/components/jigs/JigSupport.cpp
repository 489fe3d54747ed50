#include "JigSupport.h"

#include "AcEdUcs.h"
#include "AcEditor.h"
#include "nvkGeschossManager.h"

AcGePoint3d ucsToWorld(const ads_point point)
{
    resbuf from{}, to{};
    from.restype = RTSHORT;
    from.resval.rint = 1;
    to.restype = RTSHORT;
    to.resval.rint = 0;
    ads_point result = {point[0], point[1], point[2]};
    acedTrans(point, &from, &to, 0, result);
    return AcGePoint3d(result[0], result[1], result[2]);
}

double floorBuildUp()
{
    double levels[4] = {0, 0, 0, 0};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    return levels[1] - levels[0];
}
