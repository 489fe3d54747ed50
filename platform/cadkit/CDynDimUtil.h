// Dynamic dimensions of jigs and grips: the dimension records parts hand out (an aligned
// dimension between two points, the angle dimension of an arc), the helpers that place and
// label them, and setAcDbDimData, which turns a jig's records into the host's AcDbDimData
// list so that values typed in the drag reach the jig.
//
// Choices of this library:
// - setAcDbDimData keeps exactly one AcDbDimData per record, aligned records first, then
//   angular ones; entries are reused in place and surplus ones deleted, so a jig's index of a
//   record is the index of its AcDbDimData. Every entry is editable; its value is the aligned
//   record's length in millimetres (distance / unit factor) or the angle record's angle in
//   radians; its application data is the number the jig hands in.
#pragma once

#include <string>
#include <vector>

#include "AcArray.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDimData;

// An aligned dimension between two points, drawn offset along dir. Allocated by the part,
// owned by the caller.
class CNvkAlignedDim {
public:
    CNvkAlignedDim(const AcGePoint3d& first, const AcGePoint3d& second, const AcGeVector3d& dir, int flag,
                   const std::wstring& text, int secondFlag)
        : m_first(first), m_second(second), m_dir(dir), m_flag(flag), m_text(text), m_secondFlag(secondFlag)
    {
    }
    const AcGePoint3d& firstPoint() const { return m_first; }
    const AcGePoint3d& secondPoint() const { return m_second; }
    const AcGeVector3d& direction() const { return m_dir; }
    int flag() const { return m_flag; }
    const std::wstring& text() const { return m_text; }
    int secondFlag() const { return m_secondFlag; }

private:
    AcGePoint3d m_first;
    AcGePoint3d m_second;
    AcGeVector3d m_dir;
    int m_flag;
    std::wstring m_text;
    int m_secondFlag;
};

// The angle dimension record of a bend's arc. Allocated by the part, owned by the caller.
class CNvkAngleDim {
public:
    AcGePoint3d centre;
    AcGeVector3d firstLeg;
    AcGeVector3d secondLeg;
    AcGeVector3d normal;
    unsigned char flags[3] = {0, 0, 0};
};

namespace CDynDimUtil {

// True when the offset direction lies on the side of the second reference vector of the view
// (the side a dimension line is read from).
bool isVectorOnCorrectDimSide(const AcGeVector3d& dir, const AcGeVector3d& viewDir, const AcGeVector3d& secondVec);
// The distance of the two points in millimetres (drawing units divided by the unit factor),
// rounded to whole millimetres.
std::wstring createMillimeterDimText(const AcGePoint3d& first, const AcGePoint3d& second, double unitFactor);
// See the header comment. unitFactor: drawing units per millimetre (1 when not above 0).
void setAcDbDimData(const std::vector<CNvkAlignedDim*>& aligned, const std::vector<CNvkAngleDim*>& angular,
                    AcArray<AcDbDimData*>& dimData, const AcGeVector3d& viewDir, int number,
                    double unitFactor = 1.0);

}  // namespace CDynDimUtil
