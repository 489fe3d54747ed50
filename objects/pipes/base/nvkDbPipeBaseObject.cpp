/*
 * Gives pipe parts a second list of ports, the cut-outs, numbered directly after the inherited
 * ports, and keeps the tie to the catalogue row. File saving stores the parts set name and table
 * id as text beside the ids. Reading keeps these texts, and audit passes through recoverMaterial
 * to find the row again when its id is null. Purging cut-outs shifts the numbers behind them, so
 * connected partners are updated in the same call. The two clone link functions work as a pair,
 * one before and one after the ids are translated.
 */
#include "nvkDbPipeBaseObject.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <iterator>
#include <limits>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcGeLine3d.h"
#include "AcRxClass.h"
#include "CLogger.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "SolidbaseDxf.h"
#include "nvkBauteildaten.h"
#include "nvkBezug.h"
#include "nvkDrawingUtil.h"
#include "nvkDynDimSeam.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeClassRegistry.h"
#include "nvkStrUtil.h"
#include "sformat.h"

NVK_PIPE_DEFINE_ABSTRACT_MEMBERS(nvkDbPipeBaseObject)

namespace {

// A recovery loads parts sets, which opens further objects; it must not start again meanwhile.
bool g_recoveryRunning = false;

// There is one slot for the whole module, so setting a second function replaces the first. Null
// means that no function is set.
nvkPipeGripStatusFunc g_gripStatusFunc = nullptr;

// The fewest bytes one port record takes in a filer of this kind: a count that the rest of a
// record cannot hold is damage.
std::size_t minimumPortRecordBytes(AcDb::FilerType type)
{
    // The size is measured by writing a default port, so it follows the record layout and the
    // filer type without a constant to maintain.
    DwgMemoryFiler probe(type, nullptr);
    NvkAnschluss port;
    port.writeDwgFields(&probe);
    // The result is used as a divisor in dwgInFields and must therefore never be zero.
    return probe.bytes().empty() ? 1 : probe.bytes().size();
}

// Bytes left in the record, when the filer can tell.
bool remainingBytes(AcDbDwgFiler* filer, std::size_t& remaining)
{
    // Other filers give null here, and then dwgInFields can check the count only for being
    // negative.
    auto* memory = dynamic_cast<DwgMemoryFiler*>(filer);
    if (!memory) return false;
    remaining = memory->remainingBytes();
    return true;
}


}  // namespace

// --- Grip hook ---

void setCentralPipeGripStatusChangedFunc(nvkPipeGripStatusFunc function) { g_gripStatusFunc = function; }
void removeCentralPipeGripStatusChangedFunc() { g_gripStatusFunc = nullptr; }
nvkPipeGripStatusFunc getCentralPipeGripStatusChangedFunc() { return g_gripStatusFunc; }

// --- Construction ---

// A part nobody gave a reference edge lies by its axis. The class's first type is a corner of
// whatever frame the part happens to be built in, so parts the generators and the chain search
// make without naming an edge had it at a corner, and on another one in a mirrored drawing.
nvkDbPipeBaseObject::nvkDbPipeBaseObject() { setBezugType(kBezugAchse); }

// The list holds raw pointers that belong to the part, so they have to be deleted explicitly.
nvkDbPipeBaseObject::~nvkDbPipeBaseObject() { deleteAusschnitte(); }

void nvkDbPipeBaseObject::deleteAusschnitte()
{
    for (int i = 0; i < m_ausschnitte.length(); ++i) delete m_ausschnitte[i];
    // The length goes to zero so that no deleted pointer stays reachable. dwgInFields fills the
    // same list again afterwards.
    m_ausschnitte.setLogicalLength(0);
}

// --- Operations the part classes fill in ---

std::wstring nvkDbPipeBaseObject::getPcfText() const { return std::wstring(); }
int nvkDbPipeBaseObject::applyIsostaerke(double&) { return 0; }
int nvkDbPipeBaseObject::getIsoData(int, AcDbObjectId&, double&, std::wstring&) const { return 0; }
int nvkDbPipeBaseObject::getGeoCaches(std::vector<nvkGeoCache*>&) const { return 0; }
// The four values are the keys with which recoverMaterial looks up the catalogue row, in this
// order. A part class must supply as many as its table has levels, otherwise the search runs with
// 0.0.
double nvkDbPipeBaseObject::getDimValue1() const { return 0.0; }
double nvkDbPipeBaseObject::getDimValue2() const { return 0.0; }
double nvkDbPipeBaseObject::getDimValue3() const { return 0.0; }
double nvkDbPipeBaseObject::getDimValue4() const { return 0.0; }
double nvkDbPipeBaseObject::getMuffenTiefeAt(int) const { return 0.0; }
void nvkDbPipeBaseObject::updateAnschlussData() {}

bool nvkDbPipeBaseObject::isFlanschArtig() const
{
    // The flange class is looked up by its registered name, so this base needs no header of it.
    // While that class is not registered the answer is false.
    const AcRxClass* flange = acrxFindClass(L"nvkDbFlansch");
    return flange && isA() && isA()->isDerivedFrom(flange);
}

// --- Ports ---

int nvkDbPipeBaseObject::anschlussAnzahl(bool mitAusschnitten) const
{
    // The call names the base class, because an unqualified one would come back to this override
    // and never end.
    const int own = nvkDbMediumObject::anschlussAnzahl(false);
    return mitAusschnitten ? own + m_ausschnitte.length() : own;
}

// Inherited ports come first and cut-outs follow. With 2 own ports and 3 cut-outs, 0 and 1 are own
// ports, 2 to 4 are cut-outs and 5 gives null. A negative index is passed on to the base class.
NvkAnschluss* nvkDbPipeBaseObject::getAnschluss(int index)
{
    const int own = nvkDbMediumObject::anschlussAnzahl(false);
    if (index < own) return nvkDbMediumObject::getAnschluss(index);
    const int cut = index - own;
    return cut < m_ausschnitte.length() ? m_ausschnitte[cut] : nullptr;
}

const NvkAnschluss* nvkDbPipeBaseObject::getAnschluss(int index) const
{
    // The lookup itself changes nothing, so both versions can share one body.
    return const_cast<nvkDbPipeBaseObject*>(this)->getAnschluss(index);
}

// --- Cut-outs ---

int nvkDbPipeBaseObject::appendAusschnitt(NvkAnschluss* port, int& index)
{
    // On null nothing is changed and index keeps the caller's value.
    if (!port) return 0;
    assertWriteEnabled();
    recordGraphicsModified(true);
    // From here on the part owns the port and deletes it, so the caller must not.
    m_ausschnitte.append(port);
    port->setParent(this);
    // The returned number counts the inherited ports too and fits getAnschluss. It is taken after
    // the append: with 2 own ports the first cut-out gets 3 - 1 = 2.
    index = anschlussAnzahl(true) - 1;
    return 1;
}

const NvkAnschluss* nvkDbPipeBaseObject::getAusschnitt(int i) const
{
    // Here i counts the cut-outs alone from 0, unlike the number that appendAusschnitt hands out.
    return i >= 0 && i < m_ausschnitte.length() ? m_ausschnitte[i] : nullptr;
}

// A cut-out goes when nothing is connected to it or, for parts that keep cut-outs on the axis,
// when its foot on the axis lies beyond either end. The sideways distance from the axis does not
// matter.
bool nvkDbPipeBaseObject::isAusschnittToPurge(const NvkAnschluss& port) const
{
    if (port.isFree()) return true;
    if (!ausschnitteAufAchse()) return false;
    const AcGePoint3d start = startPoint();
    const AcGePoint3d end = endPoint();
    const AcGeVector3d axis = end - start;
    // Without a length there is no line to project on, so only a cut-out at the start point itself
    // stays.
    if (axis.isZeroLength()) return !port.getPosition().isEqualTo(start);
    const AcGePoint3d foot = AcGeLine3d(start, end).closestPointTo(port.getPosition());
    const double tol = AcGeContext::gTol.equalPoint();
    // This is the place of the foot as a fraction of the axis. For an axis from x = 0 to 1000 and
    // a port at (1200, 50, 0) the foot is at 1200 and t = 1200 * 1000 / 1000000 = 1.2, which is
    // outside.
    const double t = (foot - start).dotProduct(axis) / axis.lengthSqrd();
    if (t >= 0.0 && t <= 1.0) return false;
    // Just outside by rounding: still on the segment.
    return !(foot.distanceTo(start) <= tol || foot.distanceTo(end) <= tol);
}

// Only reads, so dwgOutFields can ask it while the part is being saved. It uses the same test as
// the purge, and so both agree on what has to go.
int nvkDbPipeBaseObject::hasAusschnitteToPurge() const
{
    assertReadEnabled();
    for (int i = 0; i < m_ausschnitte.length(); ++i) {
        if (isAusschnittToPurge(*m_ausschnitte[i])) return 1;
    }
    return 0;
}

void nvkDbPipeBaseObject::purgeFreeAusschnitte()
{
    // The purge runs in steps: collect the doomed cut-outs and the partners affected, try to open
    // each partner, write the new numbers to the partners, and only then delete. Cut-outs in front
    // of the first removed one keep their numbers and need no entry.
    assertWriteEnabled();
    recordGraphicsModified(true);
    // The inherited ports are not touched, so this offset is the same before and after the purge.
    const int base = anschlussAnzahl(false);

    struct Renumber {
        AcDbObjectId partner;
        int partnerPort;
        int newIndex;  // -1: the cut-out goes, the partner's port is freed
    };
    std::vector<int> removed;
    std::vector<Renumber> partners;
    int r = 0;
    for (int j = 0; j < m_ausschnitte.length(); ++j) {
        const NvkAnschluss* port = m_ausschnitte[j];
        if (isAusschnittToPurge(*port)) {
            removed.push_back(j);
            ++r;
            // A removed cut-out that is still connected would leave its partner pointing at a
            // port number that now names another cut-out or none.
            if (port->isConnected()) partners.push_back({port->getConBauteilId(), port->getConAnsNr(), -1});
        } else if (r > 0 && port->isConnected()) {
            // The new number is the old one less the r cut-outs removed before it. With 2 own
            // ports and cut-out 0 removed, cut-out 2 moves from number 4 to 2 + 2 - 1 = 3.
            partners.push_back({port->getConBauteilId(), port->getConAnsNr(), base + j - r});
        }
    }
    if (removed.empty()) return;

    const AcDbObjectId self = objectId();
    // A partner erased by the host keeps its link to us. It is renumbered as well, so that it
    // names the right cut-out should it come back, and it must not hold back the purge for good.
    constexpr bool kOpenErased = true;
    // This first round only tests that each partner can be opened for writing. If one is locked,
    // the purge ends before any link has changed, and both sides still match.
    for (const Renumber& entry : partners) {
        if (entry.partner == self) continue;
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, entry.partner, AcDb::kForWrite, kOpenErased) != Acad::eOk || !partner) return;
        partner->close();
    }
    for (const Renumber& entry : partners) {
        if (entry.partner == self) continue;
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, entry.partner, AcDb::kForWrite, kOpenErased) != Acad::eOk || !partner) return;
        if (NvkAnschluss* port = partner->getAnschluss(entry.partnerPort)) {
            if (entry.newIndex >= 0) {
                port->setConnection(self, entry.newIndex);
            } else if (port->getConBauteilId() == self) {
                // The partner's port is freed only if it still points to this part. A link it has
                // since made to another part stays.
                port->clearConnection();
            }
        }
        partner->close();
    }
    // Removal runs from the highest index down. Going upwards, taking out 1 would move the cut-out
    // at 3 to 2, and the next removal would hit the wrong one.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        delete m_ausschnitte[*it];
        m_ausschnitte.removeAt(*it);
    }
    assertWriteEnabled();
    recordGraphicsModified(true);
}

// --- Stored fields ---

void nvkDbPipeBaseObject::setCatalogueRow(const AcDbObjectId& rowId)
{
    // Table and set are taken from the chain of owners above the row, so the three stored ids
    // belong together.
    const AcDbObjectId tableId = ownerIdFrom(rowId);
    setPartRecId(rowId);
    setPartDictId(tableId);
    setPartsSetId(ownerIdFrom(tableId));
}

int nvkDbPipeBaseObject::getSwitchedRecordUsage() const
{
    assertReadEnabled();
    return m_switchedRecordUsage;
}

Acad::ErrorStatus nvkDbPipeBaseObject::setSwitchedRecordUsage(int switched)
{
    // The write check has to come before the assignment, since the host records the old state for
    // undo at that point.
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_switchedRecordUsage = switched;
    return Acad::eOk;
}

std::wstring nvkDbPipeBaseObject::getIsoDescription() const
{
    assertReadEnabled();
    return m_isoDescription;
}

Acad::ErrorStatus nvkDbPipeBaseObject::setIsoDescription(const std::wstring& description)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    m_isoDescription = description;
    return Acad::eOk;
}

// --- Filing ---

Acad::ErrorStatus nvkDbPipeBaseObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The order from here on is version, count, cut-outs, switched record usage, description and,
    // in files, the two names. dwgInFields reads in exactly this order, so both must be changed
    // together.
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_ausschnitte.length());
    for (int i = 0; i < m_ausschnitte.length(); ++i) {
        if ((es = m_ausschnitte[i]->writeDwgFields(filer)) != Acad::eOk) return es;
    }
    // The pipe UI module purges such parts after the save.
    AcDbDatabase* db = database();
    // Writing is const, so the part cannot drop its cut-outs now and is merely noted. The ones to
    // purge have already been written above.
    if (db && db == acdbHostApplicationServices()->workingDatabase() && hasAusschnitteToPurge()) {
        if (SolidbaseDbData* data = SolidbaseDbData::instance(db)) data->appendModifiedObjectId(objectId());
    }
    filer->writeInt32(m_switchedRecordUsage);
    filer->writeString(m_isoDescription);
    // Only a file gets the names as text. The other filer kinds leave them out, and dwgInFields
    // tests the filer type in the same way to stay in step.
    if (filer->filerType() == AcDb::kFileFiler) {
        std::wstring setName = nvkPartsSetsManager::instance()->partsSetName(getPartsSetId());
        if (setName.empty()) {
            CLogger::GetInstance()->Write("ASSERT", "NvkDbPipeBaseObject", __LINE__, L"%ls", L"Set name unavailable!");
            // When the set cannot be named, the name read earlier is written again. Without this,
            // one save with the set missing would wipe out what recoverMaterial needs.
            setName = m_storedPartsSetName;
        }
        filer->writeString(setName);
        std::wstring strId;
        nvkPartsDataDict* table = nullptr;
        if (!getPartDictId().isNull() && acdbOpenObject(table, getPartDictId(), AcDb::kForRead) == Acad::eOk && table) {
            strId = table->getStrId();
            table->close();
        }
        // The table id falls back to the stored one for the same reason.
        filer->writeString(strId.empty() ? m_storedDictStrId : strId);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbPipeBaseObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    m_storedVersion = version;
    // Numbers below 1 and above the current version are both refused before anything further is
    // read or any cut-out is deleted.
    if (version < 1 || version > kCurrentVersion) return Acad::eNewerVersion;
    // For records older than the first block version the host is asked to keep the object as a
    // proxy instead of reading it.
    if (version < kFirstBlockVersion) return Acad::eMakeMeProxy;

    // An object can be read into again, for example on undo. Without this its old cut-outs would
    // stay in front of the new ones.
    deleteAusschnitte();
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    std::size_t remaining = 0;
    // The count is checked against the space left before any port is created. With 100 bytes left
    // and at least 40 per port, 2 ports can fit and a count of 3 is taken as damage.
    if (count < 0 ||
        (remainingBytes(filer, remaining) &&
         static_cast<std::size_t>(count) > remaining / minimumPortRecordBytes(filer->filerType()))) {
        // The status is set on the filer as well, so that code looking there instead of at the
        // return value also stops.
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    for (Adesk::Int32 i = 0; i < count; ++i) {
        auto* port = new NvkAnschluss();
        es = port->readDwgFields(filer);
        if (es == Acad::eOk) es = filer->filerStatus();
        if (es != Acad::eOk) {
            // This port is not in the list yet, so nobody else would free it. Those read before it
            // already belong to the part.
            delete port;
            return es;
        }
        m_ausschnitte.append(port);
        port->setParent(this);
    }
    if (filer->readInt32(&m_switchedRecordUsage) != Acad::eOk) return filer->filerStatus();
    if (filer->readString(m_isoDescription) != Acad::eOk) return filer->filerStatus();
    if (version == 11 && filer->filerType() == AcDb::kFileFiler) {
        if (filer->readString(m_storedPartsSetName) != Acad::eOk) return filer->filerStatus();
        // A record from any other kind of filer does not get here and leaves both stored names as
        // they were.
        if (filer->readString(m_storedDictStrId) != Acad::eOk) return filer->filerStatus();
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbPipeBaseObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    (void)filer->dwgVersion();
    // Of this class only the header with its version goes out, and dxfInFields expects just that.
    // Cut-outs and texts are not carried this way.
    return solidbase::dxfOutHeader(filer, L"nvkDbPipeBaseObject", kCurrentVersion);
}

Acad::ErrorStatus nvkDbPipeBaseObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    recordGraphicsModified(true);
    Acad::ErrorStatus es = nvkDbMediumObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbPipeBaseObject", kCurrentVersion, version)) != Acad::eOk) return es;
    m_storedVersion = version;
    return filer->filerStatus();
}

// --- Entity operations ---

Acad::ErrorStatus nvkDbPipeBaseObject::subErase(bool erasing)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    return nvkDbMediumObject::subErase(erasing);
}

Acad::ErrorStatus nvkDbPipeBaseObject::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    return nvkDbMediumObject::subExplode(entitySet);
}

void nvkDbPipeBaseObject::subList() const
{
    assertReadEnabled();
    nvkDbMediumObject::subList();
    acutPrintf(L"\n");
    if (nvkBauteildaten* data = getBauteilDaten(nvkDbBaseObject::kBtTextData)) {
        const std::wstring indent(18, L' ');
        std::wstring text = data->getPosText();
        // The indent is put behind each line break, and the first line gets its own below, so that
        // all lines start in the same column.
        nvkStrUtil::FindAndReplace(text, L"\r\n", L"\r\n" + indent);
        text = indent + text;
        acutPrintf(L"%ls", text.c_str());
        // The text data was handed over to the caller, so it has to be freed here.
        delete data;
    }
    acutPrintf(L"\n\n");
}

// --- Audit and recovery ---

bool nvkDbPipeBaseObject::isRecoveryRunning() { return g_recoveryRunning; }

Acad::ErrorStatus nvkDbPipeBaseObject::audit(AcDbAuditInfo* auditInfo)
{
    // A missing row is the sole error checked for, so a part that has its row is finished at once.
    if (!getPartRecId().isNull() || !auditInfo) return Acad::eOk;
    const AcGePoint3d pos = midPoint();
    const wchar_t* className = isA() ? isA()->name() : L"nvkDbPipeBaseObject";
    // Both names are needed for the longer message. The recovery itself can do without the set
    // name.
    const bool named = !m_storedPartsSetName.empty() && !m_storedDictStrId.empty();
    auditInfo->errorsFound(1);
    std::wstring message;
    Acad::ErrorStatus status;
    // Without permission to fix, the error is only reported and recoverMaterial is not called,
    // since that may load sets and change the part.
    if (!auditInfo->fixErrors()) {
        message = named ? sformat(L"%ls at position %.f,%.f,%.f: material (%ls/%ls) is missing ", className, pos.x,
                                     pos.y, pos.z, m_storedPartsSetName.c_str(), m_storedDictStrId.c_str())
                        : sformat(L"%ls at position %.f,%.f,%.f: material is missing ", className, pos.x, pos.y,
                                     pos.z);
        status = Acad::eLeftErrorsUnfixed;
    } else if (recoverMaterial()) {
        message = sformat(L"%ls at position %.f,%.f,%.f: missing material recovered", className, pos.x, pos.y, pos.z);
        auditInfo->errorsFixed(1);
        status = Acad::eFixedAllErrors;
    } else if (named) {
        message = sformat(L"%ls at position %.f,%.f,%.f: material (%ls/%ls) is missing -> NOT loadable", className,
                             pos.x, pos.y, pos.z, m_storedPartsSetName.c_str(), m_storedDictStrId.c_str());
        status = Acad::eFixedAllErrors;
    } else {
        message = sformat(L"%ls at position %.f,%.f,%.f: material is missing  -> NOT recoverable -> DELETED",
                             className, pos.x, pos.y, pos.z);
        status = Acad::eNotRecoverable;
    }
    auditInfo->printError(L"", message.c_str(), L"", L"");
    return status;
}

bool nvkDbPipeBaseObject::recoverMaterial()
{
    // Works in three steps: find or load the parts set, find the table in it by its stored id and
    // the row by the dimension values, then set the three catalogue ids. If a step finds nothing,
    // the later ones are passed over and the answer is false.
    if (!getPartRecId().isNull()) return true;
    if (m_storedDictStrId.empty() || g_recoveryRunning) return false;
    // The flag is cleared only at the end of the function. A return added in between would leave
    // it set and block each later recovery in the session.
    g_recoveryRunning = true;
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();

    // A set that is already loaded is used as it is. Otherwise the file path decides, and the
    // display name serves when there is no path.
    auto loadInfo = [&](const partsSetInfo& info) -> AcDbObjectId {
        if (!info.id.isNull()) return info.id;
        return info.filePath.empty() ? manager->loadPartsSet(info.displayName, working)
                                     : manager->loadPartsSetFromFile(info.filePath, working);
    };

    AcDbObjectId setId;
    if (m_storedPartsSetName.empty()) {
        std::vector<partsSetInfo> infos;
        // Without a set name the Piping sets are tried in turn, loading them where needed, until
        // one holds the stored table id. The first match wins, even if later sets have the same
        // table.
        manager->getPartsSetsInfo(infos, L"Piping", {}, L"*", working);
        for (const partsSetInfo& info : infos) {
            const AcDbObjectId candidate = loadInfo(info);
            if (candidate.isNull()) continue;
            nvkPartsSet* set = nullptr;
            if (acdbOpenObject(set, candidate, AcDb::kForRead) != Acad::eOk || !set) continue;
            const bool holds = !set->getDataDictId(m_storedDictStrId).isNull();
            set->close();
            if (holds) {
                setId = candidate;
                break;
            }
        }
    } else {
        // A part that is not in a drawing has no database of its own, so the working one takes its
        // place.
        AcDbDatabase* own = database() ? database() : working;
        setId = manager->findPartsSet(m_storedPartsSetName, own);
        if (!setId.isNull()) {
            nvkPartsSet* set = nullptr;
            bool valid = false;
            if (acdbOpenObject(set, setId, AcDb::kForRead) == Acad::eOk && set) {
                valid = set->isValidSet();
                set->close();
            }
            if (!valid) {
                if (acdbOpenObject(set, setId, AcDb::kForWrite) == Acad::eOk && set) {
                    // A set that no longer counts as valid is erased and its id cleared, which
                    // leads into the loading step below as if it had never been found.
                    set->erase();
                    set->close();
                }
                setId = AcDbObjectId();
            }
        }
        if (setId.isNull()) {
            std::vector<partsSetInfo> infos;
            manager->getPartsSetsInfo(infos, L"Piping", {}, L"*", working);
            for (const partsSetInfo& info : infos) {
                if (info.displayName != m_storedPartsSetName) continue;
                if (info.id.isNull()) loadInfo(info);
                // The name is searched again after loading, so a failed load leaves the id null
                // and the recovery ends without a row.
                setId = manager->findPartsSet(m_storedPartsSetName, own);
                break;
            }
        }
    }

    AcDbObjectId rowId;
    if (!setId.isNull()) {
        nvkPartsSet* set = nullptr;
        AcDbObjectId tableId;
        if (acdbOpenObject(set, setId, AcDb::kForRead) == Acad::eOk && set) {
            tableId = set->getDataDictId(m_storedDictStrId);
            set->close();
        }
        nvkPartsDataDict* table = nullptr;
        if (!tableId.isNull() && acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk && table) {
            // The number of key levels in the table decides how many dimension values are passed.
            // A table with 2 levels is asked with the first two, and one with 0 or more than 4
            // levels gives no row.
            switch (table->getLeveldataCount()) {
            case 1: rowId = table->getAt(getDimValue1()); break;
            case 2: rowId = table->getAt(getDimValue1(), getDimValue2()); break;
            case 3: rowId = table->getAt(getDimValue1(), getDimValue2(), getDimValue3()); break;
            case 4: rowId = table->getAt(getDimValue1(), getDimValue2(), getDimValue3(), getDimValue4()); break;
            default: break;
            }
            table->close();
        }
    }
    bool found = false;
    if (!rowId.isNull()) {
        AcDbObject* row = nullptr;
        if (acdbOpenObject(row, rowId, AcDb::kForRead) == Acad::eOk && row) {
            // The owner's id is copied before the close, because the row pointer must not be used
            // after it.
            const AcDbObjectId tableId = row->ownerId();
            row->close();
            AcDbObject* table = nullptr;
            AcDbObjectId partsSetId;
            if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk && table) {
                partsSetId = table->ownerId();
                table->close();
            }
            setPartRecId(rowId);
            setPartDictId(tableId);
            setPartsSetId(partsSetId);
            found = true;
        }
    }
    g_recoveryRunning = false;
    return found;
}

// Has to run before the ids are translated, since afterwards the original partner ids are gone.
// For other filer kinds the result is marked as not translating and stays otherwise unused.
nvkDbPipeBaseObject::CloneLinks nvkDbPipeBaseObject::snapshotCloneLinks(
    const AcDbDwgFiler* filer, std::initializer_list<const NvkAnschluss*> ownPorts) const
{
    CloneLinks before;
    before.translating = filer->filerType() == AcDb::kIdXlateFiler;
    if (!before.translating) return before;
    assert(ownPorts.size() <= std::size(before.links) && "a part keeps at most three own ports");
    // The ids are stored in the order of the list, and freeUncopiedCloneLinks pairs them by
    // position. Both calls must therefore name the same ports in the same order.
    for (const NvkAnschluss* port : ownPorts) before.links[before.count++] = port->getConBauteilId();
    return before;
}

void nvkDbPipeBaseObject::freeUncopiedCloneLinks(const CloneLinks& before,
                                                 std::initializer_list<NvkAnschluss*> ownPorts) const
{
    // Without a translation no ids were saved, so there is nothing to compare and the links stay
    // as they are.
    if (!before.translating) return;
    assert(static_cast<int>(ownPorts.size()) == before.count && "the same ports as the snapshot");
    freeLinksToUncopiedPartners(ownPorts.begin(), before.links, before.count);
}
