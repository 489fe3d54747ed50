// A module for the host's link tests: LINKPARTS places two parts of two ports each, joined
// end to end at 1000,0,0 (the first named A, the second B); LINKSHOW prints every part's
// links as "Link <part>.<port> <partner>.<port>|free"; LINKCUTONE frees one port of a part
// (A or B) without its partner, LINKDANGLE links a port to an object that is no part (the
// damage a faulty command would leave).
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

// A port at the point whose normal (out of the part) points along +X (out) or -X.
NvkAnschluss* portAt(const AcGePoint3d& point, bool pointsAlongX)
{
    auto* port = pointsAlongX ? new NvkAnschluss(1, 16.0, 80.0, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis)
                              : new NvkAnschluss(1, 16.0, 80.0, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    port->setPosition(point);
    return port;
}

AcDbObjectId appendPart(double startX)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    auto* part = new nvkDbConnectedObject();
    AcArray<NvkAnschluss*> ports;
    ports.append(portAt(AcGePoint3d(startX, 0.0, 0.0), false));
    ports.append(portAt(AcGePoint3d(startX + 1000.0, 0.0, 0.0), true));
    part->appendNewAnschluesse(ports);
    AcDbObjectId id;
    if (space->appendAcDbEntity(id, part) == Acad::eOk) part->close();
    else delete part;
    space->close();
    return id;
}

void placeParts()
{
    const AcDbObjectId a = appendPart(0.0);
    const AcDbObjectId b = appendPart(1000.0);
    nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0);
    acutPrintf(L"\nParts %ls %ls\n", a.handle().text().c_str(), b.handle().text().c_str());
}

void showLinks()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const AcDbObjectId& id : db->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            std::wstring line = L"\nLink " + id.handle().text() + L"." + std::to_wstring(i) + L" ";
            line += port->isConnected() ? port->getConBauteilId().handle().text() + L"." + std::to_wstring(port->getConAnsNr())
                                        : std::wstring(L"free");
            acutPrintf(L"%ls\n", line.c_str());
        }
        part->close();
    }
}

// "A" is the first part of the drawing, "B" the second.
AcDbObjectId askPart()
{
    wchar_t text[64] = {0};
    if (acedGetString(0, L"Part (A or B): ", text, 64) != RTNORM) return AcDbObjectId::kNull;
    int wanted = text[0] == L'B' ? 1 : 0;
    for (const AcDbObjectId& id : acdbHostApplicationServices()->workingDatabase()->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        part->close();
        if (wanted-- == 0) return id;
    }
    return AcDbObjectId::kNull;
}

void cutOneSide()
{
    const AcDbObjectId id = askPart();
    int port = 0;
    if (acedGetInt(L"Port: ", &port) != RTNORM) return;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) return;
    if (NvkAnschluss* own = part->getAnschluss(port)) {
        part->assertWriteEnabled();
        own->clearConnection();
    }
    part->close();
}

void dangleOne()
{
    const AcDbObjectId id = askPart();
    int port = 0;
    if (acedGetInt(L"Port: ", &port) != RTNORM) return;
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) return;
    if (NvkAnschluss* own = part->getAnschluss(port)) {
        part->assertWriteEnabled();
        own->setConnection(part->database()->modelSpaceId(), 0);
    }
    part->close();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(L"HOST_LINKS", L"LINKPARTS", L"LINKPARTS", 0, placeParts);
        acedRegCmds->addCommand(L"HOST_LINKS", L"LINKSHOW", L"LINKSHOW", 0, showLinks);
        acedRegCmds->addCommand(L"HOST_LINKS", L"LINKCUTONE", L"LINKCUTONE", 0, cutOneSide);
        acedRegCmds->addCommand(L"HOST_LINKS", L"LINKDANGLE", L"LINKDANGLE", 0, dangleOne);
    }
    if (message == AcRx::kUnloadAppMsg) acedRegCmds->removeGroup(L"HOST_LINKS");
    return AcRx::kRetOK;
}
