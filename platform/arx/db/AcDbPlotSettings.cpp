/*
 * Keeps a sheet's paper size inside one accepted range: the setter, the copy and the validator all
 * rest on the same validSize test, so a size taken from another object is checked again on its way
 * in.
 */
#include "AcDbPlotSettings.h"

#include "AcRxClass.h"
#include "AcRxMembers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPlotSettings, AcDbObject, 25, 0, 0, PLOTSETTINGS, AcDb)

namespace {
bool validSize(double width, double height)
{
    // NaN fails these comparisons and infinity is beyond the upper bound, so neither needs a test
    // of its own.
    return width > 0.0 && height > 0.0 && width <= AcDbPlotSettings::kLargestPaper &&
           height <= AcDbPlotSettings::kLargestPaper;
}
}  // namespace

void AcDbPlotSettings::getPlotPaperSize(double& width, double& height) const
{
    assertReadEnabled();
    width = m_paperWidth;
    height = m_paperHeight;
}

Acad::ErrorStatus AcDbPlotSettings::setPlotPaperSize(double width, double height)
{
    // Tested before anything is written, so a refused size leaves both fields as they were.
    if (!validSize(width, height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_paperWidth = width;
    m_paperHeight = height;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettings::copyFrom(const AcRxObject* other)
{
    const auto* source = AcDbPlotSettings::cast(other);
    if (!source) return Acad::eWrongObjectType;
    double width = 0.0, height = 0.0;
    source->getPlotPaperSize(width, height);
    return setPlotPaperSize(width, height);
}

Acad::ErrorStatus AcDbPlotSettingsValidator::refreshLists(AcDbPlotSettings* settings)
{
    if (!settings) return Acad::eInvalidInput;
    double width = 0.0, height = 0.0;
    settings->getPlotPaperSize(width, height);
    return validSize(width, height) ? Acad::eOk : Acad::eInvalidInput;
}

AcDbPlotSettingsValidator* acdbPlotSettingsValidator()
{
    static AcDbPlotSettingsValidator validator;
    return &validator;
}
