// The host's clipboard and group commands.
//
//   COPYCLIP   select objects; copies them with the lower-left corner of their extents
//              as the base point.
//   COPYBASE   "Specify base point: ", then select objects.
//   PASTECLIP  "Specify insertion point: "; the copies land with the base point on it.
//   GROUP      "Enter a group name or [*/?] <*>: " (Enter or "*" for an anonymous group),
//              then select objects; "?" lists the groups in dictionary order with their
//              live member counts.
#include <cwctype>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "AcEdInput.h"
#include "CadHost.h"
#include "Clipboard.h"
#include "HostLog.h"

namespace {

void log(const std::wstring& text) { HostLog::instance().write(text); }

// Both copy commands end here. An empty selection returns before the clipboard is touched, so an
// earlier copy can still be pasted.
void copyToClipboard(CadHost& host, const std::vector<AcDbObjectId>& ids, const AcGePoint3d& base)
{
    if (ids.empty()) {
        log(L"Nothing selected; the clipboard is unchanged.\n");
        return;
    }
    // This counts the clones made, not the ids passed in: erased ids and ids of another drawing
    // are left out, so it can be lower than the selection. A 0 means the earlier contents were
    // kept.
    std::size_t copied = HostClipboard::instance().copy(host.database(), ids, base);
    log(std::to_wstring(copied) + L" object(s) copied to the clipboard.\n");
}

void copyClipCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    // The selection has to come first because the base point is computed from it: extents with
    // minimum corners (2,3,0) and (5,1,0) give (2,1,0).
    copyToClipboard(host, ids, clipboardDefaultBasePoint(ids));
}

void copyBaseCommand(CadHost& host)
{
    ads_point picked;
    // Any result but RTNORM ends the command before objects are asked for and leaves the clipboard
    // as it was.
    if (acedGetPoint(nullptr, L"Specify base point: ", picked) != RTNORM) return;
    copyToClipboard(host, host.selectEntities(), AcGePoint3d(picked[0], picked[1], picked[2]));
}

void pasteClipCommand(CadHost& host)
{
    HostClipboard& clipboard = HostClipboard::instance();
    // Tested before the prompt, so with an empty clipboard the command reads no point from the
    // input.
    if (clipboard.isEmpty()) {
        log(L"The clipboard is empty.\n");
        return;
    }
    ads_point picked;
    if (acedGetPoint(nullptr, L"Specify insertion point: ", picked) != RTNORM) return;
    // Each clone moves by insertion point minus base point: base (2,1,0) and a pick at (10,5,0)
    // shift it by (8,4,0).
    std::vector<AcDbObjectId> pasted =
        clipboard.paste(host.database(), AcGePoint3d(picked[0], picked[1], picked[2]));
    log(std::to_wstring(pasted.size()) + L" object(s) pasted.\n");
}

// Group names: letters, digits, spaces and "$-_", at most 255 characters.
bool isValidGroupName(const std::wstring& name)
{
    if (name.empty() || name.size() > 255) return false;
    for (wchar_t c : name) {
        // iswalnum follows the current C locale, so which letters beyond ASCII pass depends on it.
        // "*" and "?" fail here, which is why groupCommand handles both itself.
        if (!std::iswalnum(c) && c != L' ' && c != L'$' && c != L'-' && c != L'_') return false;
    }
    return true;
}

void listGroups(CadHost& host)
{
    AcDbDictionary* groups = nullptr;
    if (host.database()->getGroupDictionary(groups, AcDb::kForRead) != Acad::eOk) {
        log(L"The drawing has no group dictionary.\n");
        return;
    }
    int count = 0;
    AcDbDictionaryIterator* it = groups->newIterator();
    for (; !it->done(); it->next()) {
        AcDbGroup* group = nullptr;
        // An entry that does not open as a group is neither listed nor counted in the total.
        if (acdbOpenObject(group, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        log(L"Group \"" + std::wstring(it->name()) + L"\": " + std::to_wstring(group->numEntities()) +
            L" member(s)" + (group->isSelectable() ? L"" : L", not selectable") + L"\n");
        group->close();
        ++count;
    }
    // The iterator belongs to the caller and is deleted while the dictionary it walks is still
    // open.
    delete it;
    groups->close();
    log(std::to_wstring(count) + L" group(s).\n");
}

void groupCommand(CadHost& host)
{
    std::wstring name;
    // False is a cancel; a plain Enter comes back as an empty name and becomes "*" below.
    if (!host.promptToken(L"Enter a group name or [*/?] <*>: ", name)) return;
    if (name == L"?") {
        listGroups(host);
        return;
    }
    if (name.empty()) name = L"*";
    if (name != L"*" && !isValidGroupName(name)) {
        host.reportFailure(L"Invalid group name \"" + name + L"\".");
        return;
    }
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) {
        log(L"Nothing selected; no group created.\n");
        return;
    }
    AcDbObjectIdArray members;
    for (const AcDbObjectId& id : ids) members.append(id);
    AcDbGroup* group = new AcDbGroup();
    AcDbObjectId groupId;
    Acad::ErrorStatus es = group->append(members);
    if (es == Acad::eOk) es = AcDbGroup::addToGroupDictionary(host.database(), group, name.c_str(), groupId);
    if (es != Acad::eOk) {
        // Until the dictionary has accepted the group it still belongs to this function, so a
        // failure of either step deletes it instead of closing it.
        delete group;
        host.reportFailure(es == Acad::eDuplicateKey ? L"A group named \"" + name + L"\" already exists."
                                                     : L"The group could not be created.");
        return;
    }
    // Read back before closing, since for "*" the stored name is not the one typed.
    std::wstring stored = group->name();
    group->close();
    log(L"Group \"" + stored + L"\" created with " + std::to_wstring(ids.size()) + L" member(s).\n");
}

}  // namespace

// All four leave recordsUndo at its default of true, so the copy commands are registered like
// those that change the drawing.
void registerClipboardCommands(CadHost& host)
{
    host.addBuiltin(L"COPYCLIP", copyClipCommand);
    host.addBuiltin(L"COPYBASE", copyBaseCommand);
    host.addBuiltin(L"PASTECLIP", pasteClipCommand);
    host.addBuiltin(L"GROUP", groupCommand);
}
