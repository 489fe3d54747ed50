/*
 * Tells placeholders from readable objects by opening each id for reading and looking at its proxy
 * view, then words the refusal for one object or a whole selection. Both entry points share the
 * same look-up, which changes nothing in the drawing. A null id, or one that does not open, does
 * not count as a placeholder and passes.
 */
#include "nvkPlaceholderGuard.h"

#include <string>

#include "AcDbObject.h"
#include "AcDbProxyObject.h"
#include "HostLog.h"

namespace {

struct Placeholder {
    bool found = false;
    bool damaged = false;
    std::wstring className;
    std::wstring module;
};

Placeholder placeholderOf(const AcDbObjectId& id)
{
    Placeholder result;
    if (id.isNull()) return result;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || !object) return result;
    const ProxyView view = arxProxyView(object);
    if (view.cls) {
        result.found = true;
        result.damaged = view.damage && view.damage->damaged;
        // The names are copied while the object is still open, so the messages can be built after
        // it is closed.
        result.className = view.cls->className;
        result.module = view.cls->appName;
    }
    object->close();
    return result;
}

std::wstring describe(const Placeholder& placeholder)
{
    // Damage is reported ahead of the module, whose name is then left out.
    if (placeholder.damaged) return L"kept for a damaged " + placeholder.className + L" row";
    return L"of " + placeholder.className + L" (module \"" +
           (placeholder.module.empty() ? std::wstring(L"unknown") : placeholder.module) + L"\" is not loaded)";
}

}  // namespace

bool nvkRefusePlaceholder(const AcDbObjectId& id)
{
    const Placeholder placeholder = placeholderOf(id);
    if (!placeholder.found) return false;
    acutPrintError(L"The selected object %ls is a placeholder %ls: pipe commands leave it unchanged "
                   L"(ERASE removes it).",
                   id.handle().text().c_str(), describe(placeholder).c_str());
    return true;
}

int nvkDropPlaceholders(std::vector<AcDbObjectId>& ids)
{
    std::vector<AcDbObjectId> kept;
    Placeholder first;
    int dropped = 0;
    for (const AcDbObjectId& id : ids) {
        const Placeholder placeholder = placeholderOf(id);
        if (!placeholder.found) {
            kept.push_back(id);
            continue;
        }
        // Only the first placeholder is kept, as the example in the message. Of five ids with two
        // placeholders, three stay in their order and the answer is 2.
        if (dropped++ == 0) first = placeholder;
    }
    if (dropped == 0) return 0;
    ids = kept;
    acutPrintError(L"%d of the selected objects are placeholders (e.g. %ls): pipe commands leave them unchanged "
                   L"(ERASE removes them).",
                   dropped, describe(first).c_str());
    return dropped;
}
