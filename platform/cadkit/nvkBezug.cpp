/*
 * Converts between the nine reference point types and offsets in a cross-section. A type is split
 * into column and row, both centred on 1, so that subtracting gives steps of -1, 0 or 1 along each
 * axis; makeType joins them again.
 */
#include "nvkBezug.h"

namespace {

int column(int type) { return type / 3; }
int row(int type) { return type % 3; }
int makeType(int column, int row) { return 3 * column + row; }

// -1, 0 or 1: the nearest of the three grid steps along an axis.
int step(double value)
{
    if (value > 0.5) return 1;
    if (value < -0.5) return -1;
    return 0;
}

}  // namespace

namespace nvkBezug {

bool isValid(int type) { return type >= 0 && type <= 8; }

AcGeVector3d calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size)
{
    if (!isValid(type) || type == kBezugAchse) return AcGeVector3d(0, 0, 0);
    AcGeVector3d up = normal;
    // Zero when normal and direction are parallel; the check below then answers the zero vector
    // instead of normalising it.
    AcGeVector3d side = normal.crossProduct(direction);
    if (up.isZeroLength() || side.isZeroLength()) return AcGeVector3d(0, 0, 0);
    up.normalize();
    side.normalize();
    // Type 6 is column 2, row 0, which gives +size across and +size up.
    const double across = (column(type) - 1) * size;
    const double vertical = (1 - row(type)) * size;
    return side * across + up * vertical;
}

int spiegelbild(int type, bool side)
{
    if (!isValid(type)) return type;
    // Type 0 becomes 6 with side set and 2 without.
    return side ? makeType(2 - column(type), row(type)) : makeType(column(type), 2 - row(type));
}

int translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
              const AcGeVector3d& ownY, int type)
{
    if (!isValid(type)) return type;
    const AcGeVector3d offset = otherX * double(column(type) - 1) + otherY * double(1 - row(type));
    AcGeVector3d x = ownX;
    AcGeVector3d y = ownY;
    if (x.isZeroLength() || y.isZeroLength()) return type;
    x.normalize();
    y.normalize();
    // With ownX = otherY and ownY = -otherX, type 6 has the offset otherX + otherY; its steps are
    // 1 and -1, so column 2 and row 2 give type 8. step limits a corner's 1.41 at 45 degrees to 1,
    // which keeps the result within 0 to 8.
    return makeType(1 + step(offset.dotProduct(x)), 1 - step(offset.dotProduct(y)));
}

std::wstring bezeichnung(int type)
{
    static const wchar_t* const names[] = {L"oben links",  L"Mitte links", L"unten links",
                                           L"oben Mitte",  L"Achse",       L"unten Mitte",
                                           L"oben rechts", L"Mitte rechts", L"unten rechts"};
    return isValid(type) ? names[type] : std::wstring();
}

}  // namespace nvkBezug
