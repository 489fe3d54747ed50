// The plot settings of a sheet, the part of a layout that says how it is printed: here the
// paper size in millimetres (A3 landscape, 420 x 297, unless set). copyFrom takes the settings
// of another plot-settings object (a layout of another drawing, as a rule) and nothing else.
#pragma once

#include "AcDbObject.h"

class AcDbPlotSettings : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbPlotSettings);

    // Sizes not above zero or beyond 100 m are refused with eInvalidInput.
    void getPlotPaperSize(double& width, double& height) const;
    Acad::ErrorStatus setPlotPaperSize(double width, double height);
    // eWrongObjectType when the other object holds no plot settings.
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

    static constexpr double kLargestPaper = 100000.0;  // 100 m of sheet

protected:
    double m_paperWidth = 420.0;
    double m_paperHeight = 297.0;
};

// The host's plot-settings validator: refreshLists brings the device and sheet lists of a plot
// setting up to date. Without devices here it checks the sheet size and answers eInvalidInput
// for one outside the range the settings accept.
class AcDbPlotSettingsValidator {
public:
    Acad::ErrorStatus refreshLists(AcDbPlotSettings* settings);
};

AcDbPlotSettingsValidator* acdbPlotSettingsValidator();
