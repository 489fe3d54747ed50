// A single line of text: insertion point, height, the text, rotation in the plane of the
// normal, width factor, oblique angle and text style.
//
// Choices where callers leave behaviour open:
// - textString() gives a new[] copy the caller frees (delete[]), as the host's does;
//   textStringConst() reads without copying.
// - A new text is 2.5 units high (the metric default text height).
// - Extents are estimated from a character cell of 0.6 x height x width factor per character.
#pragma once

#include <string>

#include "AcDbEntity.h"
#include "AcGeVector3d.h"

class AcDbText : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbText);

    AcDbText();
    AcDbText(const AcGePoint3d& position, const wchar_t* text, AcDbObjectId style = AcDbObjectId::kNull,
             double height = 0.0, double rotation = 0.0);

    AcGePoint3d position() const { assertReadEnabled(); return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    double height() const { assertReadEnabled(); return m_height; }
    // Heights must be positive and finite (eInvalidInput otherwise).
    Acad::ErrorStatus setHeight(double height);
    wchar_t* textString() const;
    const wchar_t* textStringConst() const { assertReadEnabled(); return m_text.c_str(); }
    Acad::ErrorStatus setTextString(const wchar_t* text);
    double rotation() const { assertReadEnabled(); return m_rotation; }
    Acad::ErrorStatus setRotation(double rotation);
    AcGeVector3d normal() const { assertReadEnabled(); return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double widthFactor() const { assertReadEnabled(); return m_widthFactor; }
    Acad::ErrorStatus setWidthFactor(double factor);
    double oblique() const { assertReadEnabled(); return m_oblique; }
    Acad::ErrorStatus setOblique(double angle);
    AcDbObjectId textStyle() const { assertReadEnabled(); return m_style; }
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    // The reading direction in world coordinates.
    AcGeVector3d direction() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    // Refuses (eNotApplicable) transforms that would slant or stretch the text in its plane.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewTransform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void subList() const override;
    // Planar (1) in the plane through the entity with its normal.
    bool subIsPlanar() const override { return true; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;
    // The text fields of DXF output (after the AcDbText marker), shared by attributes.
    void dxfOutTextFields(AcDbDxfFiler* filer) const;
    // Draws the given string with this text's placement.
    void drawText(AcGiWorldDraw* worldDraw, const std::wstring& text) const;

private:
    AcGePoint3d m_position;
    double m_height = 2.5;
    std::wstring m_text;
    double m_rotation = 0.0;
    AcGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_widthFactor = 1.0;
    double m_oblique = 0.0;
    AcDbObjectId m_style;
};
