#include "nvkBezug.h"

#include <cmath>

namespace {

// Column sign (-1 left, +1 right) and row sign (+1 top, -1 bottom) of a type.
void gridSigns(int type, int& right, int& up)
{
    if (!nvkBezug::isValid(type)) type = kBezugAchse;
    right = type / 3 - 1;
    up = 1 - type % 3;
}

int typeOfSigns(int right, int up) { return 3 * (right + 1) + (1 - up); }

}  // namespace

AcGeVector3d nvkBezug::calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size)
{
    int right = 0, up = 0;
    gridSigns(type, right, up);
    if (right == 0 && up == 0) return AcGeVector3d();
    AcGeVector3d upVec = normal;
    if (upVec.isZeroLength()) return AcGeVector3d();
    upVec.normalize();
    AcGeVector3d rightVec = direction.crossProduct(upVec);
    if (!rightVec.isZeroLength()) rightVec.normalize();
    return (rightVec * static_cast<double>(right) + upVec * static_cast<double>(up)) * size;
}

int nvkBezug::spiegelbild(int type, bool)
{
    int right = 0, up = 0;
    gridSigns(type, right, up);
    return typeOfSigns(-right, up);
}

int nvkBezug::translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
                        const AcGeVector3d& ownY, int type)
{
    int right = 0, up = 0;
    gridSigns(type, right, up);
    if (right == 0 && up == 0) return kBezugAchse;
    // For a port the right of its section is -X (see calcBezugVec with the outward normal).
    const AcGeVector3d world = otherX * static_cast<double>(-right) + otherY * static_cast<double>(up);
    const double u = -world.dotProduct(ownX);
    const double v = world.dotProduct(ownY);
    if (std::fabs(u) < 1e-12 && std::fabs(v) < 1e-12) return kBezugAchse;
    const double pi = std::acos(-1.0);
    const double sector = std::round(std::atan2(v, u) / (pi / 4.0));
    const double angle = sector * pi / 4.0;
    auto sign = [](double value) { return std::fabs(value) < 1e-9 ? 0 : (value > 0.0 ? 1 : -1); };
    return typeOfSigns(sign(std::cos(angle)), sign(std::sin(angle)));
}

std::wstring nvkBezug::bezeichnung(int type)
{
    static const wchar_t* const names[] = {L"oben links",  L"mitte links", L"unten links",
                                           L"oben mitte",  L"Achse",       L"unten mitte",
                                           L"oben rechts", L"mitte rechts", L"unten rechts"};
    return names[isValid(type) ? type : kBezugAchse];
}
