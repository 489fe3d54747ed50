/*
 * Runs a fitting's recompute steps in a fixed order, also after an audit that answers
 * eFixedAllErrors.
 */
#include "nvkFittingAudit.h"

#include "AcDbEntity.h"
#include "nvkDbPipeBaseObject.h"

void nvkFittingRecompute(const std::function<void()>& takeRowData, const std::function<void()>& recomputeGeometry)
{
    if (takeRowData) takeRowData();
    if (recomputeGeometry) recomputeGeometry();
}

Acad::ErrorStatus nvkFittingAudit(nvkDbPipeBaseObject& part, AcDbAuditInfo* auditInfo,
                                  const std::function<void()>& recompute)
{
    // The qualified call skips virtual dispatch; a part whose audit override forwards here would
    // otherwise recurse endlessly.
    const Acad::ErrorStatus status = part.nvkDbPipeBaseObject::audit(auditInfo);
    if (status == Acad::eFixedAllErrors && recompute) recompute();
    return status;
}

AcDbEntity* nvkFittingSubentPtr(const AcDbEntity& part)
{
    part.assertReadEnabled();
    return nullptr;
}
