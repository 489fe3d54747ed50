// A linear dimension measured along the line between its two extension-line points (entity
// type "DIMENSION"): extension lines from the two points to the dimension line, the dimension
// line through dimLinePoint parallel to the measured line, ticks at its ends and the text
// centred above it. An empty text shows the measured distance ("%.0f").
//
// Choices of this stand-in: the drawing lies in the plane of the three points (the plane's
// normal when they are collinear: world Z made perpendicular to the line, or world Y); ticks are
// oblique strokes of the text height; the text reads along the line, turned so that it never
// reads upside down, 0.5 text heights above the dimension line.
#pragma once

#include <string>

#include "AcDbEntity.h"
#include "AcGePoint3d.h"

class AcDbAlignedDimension : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbAlignedDimension);
    static constexpr Adesk::Int32 kVersion = 1;

    AcDbAlignedDimension();
    AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const wchar_t* dimText = nullptr);

    AcGePoint3d xLine1Point() const { assertReadEnabled(); return m_xLine1; }
    AcGePoint3d xLine2Point() const { assertReadEnabled(); return m_xLine2; }
    AcGePoint3d dimLinePoint() const { assertReadEnabled(); return m_dimLine; }
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& point);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& point);
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& point);
    std::wstring dimensionText() const { assertReadEnabled(); return m_text; }
    Acad::ErrorStatus setDimensionText(const wchar_t* text);
    // The text as shown: the dimension text, or the measured distance when it is empty.
    std::wstring shownText() const;
    double textHeight() const { assertReadEnabled(); return m_textHeight; }
    // Positive and finite (eInvalidInput otherwise).
    Acad::ErrorStatus setTextHeight(double height);
    double measurement() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    void subList() const override;

private:
    // Dimension-line ends and the unit vectors along the line and towards the text side.
    void geometry(AcGePoint3d& start, AcGePoint3d& end, AcGeVector3d& along, AcGeVector3d& up,
                  AcGeVector3d& normal) const;

    AcGePoint3d m_xLine1;
    AcGePoint3d m_xLine2;
    AcGePoint3d m_dimLine;
    std::wstring m_text;
    double m_textHeight = 2.5;
};
