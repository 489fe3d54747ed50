/*
 * Collects everything a label needs in the constructor and setOptions, then doIt asks for a point,
 * has nvkLabelManager create the label and finally applies the extra scale. The new id is kept for
 * labelId. Cancelling is recorded in a flag shared by all jigs, because each label may have its
 * own jig while the run around them has to stop as a whole.
 */
#include "nvkLabelJig.h"

#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "HostLog.h"
#include "nvkDbLabel.h"
#include "nvkLabelManager.h"

nvkLabelJig::nvkLabelJig(const std::wstring& labelClass, int mode,
                         const std::map<std::wstring, std::wstring>& variables, AcDbObjectId block,
                         AcDbObjectId object, const nvkEntPropsContainer& properties, const AcGePoint3d& pickPoint,
                         const AcGePoint3d& referencePoint, const AcGeVector3d& direction,
                         const AcGeVector3d& upDirection, double scale, int)
    : m_class(labelClass), m_mode(mode), m_variables(variables), m_block(block), m_object(object),
      m_properties(properties), m_pick(pickPoint), m_reference(referencePoint), m_direction(direction),
      m_up(upDirection), m_scale(scale)
{
}

void nvkLabelJig::setOptions(int first, int second, const std::wstring& text)
{
    m_lineOption = first;
    m_secondOption = second;
    m_textOption = text;
}

namespace {
bool g_placementCancelled = false;
}  // namespace

bool nvkLabelJig::placementCancelled() { return g_placementCancelled; }

// doIt sets the flag but does not reset it, so a run has to clear it before its first label or it
// sees an earlier cancel.
void nvkLabelJig::clearPlacementCancelled() { g_placementCancelled = false; }

bool nvkLabelJig::doIt()
{
    ads_point base = {m_reference.x, m_reference.y, m_reference.z};
    ads_point answer = {0.0, 0.0, 0.0};
    const int result = acedGetPoint(base, L"\nPosition der Beschriftung: ", answer);
    // Stays in force for RTNONE (Enter); the pick point is used as it is, without the UCS
    // transform.
    AcGePoint3d position = m_pick;
    if (result == RTNORM) {
        // A typed point is given in the current UCS; the label lies in the world.
        AcGeMatrix3d ucs;
        acedGetCurrentUCS(ucs);
        position = ucs * AcGePoint3d(answer[0], answer[1], answer[2]);
    } else if (result != RTNONE) {
        // Escape ends the whole numbering run; what was placed before stays.
        if (result == RTCAN) g_placementCancelled = true;
        return false;
    }
    // The flag is added to a local copy, so m_mode keeps the value it was constructed with.
    const int mode = m_lineOption == 1 ? (m_mode | nvkDbLabel::kReferenceLine) : m_mode;
    m_label = nvkLabelManager::createLabel(m_class, 11, m_block, m_object, m_reference, position, m_direction, m_up,
                                           m_variables, AcDbObjectId(), m_properties, mode);
    if (m_label.isNull()) return false;
    acutPrintf(L"\nBeschriftung bei %.1f,%.1f,%.1f", position.x, position.y, position.z);
    // A scale of 1.0, zero or below leaves the label as created. If the label cannot be reopened
    // it stays without the extra scale, and the result is still true.
    if (m_scale > 0.0 && m_scale != 1.0) {
        nvkDbLabel* label = nullptr;
        if (acdbOpenObject(label, m_label, AcDb::kForWrite) == Acad::eOk && label) {
            label->setExtraScale(m_scale);
            label->close();
        }
    }
    return true;
}
