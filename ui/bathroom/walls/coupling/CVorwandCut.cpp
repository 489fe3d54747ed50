// The shape of a cut pre-wall: the piece keeps its start or its end (across the length) or its
// base or its top (along the height); the openings follow the piece.
#include <cmath>

#include "CVorwand.h"
#include "GeometryConstants.h"

bool CVorwand::shapeCut(double value, int kind)
{
    if (!(value > 0.0) || !std::isfinite(value)) return false;
    AcGeVector3d along = endPoint - startPoint;
    along.z = 0.0;
    if (along.length() <= kTol) return false;
    along = along.normal();
    std::vector<tOpening> kept;
    if (kind == 0 || kind == 1) {
        if (value >= length) return false;
        const double shift = kind == 1 ? length - value : 0.0;
        if (kind == 0) {
            endPoint = startPoint + along * value;
            endExtension = 0.0;
        } else {
            const AcGePoint3d end = endPoint;
            startPoint = end - along * value;
            startPoint.z = end.z;
            startExtension = 0.0;
        }
        length = lengthExact = value;
        // The openings are measured from the piece's start; those left outside it go.
        for (tOpening opening : openings) {
            opening.position -= shift;
            if (opening.position + opening.width <= kTol || opening.position >= value - kTol) continue;
            kept.push_back(opening);
        }
    } else if (kind == 2 || kind == 3) {
        if (value >= height[0]) return false;
        const double shift = kind == 3 ? height[0] - value : 0.0;
        if (kind == 3) {
            const double base = startPoint.z + shift;
            startPoint.z = base;
            endPoint.z = base;
        }
        for (double& h : height) h = value;
        for (tOpening opening : openings) {
            opening.sill -= shift;
            if (opening.sill + opening.height <= kTol || opening.sill >= value - kTol) continue;
            kept.push_back(opening);
        }
    } else {
        return false;
    }
    openings = kept;
    return computeOutline(true);
}

