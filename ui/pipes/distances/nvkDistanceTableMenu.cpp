#include "nvkDistanceTableMenu.h"

#include <string>
#include <vector>

#include "CAbstandsTabellenDlg.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "NvkKeyWordManager.h"
#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkTubeplanModule.h"

namespace {

enum class MenuAction { Edit, New, Delete };

// What an offered entry does. The chosen keyword is looked up here, in menu order, so only an
// entry the menu offered can act, and a table is found by the entry, not by text taken apart.
struct Offer {
    std::wstring keyword;
    MenuAction action;
    nvkAbstandsTabelle* table;
};

}  // namespace

int nvkEditAbstandsTabelle(nvkAbstandsTabelle* table)
{
    nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
    INT_PTR result = 0;
    {
        CMfcResourceScope resources(nvkTubeplanInstance());
        CAbstandsTabellenDlg dialog(table);
        result = dialog.DoModal();
    }
    if (result == IDOK) {
        if (!store->saveToFile()) {
            acutPrintError(L"\nFehler: Die Abstandstabellen konnten nicht in \"%ls\" gespeichert werden.",
                           store->fileName().c_str());
        }
    } else {
        store->reload();
    }
    return static_cast<int>(result);
}

void onAbstaendeButton(const CString&)
{
    nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
    std::vector<Offer> offers;
    std::vector<nvkAbstandsTabelle*> tables;
    for (POSITION pos = store->getFirstTabellePosition(); pos;) tables.push_back(store->getNextTabelle(pos));

    // Ids and names come from the file: they go in escaped, so they stay one entry each.
    CString menu = L"|CMD|";
    for (nvkAbstandsTabelle* table : tables) {
        menu += NKWM::MenuEntry(table->getId(), L"", table->getDisplayName());
        offers.push_back({table->getId(), MenuAction::Edit, table});
    }
    if (!tables.empty()) menu += L"<SEPARATOR>";
    menu += nvkTubeplanText(L"<NEW||Neue Abstandstabelle>").c_str();
    offers.push_back({L"NEW", MenuAction::New, nullptr});
    if (!tables.empty()) {
        menu += nvkTubeplanText(L"<DEL||Abstandstabelle löschen").c_str();
        for (nvkAbstandsTabelle* table : tables) {
            menu += NKWM::MenuEntry(L"DEL" + table->getId(), L"", table->getDisplayName());
            offers.push_back({L"DEL" + table->getId(), MenuAction::Delete, table});
        }
        menu += L">";
    }

    NvkKeyWordManager manager(true);
    manager.init(menu);
    const CString key = manager.getCommandFromContextMenu(1, nullptr);
    if (key.IsEmpty()) return;
    for (const Offer& offer : offers) {
        if (offer.keyword != key.str()) continue;
        switch (offer.action) {
        case MenuAction::New:
            nvkEditAbstandsTabelle(store->newTabelle());
            return;
        case MenuAction::Delete:
            // Only in memory: the next save writes it, a reload brings the table back.
            store->removeTabelle(offer.table);
            return;
        case MenuAction::Edit:
            nvkEditAbstandsTabelle(offer.table);
            return;
        }
    }
}
