// Catalogue rows of a cable-tray part: taking a row, the section length, changing the row in
// place, finding the table and row for dimensions, and taking over a neighbour's size.
#include "nvkDbCableTray.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AcGeMatrix3d.h"
#include "SaneCoordinates.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkDrawingUtil.h"
#include "nvkPartsSet.h"

namespace {

// The row for up to four keys (as many leading keys as are positive); with two keys the
// cable-tray table's own lookup when asked for and the table is a cable-tray table.
AcDbObjectId lookUp(const nvkPartsDataDict* table, double k1, double k2, double k3, double k4, bool ownTwoKey)
{
    if (k1 <= 0.0) return AcDbObjectId();
    if (k2 <= 0.0) return table->getAt(k1);
    if (k3 > 0.0 && k4 > 0.0) return table->getAt(k1, k2, k3, k4);
    if (k3 > 0.0) return table->getAt(k1, k2, k3);
    if (ownTwoKey) {
        if (const nvkDbCabletrayDataDict* trayTable = nvkDbCabletrayDataDict::cast(table)) {
            return trayTable->getAt(k1, k2);
        }
    }
    return table->nvkPartsDataDict::getAt(k1, k2);
}

// Candidate tables of a parts set for a table's kind, sub-kind and level count.
void candidateTables(const nvkPartsSet* set, const std::wstring& kind, const std::wstring& subKind, int levels,
                     double k0, bool withListB, AcDbObjectIdArray& listA, AcDbObjectIdArray& listB)
{
    set->getDataDicts(kind, k0, listA, subKind, levels);
    if (listA.length() == 0) set->getDataDicts(kind, k0, listA, subKind);
    if (listA.length() == 0) set->getDataDicts(kind, k0, listA);
    if (withListB) set->getDataDicts(kind, k0, listB);
}

AcDbObjectId firstTableWithRow(const AcDbObjectIdArray& tables, double k1, double k2, double k3, double k4,
                               bool ownTwoKey, AcDbObjectId* rowFound)
{
    for (int i = 0; i < tables.length(); ++i) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[i], AcDb::kForRead) != Acad::eOk) continue;
        const AcDbObjectId row = lookUp(table, k1, k2, k3, k4, ownTwoKey);
        table->close();
        if (!row.isNull()) {
            if (rowFound) *rowFound = row;
            return tables[i];
        }
    }
    return AcDbObjectId();
}

}  // namespace

void nvkDbCableTray::setMaterialId(const AcDbObjectId& rowId)
{
    setPartRecId(rowId);
    const AcDbObjectId tableId = ownerIdFrom(rowId);
    setPartDictId(tableId);
    setPartsSetId(ownerIdFrom(tableId));
    nvkDbCabletrayDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return;
    m_bauteilStyle = row->kanalStyle;
    // A damaged row's rung values (no number, beyond any drawing) are not taken: written into
    // the part they would have it refused as damaged when the drawing is opened again.
    if (isSaneCoordinate(row->ladderSpace)) m_parameterDouble[21] = row->ladderSpace;
    if (isSaneCoordinate(row->ladderWidth)) m_parameterDouble[22] = row->ladderWidth;
    if (row->hatTrennsteg == 0) {
        m_parameterDouble[20] = 0.0;
    } else if (m_parameterDouble[20] <= 0.0) {
        m_parameterDouble[20] = getAnschlussHoehe(0);
    }
    row->close();
}

double nvkDbCableTray::getSchusslaenge() const
{
    if (m_parameterDouble[16] >= 0.0) return m_parameterDouble[16];
    nvkDbCabletrayDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, getPartRecId(), AcDb::kForRead) != Acad::eOk) return 0.0;
    const double sectionLength = row->schusslaenge;
    row->close();
    return sectionLength < kUnset / 2 ? sectionLength : 0.0;
}

int nvkDbCableTray::changeCatalogRow(const AcDbObjectId& rowId)
{
    markChanged();
    // Without port 0 there is neither a start nor an across direction to place from.
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    if (!port0) return 0;
    const AcGePoint3d before = bezugPointAtMid();
    const AcDbObjectId oldRow = getPartRecId(), oldTable = getPartDictId(), oldSet = getPartsSetId();
    int placed = 0;
    if (m_bauteilGruppe == kEgRichtungsaenderung) {
        placed = setDataWithAxisPoint(rowId, m_basePoint, m_richtVec, port0->getXVec());
    } else {
        placed = setDataWithStartPoint(rowId, startPoint(), m_richtVec, port0->getXVec());
    }
    // A failed placement leaves the part where it was placed and is answered as a failure; the
    // part keeps the row it was drawn from (the placement may have linked the new one before
    // it gave up), so that lists do not name an article the part was never sized to.
    if (placed == 0) {
        setPartRecId(oldRow);
        setPartDictId(oldTable);
        setPartsSetId(oldSet);
        return 0;
    }
    transformBy(AcGeMatrix3d::translation(before - bezugPointAtMid()));
    setMaterialId(rowId);
    return 1;
}

Acad::ErrorStatus nvkDbCableTray::changePartRecord(AcDbObjectId rowId, bool)
{
    if (!getKanalAnschluss(0)) return Acad::eInvalidInput;
    return changeCatalogRow(rowId) ? Acad::eOk : Acad::eInvalidInput;
}

AcDbObjectId nvkDbCableTray::findDataDictForDimensions(const AcDbObjectId& partsSetId, double k0, double k1,
                                                       double k2, double k3, double k4) const
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, partsSetId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    std::wstring kind, subKind;
    int levels = 1;
    nvkPartsDataDict* own = nullptr;
    if (acdbOpenObject(own, getPartDictId(), AcDb::kForRead) == Acad::eOk) {
        kind = own->getGroupName();
        subKind = own->subTypeString();
        levels = own->getLeveldataCount();
        own->close();
    }
    AcDbObjectIdArray listA, listB;
    const bool changeOfDirection = m_bauteilGruppe == kEgRichtungsaenderung;
    candidateTables(set, kind, subKind, levels, k0, changeOfDirection, listA, listB);
    set->close();
    if (listA.length() == 0) return AcDbObjectId();
    AcDbObjectId found = firstTableWithRow(listA, k1, k2, k3, k4, true, nullptr);
    if (found.isNull() && changeOfDirection) found = firstTableWithRow(listB, k1, k2, k3, k4, false, nullptr);
    return found;
}

AcDbObjectId nvkDbCableTray::findRecordForDimensions(const AcDbObjectId& tableId, double k0, double k1, double k2,
                                                     double k3, double k4) const
{
    std::wstring kind, subKind;
    int levels = 1;
    AcDbObjectId row;
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
        levels = table->getLeveldataCount();
        kind = table->getGroupName();
        subKind = table->subTypeString();
        if (k1 > 0.0) row = lookUp(table, k1, k2, k3, k4, true);
        table->close();
    }
    if (!row.isNull()) return row;
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, ownerIdFrom(tableId), AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectIdArray listA, listB;
    candidateTables(set, kind, subKind, levels, k0, false, listA, listB);
    set->close();
    if (k1 <= 0.0) return AcDbObjectId();
    firstTableWithRow(listA, k1, k2, k3, k4, false, &row);
    return row;
}

int nvkDbCableTray::takeOverDimensions(const AcDbObjectId& rowId, const NvkAnschluss* neighbourPort, double width,
                                       double height)
{
    markChanged();
    const AcGePoint3d before = bezugPointAtMid();
    setMaterialId(rowId);
    int a = 0;
    if (neighbourPort) {
        double distance[4];
        for (int i = 0; i < 4; ++i) {
            const nvkDbCableTrayAnschluss* port = getKanalAnschluss(i);
            distance[i] = port ? port->getPosition().distanceTo(neighbourPort->getPosition())
                               : std::numeric_limits<double>::infinity();
        }
        a = 0;
        for (int candidate = 0; candidate < 4; ++candidate) {
            bool nearest = true;
            for (int other = 0; other < 4 && nearest; ++other) {
                if (other != candidate && !(distance[candidate] < distance[other])) nearest = false;
            }
            if (nearest) {
                a = candidate;
                break;
            }
        }
    }
    double* p = m_parameterDouble;
    bool sizedCutOut = false;
    // A part with cut-outs is sized only through the cut-out its neighbour sits in; its own
    // ports and parameters stay, also when no neighbour port is named.
    if (m_ausschnittAnzahl > 0) {
        for (int i = 0; i < m_ausschnittAnzahl && neighbourPort; ++i) {
            nvkDbCableTrayAusschnitt* cutOut = m_ausschnitte[i];
            if (cutOut && cutOut->getPosition().isEqualTo(neighbourPort->getPosition())) {
                cutOut->setBreite(neighbourPort->data().getBreite());
                cutOut->setHoehe(neighbourPort->data().getHoehe());
            }
        }
        sizedCutOut = true;
    }
    const nvkDbCableTrayAnschluss* port0 = getKanalAnschluss(0);
    const bool rectangular = port0 && port0->istRechteckig();
    if (!sizedCutOut) {
        switch (m_bauteilGruppe) {
        case kEgKanal:
            p[1] = height;
            p[2] = width;
            break;
        case kEgRichtungsaenderung:
        case kEgEtage:
            p[1] = height;
            if (p[2] == p[4]) {
                p[2] = p[4] = width;
            } else if (a != 0) {
                p[4] = width;
            } else {
                p[2] = width;
            }
            break;
        case kEgUebergang:
            if (a == 0) {
                p[1] = height;
                p[2] = width;
            } else if (a == 1) {
                p[3] = height;
                p[4] = width;
            }
            break;
        case kEgAbzweig:
        case kEgDoppelabzweig: {
            if (!rectangular) break;
            p[1] = height;
            const double old6 = p[6], old8 = p[8];
            // The run end at the neighbour takes its width, also when the other end becomes
            // the wider one (a widening tee or cross is a closed body as well). Exchanging the
            // widths and turning the part end for end put its narrow end against the wide
            // neighbour, its branch on the other side of the run and its links on the wrong
            // ends: the placement always lays the branch on the same side of the run.
            if (a == 0) {
                p[2] = width;
            } else if (a == 1) {
                p[4] = width;
            } else if (a == 2) {
                if (m_bauteilGruppe == kEgAbzweig) {
                    p[0] = width + (p[0] - old8);
                } else {
                    p[0] = width + std::max(p[0] - old8, p[0] - p[6]);
                }
                p[8] = width;
            } else if (a == 3 && m_bauteilGruppe == kEgDoppelabzweig) {
                p[0] = width + std::max(p[0] - p[8], p[0] - old6);
                p[6] = width;
            }
            if (m_bauteilGruppe == kEgAbzweig) {
                const int t = getBezugType();
                if (t >= 0 && t <= 2) {
                    p[9] = std::max(p[11], p[12]) + p[17];
                    p[5] = p[4] - p[2];
                } else if (t >= 3 && t <= 5) {
                    p[9] = std::max(p[17] + p[12], (p[2] - p[4]) / 2.0 + p[11] + p[17]);
                    p[5] = (p[4] - p[2]) / 2.0;
                } else if (t >= 6 && t <= 8) {
                    p[5] = 0.0;
                    p[9] = std::max(p[17] + p[12], p[2] - p[4] + p[11] + p[17]);
                }
            } else {
                p[9] = std::max({p[17] + p[12], (p[2] - p[4]) / 2.0 + p[11] + p[17], p[17] + p[13],
                                 (p[2] - p[4]) / 2.0 + p[14] + p[17]});
            }
            break;
        }
        default: break;
        }
    }
    const AcGeVector3d entry = eingangVec();
    const AcGeVector3d across = port0 ? port0->getXVec() : AcGeVector3d::kXAxis;
    if (m_bauteilGruppe == kEgRichtungsaenderung) {
        setDataWithAxisPoint(rowId, m_basePoint, entry, across);
    } else if (m_anschlussAnzahl < 3) {
        setDataWithStartPoint(rowId, startPoint(), entry, across);
    } else {
        setDataWithAxisPoint(rowId, m_basePoint, entry, across);
    }
    transformBy(AcGeMatrix3d::translation(before - bezugPointAtMid()));
    return 1;
}
