// NvkPosNr: an item-number label in the drawing: the number's text in a circle or rectangle
// frame at its position, with a leader from the frame to the aim point on the numbered part.
//
// Stored fields (after AcDbEntity's): Int32 version 1; String text; hard pointer text style;
// Doubles height; Points position, alignment point, aim point; Vectors normal, direction; Int32
// frame kind; Int32 frame colour, leader colour; Strings frame and leader line types; Doubles
// frame factor, width, height.
//
// Choices of this stand-in:
// - The frame is centred on the position: a circle (kind 0) of diameter factor x text width
//   (at least the height x factor) when the factor is above zero, else the given width; a
//   rectangle (kind 1) of factor x text width by factor x height, else width x height. Other
//   kinds draw no frame.
// - The leader runs from the frame's edge towards the aim point; none when the aim point lies
//   inside the frame. Colours are index colours; the line types are kept, not drawn dashed.
#pragma once

#include <string>

#include "AcDbEntity.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class NvkPosNr : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(NvkPosNr);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    NvkPosNr() = default;

    std::wstring text() const { assertReadEnabled(); return m_text; }
    void setText(const std::wstring& text);
    AcDbObjectId textStyle() const { assertReadEnabled(); return m_style; }
    void setTextStyle(AcDbObjectId style);
    double height() const { assertReadEnabled(); return m_height; }
    // Positive and finite (eInvalidInput otherwise).
    Acad::ErrorStatus setHeight(double height);
    AcGePoint3d position() const { assertReadEnabled(); return m_position; }
    void setPosition(const AcGePoint3d& position);
    AcGePoint3d alignmentPoint() const { assertReadEnabled(); return m_alignment; }
    void setAlignmentPoint(const AcGePoint3d& point);
    AcGePoint3d aimPoint() const { assertReadEnabled(); return m_aim; }
    void setAimPoint(const AcGePoint3d& point);

    int frameKind() const { assertReadEnabled(); return m_frameKind; }
    void setFrameKind(int kind);
    int frameColor() const { assertReadEnabled(); return m_frameColor; }
    void setFrameColor(int colorIndex);
    int leaderColor() const { assertReadEnabled(); return m_leaderColor; }
    void setLeaderColor(int colorIndex);
    std::wstring frameLinetype() const { assertReadEnabled(); return m_frameLinetype; }
    void setFrameLinetype(const std::wstring& name);
    std::wstring leaderLinetype() const { assertReadEnabled(); return m_leaderLinetype; }
    void setLeaderLinetype(const std::wstring& name);
    double frameFactor() const { assertReadEnabled(); return m_frameFactor; }
    double frameWidth() const { assertReadEnabled(); return m_frameWidth; }
    double frameHeight() const { assertReadEnabled(); return m_frameHeight; }
    // Factor 0 or more; width and height 0 or more and finite (eInvalidInput otherwise).
    Acad::ErrorStatus setFrameSize(double factor, double width, double height);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    void subList() const override;

private:
    // Half width and half height of the frame.
    void frameHalfSize(double& halfWidth, double& halfHeight) const;

    std::wstring m_text;
    AcDbObjectId m_style;
    double m_height = 3.5;
    AcGePoint3d m_position;
    AcGePoint3d m_alignment;
    AcGePoint3d m_aim;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_direction = AcGeVector3d::kXAxis;
    int m_frameKind = 0;
    int m_frameColor = 253;
    int m_leaderColor = 7;
    std::wstring m_frameLinetype = L"Continuous";
    std::wstring m_leaderLinetype = L"Continuous";
    double m_frameFactor = 1.3;
    double m_frameWidth = 8.0;
    double m_frameHeight = 5.0;
};
