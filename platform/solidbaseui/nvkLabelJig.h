// nvkLabelJig: places one label interactively. The label hangs at the reference point R of the
// object and is turned to the directions D and U; the planner gives its position.
//
// Choices of this stand-in: the position is asked with "\nPosition der Beschriftung: " (a
// point in the current UCS, as the dragged label would be dropped; Enter drops it where the
// drag began, at the pick point); any other answer places nothing. A placed label is named
// on the command line with its position (world coordinates). The options'
// first value 1 draws the reference line from R to the label whatever the mode says; the
// other two options are kept. The scale becomes the label's extra scale.
#pragma once

#include <map>
#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkFrameworkManager.h"

class nvkLabelJig {
public:
    nvkLabelJig(const std::wstring& labelClass, int mode, const std::map<std::wstring, std::wstring>& variables,
                AcDbObjectId block, AcDbObjectId object, const nvkEntPropsContainer& properties,
                const AcGePoint3d& pickPoint, const AcGePoint3d& referencePoint, const AcGeVector3d& direction,
                const AcGeVector3d& upDirection, double scale, int last);
    void setOptions(int first, int second, const std::wstring& text);
    // Asks for the position and makes the label; false when nothing was placed.
    bool doIt();
    AcDbObjectId labelId() const { return m_label; }
    // Whether a position prompt was cancelled (Escape) since the last clear. A caller whose
    // placement callback answers true whatever happened (the numbering run) asks this to end
    // there.
    static bool placementCancelled();
    static void clearPlacementCancelled();

private:
    std::wstring m_class;
    int m_mode;
    std::map<std::wstring, std::wstring> m_variables;
    AcDbObjectId m_block;
    AcDbObjectId m_object;
    nvkEntPropsContainer m_properties;
    AcGePoint3d m_pick;
    AcGePoint3d m_reference;
    AcGeVector3d m_direction;
    AcGeVector3d m_up;
    double m_scale;
    int m_lineOption = 0;
    int m_secondOption = 0;
    std::wstring m_textOption;
    AcDbObjectId m_label;
};
