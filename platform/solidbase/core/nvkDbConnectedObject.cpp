/*
 * Derives a part's axis, connections and filed data from one owned list of ports: port 0 stands
 * for the start, port 1 for the end, and the axis queries compute from their positions and frames
 * when called. A connection is stored twice, as partner id and port number on either side, so
 * joining and freeing ports has to deal with two objects. Moving an end checks the new length,
 * asserts write access, changes the port and then drops the geometry caches. Reading the DWG
 * fields replaces all port objects, and during an id translation it also cuts links that a copy
 * must not keep.
 */
#include "nvkDbConnectedObject.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcDbDxfFiler.h"
#include "AcDbIdMapping.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "NvkAnschluss.h"
#include "SolidbaseDxf.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "sformat.h"

// Registers the class with the ObjectARX runtime without a constructor function: the class
// descriptor serves casts and typed opens, but cannot create a bare nvkDbConnectedObject.
ACRX_NO_CONS_DEFINE_MEMBERS(nvkDbConnectedObject, nvkDbBaseObject)

nvkDbConnectedObject::nvkDbConnectedObject() = default;

nvkDbConnectedObject::~nvkDbConnectedObject() { deletePorts(); }

// Emptying the list matters as much as the deletes: removeAllAnschluesse runs this on a living
// part whose destructor runs it again, and pointers left behind would be deleted twice.
void nvkDbConnectedObject::deletePorts()
{
    for (NvkAnschluss* port : m_anschluesse) delete port;
    m_anschluesse.clear();
}

int nvkDbConnectedObject::anschlussAnzahl(bool) const
{
    assertReadEnabled();
    return static_cast<int>(m_anschluesse.size());
}

NvkAnschluss* nvkDbConnectedObject::getAnschluss(int index)
{
    // The index is tested while still signed, since -1 cast to size_t would become a huge number.
    // With two ports, 0 and 1 give a port and 2 gives null, which the axis queries rely on for
    // their fallbacks.
    if (index < 0 || index >= static_cast<int>(m_anschluesse.size())) return nullptr;
    return m_anschluesse[static_cast<std::size_t>(index)];
}

const NvkAnschluss* nvkDbConnectedObject::getAnschluss(int index) const
{
    // Goes through the virtual non-const overload, so a derived class that overrides just that one
    // hands out the same ports from both.
    return const_cast<nvkDbConnectedObject*>(this)->getAnschluss(index);
}

// Ports are numbered in the order they arrive, after those the part already has. Null entries are
// skipped without leaving a gap: {p, null, q} added to a part with two ports gives p number 2 and
// q number 3.
Acad::ErrorStatus nvkDbConnectedObject::appendNewAnschluesse(const AcArray<NvkAnschluss*>& ports, int)
{
    assertWriteEnabled();
    for (int i = 0; i < ports.length(); ++i) {
        if (!ports[i]) continue;
        ports[i]->setParent(this);
        m_anschluesse.push_back(ports[i]);
    }
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::removeAllAnschluesse()
{
    assertWriteEnabled();
    deletePorts();
    // The named lists are keyed by port number. If they stayed, they would attach themselves to
    // whichever ports are appended next.
    m_extIds.clear();
    resetAllGeoCaches();
    return Acad::eOk;
}

// The new port goes to the end, so its number is the list size less one: the third port gets index
// 2. A null port leaves index untouched and answers 0.
int nvkDbConnectedObject::appendAusschnitt(NvkAnschluss* port, int& index)
{
    if (!port) return 0;
    assertWriteEnabled();
    port->setParent(this);
    m_anschluesse.push_back(port);
    index = static_cast<int>(m_anschluesse.size()) - 1;
    return 1;
}

std::wstring nvkDbConnectedObject::getAnschlussText(int index) const
{
    const NvkAnschluss* port = getAnschluss(index);
    if (!port) return std::wstring();
    std::wstring buffer = sformat(L"DN %g PN %g ", port->getDn(), port->getPn());
    return buffer + NvkAnschlussBauteilData::getVerbindungsBezeichnung(port->getVerbindungsTyp());
}

AcGePoint3d nvkDbConnectedObject::startPoint() const
{
    const NvkAnschluss* port = getAnschluss(0);
    return port ? port->getPosition() : AcGePoint3d::kOrigin;
}

// With a single port the end falls back to the start, so length() gives 0 and midPoint() gives the
// port itself instead of a point halfway to the origin. Without ports both ends are the origin.
AcGePoint3d nvkDbConnectedObject::endPoint() const
{
    const NvkAnschluss* port = getAnschluss(1);
    return port ? port->getPosition() : startPoint();
}

// Built on the virtual startPoint and endPoint, as length() is, so a class that overrides the ends
// gets a matching midpoint without overriding this too.
AcGePoint3d nvkDbConnectedObject::midPoint() const
{
    const AcGePoint3d s = startPoint(), e = endPoint();
    return AcGePoint3d((s.x + e.x) * 0.5, (s.y + e.y) * 0.5, (s.z + e.z) * 0.5);
}

AcGePoint3d nvkDbConnectedObject::axisPoint() const { return midPoint(); }

// Uses port 0's Y vector. The port's own normal runs along the axis and is what eingangVec uses.
AcGeVector3d nvkDbConnectedObject::normal() const
{
    const NvkAnschluss* port = getAnschluss(0);
    return port ? port->getYVec() : AcGeVector3d::kZAxis;
}

// The sign turns the outward port normal inward. A straight part along X has port normals (-1,0,0)
// and (1,0,0); negating the first makes eingangVec and ausgangVec both (1,0,0).
AcGeVector3d nvkDbConnectedObject::eingangVec() const
{
    const NvkAnschluss* port = getAnschluss(0);
    return port ? -port->getNormal() : AcGeVector3d::kXAxis;
}

AcGeVector3d nvkDbConnectedObject::ausgangVec() const
{
    const NvkAnschluss* port = getAnschluss(1);
    return port ? port->getNormal() : eingangVec();
}

double nvkDbConnectedObject::length() const { return startPoint().distanceTo(endPoint()); }

AcGePoint3d nvkDbConnectedObject::nextAxisPointToAnschluss(int index) const
{
    const NvkAnschluss* port = getAnschluss(index);
    return port ? port->getPosition() : AcGePoint3d::kOrigin;
}

int nvkDbConnectedObject::moveStartPoint(const AcGePoint3d& point)
{
    NvkAnschluss* port = getAnschluss(0);
    // The distance is taken to the opposite end. With objZeinh at 1 the limit is 10: 9.9 is
    // refused, exactly 10 is accepted. The test comes before assertWriteEnabled, so a refused move
    // does not mark the part as modified.
    if (!port || point.distanceTo(endPoint()) < kMinLengthInUnits * objZeinh()) return 0;
    assertWriteEnabled();
    port->setPosition(point);
    resetAllGeoCaches();
    return 1;
}

int nvkDbConnectedObject::moveEndPoint(const AcGePoint3d& point)
{
    NvkAnschluss* port = getAnschluss(1);
    if (!port || point.distanceTo(startPoint()) < kMinLengthInUnits * objZeinh()) return 0;
    assertWriteEnabled();
    port->setPosition(point);
    resetAllGeoCaches();
    return 1;
}

// One reference type serves the whole part here, so the port number is ignored; a class with a
// type per port has to override this together with setBezugTypeAt.
int nvkDbConnectedObject::getBezugTypeAt(int) const { return getBezugType(); }

// Returns the type in force afterwards: the requested one if setBezugType accepts it, otherwise
// what getBezugType still reports. Callers detect a refusal by comparing the answer with what they
// asked for.
int nvkDbConnectedObject::setBezugTypeAt(int, int type)
{
    return setBezugType(type) == Acad::eOk ? type : getBezugType();
}

AcGeVector3d nvkDbConnectedObject::bezugOffsetAt(int) const { return AcGeVector3d(0.0, 0.0, 0.0); }

// Both calls are virtual, so a class that supplies just its own offset moves this point as well.
AcGePoint3d nvkDbConnectedObject::bezugPointAt(int index) const { return nextAxisPointToAnschluss(index) + bezugOffsetAt(index); }

Acad::ErrorStatus nvkDbConnectedObject::applyBezugFromAt(const nvkDbConnectedObject* other, int otherPort,
                                                        bool reversed)
{
    if (!other) return Acad::eInvalidInput;
    const NvkAnschluss* theirs = other->getAnschluss(otherPort);
    const int ownIndex = reversed ? 1 : 0;
    const NvkAnschluss* own = getAnschluss(ownIndex);
    if (!theirs || !own) return Acad::eInvalidInput;
    const int type = nvkBezug::translate(theirs->getXVec(), theirs->getYVec(), own->getXVec(), own->getYVec(),
                                         other->getBezugTypeAt(otherPort));
    setBezugTypeAt(ownIndex, type);
    return Acad::eOk;
}

int nvkDbConnectedObject::takeOverNeighbourChange(const connectedObjectModifyFlags&, nvkDbConnectedObject*,
                                                  const NvkAnschlussBauteilData*, std::wstring&)
{
    return 0;
}

Acad::ErrorStatus nvkDbConnectedObject::connectTo(int ownPort, nvkDbConnectedObject* other, int otherPort)
{
    if (!other || other == this) return Acad::eInvalidInput;
    NvkAnschluss* own = getAnschluss(ownPort);
    NvkAnschluss* theirs = other->getAnschluss(otherPort);
    if (!own || !theirs) return Acad::eInvalidInput;
    // A link stores the partner's object id. A part not yet added to the database has none, so the
    // other side could not be recorded.
    if (objectId().isNull() || other->objectId().isNull()) return Acad::eNotInDatabase;
    // Both parts are asserted before either port is written, so a part that is not open for write
    // is caught before half of the link is set.
    assertWriteEnabled();
    other->assertWriteEnabled();
    own->setConnection(other->objectId(), otherPort);
    theirs->setConnection(objectId(), ownPort);
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::connectAnschluesse(AcDbObjectId partA, int portA, AcDbObjectId partB,
                                                           int portB)
{
    // Must come before the opens: with the same id twice, the second open for write would fail on
    // the object the first one holds.
    if (partA == partB) return Acad::eInvalidInput;
    nvkDbConnectedObject* a = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(a, partA, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    nvkDbConnectedObject* b = nullptr;
    es = acdbOpenObject(b, partB, AcDb::kForWrite);
    // The first part is already open for write here and has to be closed on this path too, or it
    // would stay locked for everyone else.
    if (es != Acad::eOk) {
        a->close();
        return es;
    }
    es = a->connectTo(portA, b, portB);
    b->close();
    a->close();
    return es;
}

Acad::ErrorStatus nvkDbConnectedObject::disconnectAnschluss(AcDbObjectId part, int port)
{
    nvkDbConnectedObject* own = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(own, part, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    NvkAnschluss* ownPort = own->getAnschluss(port);
    if (!ownPort) {
        own->close();
        return Acad::eInvalidInput;
    }
    // Copied before clearConnection wipes them, because they are needed further down to find the
    // other side.
    const AcDbObjectId partnerId = ownPort->getConBauteilId();
    const int partnerPort = ownPort->getConAnsNr();
    // A port that is already free counts as success, so callers may disconnect without asking
    // first.
    if (partnerId.isNull()) {
        own->close();
        return Acad::eOk;
    }
    // Both sides change through the write check, so UNDO and the modified flag see them.
    own->assertWriteEnabled();
    ownPort->clearConnection();
    own->close();
    nvkDbConnectedObject* partner = nullptr;
    // A partner that is gone or open elsewhere keeps its side; the own port is free anyway.
    if (acdbOpenObject(partner, partnerId, AcDb::kForWrite) != Acad::eOk) return Acad::eOk;
    if (NvkAnschluss* back = partner->getAnschluss(partnerPort)) {
        // The partner's port is freed only if it still names this part and this port. If it has
        // been joined to something else meanwhile, clearing it would cut a connection that does
        // not belong to this pair.
        if (back->getConBauteilId() == part && back->getConAnsNr() == port) {
            partner->assertWriteEnabled();
            back->clearConnection();
        }
    }
    partner->close();
    return Acad::eOk;
}

// For each listed part, every free own port takes the first free port there that fitsLage accepts.
// This part must already be open for write, since connectTo asserts it. The listed parts are
// opened here, and one that cannot be opened is skipped without an error, so eOk does not mean
// that anything was joined.
Acad::ErrorStatus nvkDbConnectedObject::establishConnectionsFor(const AcDbObjectIdArray& ids)
{
    if (objectId().isNull()) return Acad::eNotInDatabase;
    for (int i = 0; i < ids.length(); ++i) {
        if (ids[i] == objectId()) continue;
        nvkDbConnectedObject* other = nullptr;
        if (acdbOpenObject(other, ids[i], AcDb::kForWrite) != Acad::eOk) continue;
        for (int own = 0; own < anschlussAnzahl(); ++own) {
            NvkAnschluss* port = getAnschluss(own);
            if (!port || !port->isFree()) continue;
            for (int k = 0; k < other->anschlussAnzahl(); ++k) {
                NvkAnschluss* candidate = other->getAnschluss(k);
                if (!candidate || !candidate->isFree() || !port->fitsLage(*candidate)) continue;
                connectTo(own, other, k);
                // One own port takes one partner port; searching on would overwrite the link with
                // a later match.
                break;
            }
        }
        other->close();
    }
    return Acad::eOk;
}

// Adds to whatever the caller's array already holds. A partner joined through two ports is listed
// once, and an id that was in the array beforehand is not repeated.
void nvkDbConnectedObject::getConnectedEntities(AcDbObjectIdArray& ids) const
{
    for (int i = 0; i < anschlussAnzahl(); ++i) {
        const NvkAnschluss* port = getAnschluss(i);
        if (port && port->isConnected() && !ids.contains(port->getConBauteilId())) ids.append(port->getConBauteilId());
    }
}

int nvkDbConnectedObject::getAnschlussOn(const AcGePoint3d& point, const AcGeVector3d& viewDirection) const
{
    const AcGeVector3d direction = viewDirection.normal();
    for (int i = 0; i < anschlussAnzahl(); ++i) {
        const NvkAnschluss* port = getAnschluss(i);
        if (!port) continue;
        // A zero view direction asks for a plain point match. Otherwise the port has to lie on the
        // line through the point, which has no ends, so ports behind the point count too. If
        // several ports match, the lowest number wins, not the nearest.
        if (direction.isZeroLength()) {
            if (port->getPosition().isEqualTo(point, NvkAnschluss::getTol())) return i;
            continue;
        }
        const AcGeLine3d sight(point, direction);
        if (sight.isOn(port->getPosition(), NvkAnschluss::getTol())) return i;
    }
    return -1;
}

bool nvkDbConnectedObject::hasExtIdArrayData(int port, const std::wstring& name) const
{
    assertReadEnabled();
    // Looks the key up without operator[], which would create an empty list for it.
    return m_extIds.count({port, name}) != 0;
}

// The ids are appended, so entries the caller already has stay in front. When the list does not
// exist, ids is left as it was and the answer is false.
bool nvkDbConnectedObject::getExtIdArrayData(int port, const std::wstring& name, AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    auto it = m_extIds.find({port, name});
    if (it == m_extIds.end()) return false;
    for (const AcDbObjectId& id : it->second) ids.append(id);
    return true;
}

std::vector<std::pair<int, std::wstring>> nvkDbConnectedObject::extIdArrayNames() const
{
    assertReadEnabled();
    std::vector<std::pair<int, std::wstring>> names;
    for (const auto& [key, ids] : m_extIds) names.push_back(key);
    return names;
}

Acad::ErrorStatus nvkDbConnectedObject::setExtIdArrayData(int port, const std::wstring& name,
                                                           const AcDbObjectIdArray& ids)
{
    if (name.empty()) return Acad::eInvalidInput;
    assertWriteEnabled();
    // An empty list is removed instead of stored, so hasExtIdArrayData answers false afterwards.
    // Erasing a key that does not exist does nothing.
    if (ids.isEmpty()) {
        m_extIds.erase({port, name});
        return Acad::eOk;
    }
    // Creates the list or fetches the existing one; the clear turns the call into a replacement,
    // not an addition.
    std::vector<AcDbObjectId>& list = m_extIds[{port, name}];
    list.clear();
    for (int i = 0; i < ids.length(); ++i) list.push_back(ids[i]);
    return Acad::eOk;
}

int nvkDbConnectedObject::getIntValue() const { assertReadEnabled(); return m_intValue; }

Acad::ErrorStatus nvkDbConnectedObject::setIntValue(int value)
{
    assertWriteEnabled();
    m_intValue = value;
    return Acad::eOk;
}

bool nvkDbConnectedObject::partnerPointsBack(AcDbObjectId partnerId, int partnerPort, int ownPort) const
{
    if (objectId().isNull()) return false;
    nvkDbConnectedObject* partner = nullptr;
    // A partner that cannot be opened counts as not pointing back, which makes
    // freeLinksToUncopiedPartners cut the link.
    if (acdbOpenObject(partner, partnerId, AcDb::kForRead) != Acad::eOk) return false;
    const NvkAnschluss* back = partner->getAnschluss(partnerPort);
    const bool pointsBack = back && back->getConBauteilId() == objectId() && back->getConAnsNr() == ownPort;
    partner->close();
    return pointsBack;
}

void nvkDbConnectedObject::freeLinksToUncopiedPartners(NvkAnschluss* const ports[], const AcDbObjectId linksBefore[],
                                                       int count) const
{
    for (int i = 0; i < count; ++i) {
        NvkAnschluss* port = ports[i];
        // Skipped are null ports, ports that were free before, and links the translation rewrote.
        // Say A, joined to B, is copied to A2. If B was copied to B2, the link changes from B to
        // B2 and stays. If not, it is still B, whose port names A and not A2, so the link is cut.
        if (!port || linksBefore[i].isNull() || port->getConBauteilId() != linksBefore[i]) continue;
        if (!partnerPointsBack(port->getConBauteilId(), port->getConAnsNr(), i)) port->clearConnection();
    }
}

Acad::ErrorStatus nvkDbConnectedObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // From here on the order must match dwgInFields read for read, since DWG data carries no tags
    // to find the place again.
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(static_cast<Adesk::Int32>(m_anschluesse.size()));
    for (const NvkAnschluss* port : m_anschluesse) {
        if ((es = port->writeDwgFields(filer)) != Acad::eOk) return es;
    }
    filer->writeInt32(m_intValue);
    filer->writeInt32(static_cast<Adesk::Int32>(m_extIds.size()));
    for (const auto& [key, ids] : m_extIds) {
        filer->writeInt32(key.first);
        filer->writeString(key.second);
        filer->writeInt32(static_cast<Adesk::Int32>(ids.size()));
        // As soft pointers the ids are translated when the part is cloned, but they neither own
        // the objects nor keep them from being purged.
        for (const AcDbObjectId& id : ids) filer->writeSoftPointerId(AcDbSoftPointerId(id));
    }
    return filer->filerStatus();
}

// Fills local containers and moves them in at the end, so an early return leaves this class's old
// ports, value and lists in place. Until then the new ports are raw pointers nobody else owns,
// which is why the error paths delete them.
Acad::ErrorStatus nvkDbConnectedObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbBaseObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;

    // The id translation after a deep clone rewrites the ids of copied partners only; a
    // link that comes back unchanged points at a part that was not copied.
    std::vector<AcDbObjectId> linksBefore;
    const bool translating = filer->filerType() == AcDb::kIdXlateFiler;
    if (translating) {
        // Has to happen before the ports are replaced: m_anschluesse still holds the links as they
        // were before the translation.
        for (const NvkAnschluss* port : m_anschluesse) linksBefore.push_back(port->getConBauteilId());
    }

    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (count < 0) {
        // The status is set on the filer as well as returned, so code that looks at filerStatus
        // alone also sees the failure.
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    std::vector<NvkAnschluss*> ports;
    // Each port is read before the next is allocated, so a damaged count ends at the first
    // missing record.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        auto* port = new NvkAnschluss();
        es = port->readDwgFields(filer);
        if (es == Acad::eOk) es = filer->filerStatus();
        if (es != Acad::eOk) {
            delete port;
            for (NvkAnschluss* p : ports) delete p;
            return es;
        }
        port->setParent(this);
        ports.push_back(port);
    }
    Adesk::Int32 intValue = 0, lists = 0;
    filer->readInt32(&intValue);
    // A negative count is readable data, so the filer itself would still report success; the
    // status is set below to keep the return value from being eOk.
    if (filer->readInt32(&lists) != Acad::eOk || lists < 0) {
        for (NvkAnschluss* p : ports) delete p;
        if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
        return filer->filerStatus();
    }
    std::map<std::pair<int, std::wstring>, std::vector<AcDbObjectId>> extIds;
    for (Adesk::Int32 i = 0; i < lists && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int32 port = 0, idCount = 0;
        std::wstring name;
        filer->readInt32(&port);
        filer->readString(name);
        if (filer->readInt32(&idCount) != Acad::eOk || idCount < 0) break;
        std::vector<AcDbObjectId>& ids = extIds[{port, name}];
        for (Adesk::Int32 k = 0; k < idCount; ++k) {
            AcDbSoftPointerId id;
            if (filer->readSoftPointerId(&id) != Acad::eOk) break;
            ids.push_back(id);
        }
    }
    if (filer->filerStatus() != Acad::eOk || lists < 0) {
        for (NvkAnschluss* p : ports) delete p;
        if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
        return filer->filerStatus();
    }

    // Port i of the new list is compared with link i of the old one; the smaller of the two sizes
    // bounds the loop when the counts differ.
    if (translating) {
        // Unchanged links are kept only when the partner already points back (a repeated
        // translation of copies joined to each other).
        freeLinksToUncopiedPartners(ports.data(), linksBefore.data(),
                                    static_cast<int>(std::min(ports.size(), linksBefore.size())));
    }
    // The old ports go only after everything has been read. Pointers obtained earlier from
    // getAnschluss are invalid from here on and must be fetched again.
    deletePorts();
    m_anschluesse = std::move(ports);
    m_intValue = intValue;
    m_extIds = std::move(extIds);
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    // DXF files are turned away; what follows serves the other DXF filers. It carries the port
    // records, while the integer value and the named id lists travel in the DWG fields.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbBaseObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"nvkDbConnectedObject", kCurrentVersion)) != Acad::eOk) return es;
    filer->writeInt32(95, static_cast<Adesk::Int32>(m_anschluesse.size()));
    for (const NvkAnschluss* port : m_anschluesse) {
        if ((es = port->writeDxfFields(filer)) != Acad::eOk) return es;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbConnectedObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbBaseObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbConnectedObject", kCurrentVersion, version)) != Acad::eOk) {
        return es;
    }
    Adesk::Int32 count = 0;
    if ((es = solidbase::readDxfInt32(filer, 95, count)) != Acad::eOk) return es;
    // An entity list describes the ports the part has; it cannot add or remove any.
    if (count != static_cast<Adesk::Int32>(m_anschluesse.size())) return Acad::eInvalidInput;
    // Ports are read in place, so pointers from getAnschluss stay valid, unlike after dwgInFields.
    for (NvkAnschluss* port : m_anschluesse) {
        if ((es = port->readDxfFields(filer)) != Acad::eOk) return es;
    }
    resetAllGeoCaches();
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbConnectedObject::subTransformBy(const AcGeMatrix3d& transform)
{
    // The base goes first: if it refuses the matrix, the ports stay where they are.
    Acad::ErrorStatus es = nvkDbBaseObject::subTransformBy(transform);
    if (es != Acad::eOk) return es;
    for (NvkAnschluss* port : m_anschluesse) port->doTransformBy(transform);
    return Acad::eOk;
}

// Point i belongs to port i. subMoveStretchPointsAt takes its indices as port numbers, so ports
// must not be left out or reordered here.
Acad::ErrorStatus nvkDbConnectedObject::subGetStretchPoints(AcGePoint3dArray& points) const
{
    assertReadEnabled();
    for (const NvkAnschluss* port : m_anschluesse) points.append(port->getPosition());
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    // This pass only checks, so one bad index rejects the whole move before a port has shifted.
    // The second pass can then use the pointers without testing them.
    for (int i = 0; i < indices.length(); ++i) {
        NvkAnschluss* port = getAnschluss(indices[i]);
        if (!port) return Acad::eInvalidInput;
    }
    for (int i = 0; i < indices.length(); ++i) {
        NvkAnschluss* port = getAnschluss(indices[i]);
        port->setPosition(port->getPosition() + offset);
    }
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                                          const AcGePoint3d&, const AcGeMatrix3d&,
                                                          AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    assertReadEnabled();
    switch (mode) {
    case AcDb::kOsModeEnd:
        for (const NvkAnschluss* port : m_anschluesse) snapPoints.append(port->getPosition());
        break;
    case AcDb::kOsModeMid:
        // Without ports midPoint() falls back to the origin, which would offer a snap point where
        // no part is.
        if (!m_anschluesse.empty()) snapPoints.append(midPoint());
        break;
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbConnectedObject::subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject,
                                                     AcDbIdMapping& idMap, bool isPrimary) const
{
    // The copy keeps the source's links until the host's id translation: links to copied
    // partners are then rewritten, links to parts left behind are cut (dwgInFields).
    return nvkDbBaseObject::subDeepClone(owner, clonedObject, idMap, isPrimary);
}

double nvkDbConnectedObject::thicknessToAxisFrom(const AcGeVector3d& direction) const
{
    assertReadEnabled();
    if (direction.isZeroLength()) return 0.0;
    AcDbExtents extents;
    if (getGeomExtents(extents) != Acad::eOk) return 0.0;
    const AcGeVector3d unit = direction.normal();
    const AcGePoint3d centre = midPoint();
    const AcGePoint3d lo = extents.minPoint();
    const AcGePoint3d hi = extents.maxPoint();
    // Starting at 0 means extents that lie wholly behind the midpoint give 0 and not a negative
    // reach.
    double reach = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose the bounds: 1 for x, 2 for y, 4 for z, so corner 5 is (hi.x,
        // lo.y, hi.z). For a box from (0,0,0) to (10,4,2) with midpoint (5,2,1) and direction +X,
        // corners with bit 1 set give 5 and the others -5, so the reach is 5.
        const AcGePoint3d point(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        reach = std::max(reach, (point - centre).dotProduct(unit));
    }
    return reach;
}

std::uint64_t nvkDbConnectedObject::geoCacheState() const
{
    std::uint64_t joined = 0;
    const int ports = anschlussAnzahl();
    for (int i = 0; i < ports; ++i) {
        const NvkAnschluss* port = getAnschluss(i);
        // Port i sets bit i: ports 0 and 2 joined give 1 + 4 = 5. The cap at 63 also keeps the
        // shift defined, as a 64-bit value must not be shifted by 64 or more.
        if (port && port->isConnected()) joined |= std::uint64_t(1) << std::min(i, 63);
    }
    return joined;
}
