/*
 * Keeps one data object per drawing in a process-wide map, made when first asked for. The key is
 * the database's address, so forget has to be called when a drawing goes; otherwise a new database
 * at the same address would get the old data.
 */
#include "SolidbaseDbData.h"

#include <algorithm>
#include <map>
#include <memory>

#include "AcDbDatabase.h"

namespace {

std::map<const AcDbDatabase*, std::unique_ptr<SolidbaseDbData>>& instances()
{
    static std::map<const AcDbDatabase*, std::unique_ptr<SolidbaseDbData>> byDatabase;
    return byDatabase;
}

}  // namespace

SolidbaseDbData* SolidbaseDbData::instance(AcDbDatabase* database)
{
    if (!database) database = acdbHostApplicationServices()->workingDatabase();
    if (!database) return nullptr;
    auto& slot = instances()[database];
    if (!slot) slot.reset(new SolidbaseDbData());
    // The map holds pointers, so this address stays valid while other drawings are added, until
    // forget is called for this one.
    return slot.get();
}

void SolidbaseDbData::forget(AcDbDatabase* database)
{
    instances().erase(database);
}

void SolidbaseDbData::setZeinh(double factor)
{
    // A zero or negative factor would collapse every part: keep the last good one.
    if (factor > 0.0) m_zeinh = factor;
}

AcGeMatrix3d SolidbaseDbData::fromBaseToRealScaleMat() const
{
    AcGeMatrix3d m;
    m.setToScaling(m_zeinh);
    return m;
}

AcGeMatrix3d SolidbaseDbData::fromRealToBaseScaleMat() const
{
    AcGeMatrix3d m;
    // The factor starts at 1 and setZeinh accepts only positive values, so this never divides by
    // zero. A factor of 0.001 gives a scale of 1000.
    m.setToScaling(1.0 / m_zeinh);
    return m;
}

void SolidbaseDbData::appendModifiedObjectId(AcDbObjectId id)
{
    // Null and repeated ids are dropped, so the list keeps the order of first change.
    if (id.isNull() || std::find(m_modified.begin(), m_modified.end(), id) != m_modified.end()) return;
    m_modified.push_back(id);
}

void SolidbaseDbData::setAnschlussSnappingData(bool snapped, NvkAnschluss* port, AcDbObjectId partId, int portIndex)
{
    m_snapped = snapped;
    // Without a snap the other values are reset, so no port of an earlier input remains readable.
    m_snapPort = snapped ? port : nullptr;
    m_snapPartId = snapped ? partId : AcDbObjectId();
    m_snapIndex = snapped ? portIndex : -1;
}

bool SolidbaseDbData::getAnschlussSnappingData(NvkAnschluss*& port, AcDbObjectId& partId, int& portIndex) const
{
    port = m_snapPort;
    partId = m_snapPartId;
    portIndex = m_snapIndex;
    return m_snapped;
}
