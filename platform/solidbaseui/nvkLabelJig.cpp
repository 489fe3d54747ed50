#include "nvkLabelJig.h"

#include "AcEdInput.h"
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

void nvkLabelJig::clearPlacementCancelled() { g_placementCancelled = false; }

bool nvkLabelJig::doIt()
{
    ads_point base = {m_reference.x, m_reference.y, m_reference.z};
    ads_point answer = {0.0, 0.0, 0.0};
    const int status = acedGetPoint(base, L"\nPosition der Beschriftung: ", answer);
    if (status == RTCAN) g_placementCancelled = true;
    if (status != RTNORM) return false;
    const int mode = m_lineOption == 1 ? (m_mode | nvkDbLabel::kReferenceLine) : m_mode;
    m_label = nvkLabelManager::createLabel(m_class, 11, m_block, m_object, m_reference,
                                           AcGePoint3d(answer[0], answer[1], answer[2]), m_direction, m_up,
                                           m_variables, AcDbObjectId(), m_properties, mode);
    if (m_label.isNull()) return false;
    if (m_scale > 0.0 && m_scale != 1.0) {
        nvkDbLabel* label = nullptr;
        if (acdbOpenObject(label, m_label, AcDb::kForWrite) == Acad::eOk && label) {
            label->setExtraScale(m_scale);
            label->close();
        }
    }
    return true;
}
