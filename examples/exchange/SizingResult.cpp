// Plays the outside sizing program of the exchange example: the command "ERGEBNISUEBERNAHME"
// reads a result tree file (UTF-8) and hands it to the pipe UI module's export `updatePipes`,
// bound by name from the loaded module, as a sizing program would. "NETZAUSGABE" writes the
// network as such a program receives it (every part with its connections, DN and connection
// point), the start of the result tree the example ships.
#include <fstream>
#include <iterator>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "CNode.h"
#include "CString.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "HostLog.h"
#include "TextCodec.h"
#include "WinModules.h"
#include "sformat.h"

namespace {

// Both commands are registered under this one group, so a single removeGroup on unload takes them
// away together.
constexpr const wchar_t* kGroup = L"SIZINGRESULT";

// Asks for the file, decodes it, looks up the export and passes the tree text on. Each step that
// fails prints its own message and ends the command before updatePipes is reached, so the drawing
// is only touched once the text and the function are both there.
void takeOverResult()
{
    wchar_t path[1024] = {0};
    if (acedGetString(1, L"Ergebnisdatei: ", path, 1024) != RTNORM || !path[0]) return;
    // Binary mode hands the bytes to the UTF-8 decoder unchanged.
    std::ifstream in(basekit::toUtf8(path), std::ios::binary);
    if (!in) {
        acutPrintf(L"\nDie Ergebnisdatei \"%ls\" kann nicht gelesen werden.\n", path);
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::wstring> text = basekit::fromUtf8(bytes);
    if (!text) {
        acutPrintf(L"\nDie Ergebnisdatei \"%ls\" ist kein UTF-8-Text.\n", path);
        return;
    }
    // GetModuleHandle finds a module only if it is already loaded and does not load it, so a null
    // result leads to the "nicht geladen" message below.
    HMODULE module = GetModuleHandle(L"Tubeplan");
    using UpdatePipes = bool (*)(CString&);
    // The cast is unchecked: the signature in UpdatePipes must match the exported function
    // exactly.
    auto update = module ? reinterpret_cast<UpdatePipes>(GetProcAddress(module, "updatePipes")) : nullptr;
    if (!update) {
        acutPrintf(L"\nDas Rohrleitungsmodul ist nicht geladen (updatePipes fehlt).\n");
        return;
    }
    CString tree(text->c_str());
    const bool done = update(tree);
    acutPrintf(done ? L"\nErgebnis übernommen.\n" : L"\nErgebnis nicht übernommen.\n");
}

// An id that cannot be opened gives an empty string, so a connection without a readable neighbour
// still gets its CON_ID leaf, only with no handle in it.
std::wstring handleOf(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    return object.openStatus() == Acad::eOk ? object->getDbHandle().text() : std::wstring();
}

std::wstring number(double value)
{
    return sformat(L"%.3f", value);
}

void writeNetwork()
{
    wchar_t path[1024] = {0};
    if (acedGetString(1, L"Netzdatei: ", path, 1024) != RTNORM || !path[0]) return;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Without a working database a null id is opened; that fails, and the status check below ends
    // the command.
    AcDbObjectPointer<AcDbBlockTableRecord> space(db ? db->modelSpaceId() : AcDbObjectId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk) return;
    // The ids are copied so that model space can be closed before the parts are opened one by one.
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space.close();
    CNode root(L"Ergebnis");
    for (const AcDbObjectId& id : ids) {
        // The typed open doubles as the filter: an entity that is no nvkDbConnectedObject fails to
        // open and is skipped.
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        CNode* item = root.AddChild(L"ITEM");
        item->AddLeaf(L"ID", handleOf(id));
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            CNode* connection = item->AddChild(L"CON");
            connection->AddLeaf(L"DN", number(port->getDn()));
            connection->AddLeaf(L"CON_ID", handleOf(port->getConBauteilId()));
            connection->AddLeaf(L"ISO_NAME", L"");
            const AcGePoint3d& p = port->getPosition();
            // The point is one leaf of three numbers joined by colons, so (1000, 250.5, 0) becomes
            // "1000.000:250.500:0.000".
            connection->AddLeaf(L"POS", number(p.x) + L":" + number(p.y) + L":" + number(p.z));
        }
    }
    if (!root.WriteToFile(path)) acutPrintf(L"\nDie Netzdatei \"%ls\" kann nicht geschrieben werden.\n", path);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg)
        acedRegCmds->addCommand(kGroup, L"ERGEBNISUEBERNAHME", L"ERGEBNISUEBERNAHME", 0, &takeOverResult, nullptr, -1,
                                nullptr, nullptr);
    if (message == AcRx::kInitAppMsg)
        acedRegCmds->addCommand(kGroup, L"NETZAUSGABE", L"NETZAUSGABE", 0, &writeNetwork, nullptr, -1, nullptr, nullptr);
    // The registered commands hold pointers to functions of this module, so they must go before
    // its code is unloaded.
    if (message == AcRx::kUnloadAppMsg) acedRegCmds->removeGroup(kGroup);
    return AcRx::kRetOK;
}
