// The audit of a cable-tray part and the relink of a lost catalogue row.
#include "nvkDbCableTray.h"

#include <cmath>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbDatabase.h"
#include "SaneCoordinates.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkDrawingUtil.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTrayModule.h"
#include "sformat.h"

namespace {

// Guards the relink against re-entry (a nested relink fails). Cleared on every way out.
bool g_relinking = false;

struct RelinkGuard {
    RelinkGuard() { g_relinking = true; }
    ~RelinkGuard() { g_relinking = false; }
};

bool isNotANumber(const AcGePoint3d& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

}  // namespace

// Checks the part in two stages: first its geometry against the ports, then its link to the
// catalogue row. Without fixErrors it only counts and reports. With it, wrong parameters are
// corrected, a part with broken geometry is erased, and a missing row is looked up again. The base
// class result is not used; the return value follows from the counts made here.
Acad::ErrorStatus nvkDbCableTray::audit(AcDbAuditInfo* auditInfo)
{
    Acad::ErrorStatus es = nvkDbMediumObject::audit(auditInfo);
    (void)es;
    if (!auditInfo) return Acad::eOk;
    const bool fix = auditInfo->fixErrors();
    int found = 0, fixed = 0;
    bool eraseMe = false;
    // Returns true only if repairs are allowed, so the caller changes a value only behind this
    // answer. eraseRepair marks damage that has no other cure; the erasing waits until all checks
    // have been counted.
    const auto error = [&](bool eraseRepair) {
        ++found;
        if (!fix) return false;
        ++fixed;
        if (eraseRepair) eraseMe = true;
        return true;
    };
    if (m_richtVec.isZeroLength()) error(true);
    // The port is the authority and the parameter is adapted to it: with 300 stored and a port
    // width of 400, a repair writes 400. The comparison is exact, and a stored zero counts as an
    // error in any case.
    const auto check = [&](int index, double value) {
        if (m_parameterDouble[index] == 0.0 || m_parameterDouble[index] != value) {
            if (error(false)) m_parameterDouble[index] = value;
        }
    };
    // The parameters used depend on the family: 1 and 2 are height and width of the first port, 3
    // and 4 those of the second. The third port's width is in 8, and the fourth's in 6.
    switch (m_bauteilGruppe) {
    case kEgKanal:
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        break;
    case kEgAbzweig:
    case kEgDoppelabzweig:
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        check(4, getAnschlussBreite(1));
        check(8, getAnschlussBreite(2));
        if (m_bauteilGruppe == kEgDoppelabzweig) check(6, getAnschlussBreite(3));
        break;
    case kEgEtage:
        if (m_parameterDouble[6] != 0.0 && m_parameterDouble[5] == 0.0) {
            if (error(false) && m_anschluesse[0] && m_anschluesse[1]) {
                // The older form of a vertical offset: turn both ends a quarter so that the
                // offset lies across their width.
                const AcGeVector3d x0 = m_anschluesse[0]->getXVec();
                // Both axes are kept as copies because setCoords on the first port overwrites them
                // and the second port needs the old ones as well.
                const AcGeVector3d y0 = m_anschluesse[0]->getYVec();
                m_anschluesse[0]->setCoords(-y0, x0);
                // The X axes of the two ends point in opposite directions while Y is shared, so
                // their cross products are opposite too and the ends keep facing away from each
                // other.
                m_anschluesse[1]->setCoords(y0, x0);
                for (int i = 0; i < 2; ++i) {
                    // Width and height change places along with the axes: an end 400 wide and 100
                    // high becomes 100 wide and 400 high, and its outline stays where it was.
                    const double width = m_anschluesse[i]->getBreite();
                    m_anschluesse[i]->setBreite(m_anschluesse[i]->getHoehe());
                    m_anschluesse[i]->setHoehe(width);
                }
                // Moving the offset from parameter 6 to 5 also ends the old form: the condition
                // above no longer holds, so the next audit does not turn the ends again.
                m_parameterDouble[5] = m_parameterDouble[6];
                m_parameterDouble[6] = 0.0;
            }
        }
        // These checks must follow the quarter turn, since they copy the exchanged sizes from the
        // ports into the parameters.
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        check(4, getAnschlussBreite(1));
        break;
    case kEgRichtungsaenderung:
        // A change of direction needs a parameter 15 of at least 1 in either sign, so -90 passes
        // and 0.5 does not. The next check demands that the two ends do not practically coincide.
        if (std::fabs(m_parameterDouble[15]) < 1.0) error(true);
        if (portPosition(0).distanceTo(portPosition(1)) < unitFactor()) error(true);
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        check(4, getAnschlussBreite(1));
        break;
    case kEgStutzen:
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        check(4, getAnschlussBreite(1));
        break;
    case kEgUebergang:
        check(1, getAnschlussHoehe(0));
        check(2, getAnschlussBreite(0));
        check(3, getAnschlussHoehe(1));
        check(4, getAnschlussBreite(1));
        break;
    default: break;
    }
    // Damage to a port cannot be derived from other data, so each finding here leads to erasing.
    // One port can raise the count several times, for instance an axis of zero length also fails
    // the length test.
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        const nvkDbCableTrayAnschluss* port = m_anschluesse[i];
        if (!port) continue;
        if (isNotANumber(port->getPosition())) error(true);
        const AcGeVector3d& x = port->getXVec();
        const AcGeVector3d& y = port->getYVec();
        if (x.isZeroLength() || y.isZeroLength()) error(true);
        if (!x.isPerpendicularTo(y) || std::fabs(x.length() - 1.0) > 0.0001 || std::fabs(y.length() - 1.0) > 0.0001) {
            error(true);
        }
        // A size of no number, not above 0 or beyond any drawing is as broken as none: the
        // checks above would copy it into the parameters at every audit (and one beyond any
        // drawing into a part that no longer reads back).
        const auto sound = [](double size) { return size > 0.0 && isSaneCoordinate(size); };
        if (!sound(port->getBreite()) || !sound(port->getHoehe())) error(true);
    }
    // Reached only when repairs are allowed. The counts are reported before the erase, and the
    // catalogue stage is skipped because the part no longer needs a row.
    if (eraseMe) {
        auditInfo->errorsFound(found);
        auditInfo->errorsFixed(fixed);
        erase(true);
        return fixed == found ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed;
    }
    const std::wstring where = sformat(L"%ls at position %.f,%.f,%.f", bauteilTypString(m_bauteilTyp).c_str(),
                                             m_basePoint.x, m_basePoint.y, m_basePoint.z);
    const bool bothNames = !m_partsSetName.empty() && !m_dictStrId.empty();
    // With the row still linked only the geometry findings matter, and a part without findings
    // reports nothing.
    if (!getPartRecId().isNull()) {
        if (found > 0) auditInfo->errorsFound(found);
        if (fixed > 0) auditInfo->errorsFixed(fixed);
        if (found == 0) return Acad::eOk;
        return fixed == found ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed;
    }
    // The missing row counts as one more error on top of the geometry findings: two of those give
    // a total of three.
    if (!fix) {
        const std::wstring text =
            bothNames ? where + sformat(L": material (%ls/%ls) is missing ", m_partsSetName.c_str(),
                                              m_dictStrId.c_str())
                      : where + L": material is missing ";
        auditInfo->printError(nullptr, text.c_str(), nullptr, nullptr);
        auditInfo->errorsFound(found + 1);
        return Acad::eLeftErrorsUnfixed;
    }
    // From here on repairs are allowed, so each geometry finding has already been counted as fixed
    // and a successful relink means that nothing is left over.
    if (relinkCatalogRow()) {
        auditInfo->printError(nullptr, (where + L": missing material recovered").c_str(), nullptr, nullptr);
        auditInfo->errorsFound(found + 1);
        auditInfo->errorsFixed(fixed + 1);
        return Acad::eFixedAllErrors;
    }
    const std::wstring text =
        bothNames ? where + sformat(L": material (%ls/%ls) is missing -> NOT loadable", m_partsSetName.c_str(),
                                          m_dictStrId.c_str())
                  : where + L": material is missing  -> NOT recoverable";
    // The row stays missing and is counted as found but not as fixed. Geometry repairs made
    // earlier remain in place and are still reported.
    auditInfo->printError(nullptr, text.c_str(), nullptr, nullptr);
    auditInfo->errorsFound(found + 1);
    if (fixed > 0) auditInfo->errorsFixed(fixed);
    return Acad::eLeftErrorsUnfixed;
}

// Searches the catalogue row again from the stored names and the port sizes. A part that still has
// its row succeeds at once; one without a table name cannot be searched for and fails, as does a
// nested call.
bool nvkDbCableTray::relinkCatalogRow()
{
    if (!getPartRecId().isNull()) return true;
    if (m_dictStrId.empty() || g_relinking) return false;
    RelinkGuard guard;
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    // A part that is not yet in a drawing has no database, so the current working drawing is used.
    AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId setId;
    AcDbObjectId tableId;
    // Gives a null id both when the set cannot be opened and when it has no table of this name, so
    // the callers need only one test. The set is closed before the result is returned.
    const auto tableIn = [this](const AcDbObjectId& candidate) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, candidate, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
        const AcDbObjectId table = set->getDataDictId(m_dictStrId);
        set->close();
        return table;
    };
    std::vector<partsSetInfo> infos;
    if (!m_partsSetName.empty()) {
        setId = manager->findPartsSet(m_partsSetName, db);
        // A set that is not in the drawing is looked for among the known files. Only an entry
        // without an id is loaded, and the search by name is then repeated to get the id of the
        // loaded set.
        if (setId.isNull()) {
            manager->getPartsSetsInfo(infos, L"ELEKTROKANAL", {}, L"*", db);
            for (const partsSetInfo& info : infos) {
                if (info.displayName == m_partsSetName && info.id.isNull()) {
                    manager->loadPartsSetFromFile(info.filePath, db);
                    break;
                }
            }
            setId = manager->findPartsSet(m_partsSetName, db);
        }
        if (!setId.isNull()) tableId = tableIn(setId);
    } else {
        // Without a set name each known set is tried in turn, loading it if needed, and the first
        // one containing the wanted table wins. The order of the list therefore decides if several
        // sets have a table of that name.
        manager->getPartsSetsInfo(infos, L"ELEKTROKANAL", {}, L"*", db);
        for (const partsSetInfo& info : infos) {
            AcDbObjectId candidate = info.id;
            if (candidate.isNull()) candidate = manager->loadPartsSetFromFile(info.filePath, db);
            const AcDbObjectId table = tableIn(candidate);
            if (!table.isNull()) {
                setId = candidate;
                tableId = table;
                break;
            }
        }
    }
    if (setId.isNull() || tableId.isNull()) return false;
    nvkDbCabletrayDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return false;
    const AcDbObjectId row = table->getAt(getAnschlussHoehe(0), getAnschlussBreite(1));
    table->close();
    if (row.isNull()) return false;
    // The part is changed only after every lookup has succeeded, so a failed attempt leaves its
    // ids as they were.
    setPartRecId(row);
    setPartDictId(ownerIdFrom(row));
    // The ids follow the ownership chain: the row belongs to its table and the table to its set,
    // hence two steps up from the row.
    setPartsSetId(ownerIdFrom(ownerIdFrom(row)));
    return true;
}
