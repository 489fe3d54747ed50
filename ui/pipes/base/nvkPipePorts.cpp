/*
 * Links the ports of placed parts and reads such links back. A joint is stored on both sides, each
 * port naming the other part and port, and joining ends the temporary occupation of both.
 */
#include "nvkPipePorts.h"

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDrawingUtil.h"
#include "nvkTubeplanModule.h"

void nvkJigMessage(const std::wstring& text)
{
    const std::wstring translated = nvkTubeplanText(text);
    AfxMessageBox(translated.c_str(), MB_OK);
}

AcDbObjectId nvkAppendToModelSpace(AcDbEntity* entity) { return ObjektEinfuegen(entity); }

bool nvkJoinPorts(AcDbObjectId partA, int portA, AcDbObjectId partB, int portB)
{
    nvkDbConnectedObject* a = nullptr;
    if (acdbOpenObject(a, partA, AcDb::kForWrite) != Acad::eOk) return false;
    nvkDbConnectedObject* b = nullptr;
    if (partB != partA && acdbOpenObject(b, partB, AcDb::kForWrite) != Acad::eOk) {
        a->close();
        return false;
    }
    // A part joined to itself is opened once and used for both sides, as a second open for write
    // would fail.
    if (!b) b = a;
    NvkAnschluss* pa = a->getAnschluss(portA);
    NvkAnschluss* pb = b->getAnschluss(portB);
    // Both ports are looked up before either is changed, so a missing one leaves no half joint.
    const bool ok = pa && pb;
    if (ok) {
        a->assertWriteEnabled();
        b->assertWriteEnabled();
        pa->setConnection(partB, portB);
        pa->setTemporaryOccupied(false);
        pb->setConnection(partA, portA);
        pb->setTemporaryOccupied(false);
    }
    // The shared object of a self-joint is closed only once.
    if (b != a) b->close();
    a->close();
    return ok;
}

bool nvkSetPortOccupied(AcDbObjectId part, int port, bool occupied)
{
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForWrite) != Acad::eOk) return false;
    NvkAnschluss* p = object->getAnschluss(port);
    if (p) p->setTemporaryOccupied(occupied);
    object->close();
    return p != nullptr;
}

// Checks that the named part opens and has the named port, but not that this port names the
// caller's port in return.
nvkPortPartner nvkLinkedPartner(const NvkAnschluss* port)
{
    if (!port || port->isFree()) return nvkPortPartner();
    const nvkPortPartner linked{port->getConBauteilId(), port->getConAnsNr()};
    if (linked.id.isNull() || linked.port < 0) return nvkPortPartner();
    AcDbObjectPointer<nvkDbConnectedObject> partner(linked.id, AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk || partner->getAnschluss(linked.port) == nullptr) return nvkPortPartner();
    return linked;
}
