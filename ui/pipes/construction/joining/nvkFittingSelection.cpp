/*
 * Turns a dialog choice into a catalogue product, and a product into a component. The dialog
 * leaves its answer in static fields, which nvkSelectFittingForStep reads after the dialog is gone
 * and checks against the catalogue manager. The resulting catalogue id and article number are what
 * nvkNewCatalogueNetComponent takes to find the drawing folder and build the part.
 */
#include "nvkFittingSelection.h"

#include "CModuleResourceSwitch.h"
#include "HostLog.h"
#include "WinTypes.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogManager.h"
#include "nvkNewNetComponent.h"

int nvkSelectFittingForStep(double pressure, double dn, nvkFittingChoice& choice)
{
    // An unknown pressure, gathered as -1, reaches the dialog as 0.
    double pn = pressure > 0.0 ? pressure : 0.0;
    double size = dn > 0.0 ? dn : 0.0;
    INT_PTR result = IDCANCEL;
    {
        CModuleResourceSwitch resources;
        nvkArmaturAuswahlDlg dialog(nullptr, &pn, &size);
        result = dialog.DoModal();
    }
    if (result != IDOK) return 0;
    nvkCatalogManager* catalogues = nvkDtCatalogManager::getDtInstance();
    // The choice is filled only after this lookup succeeds, so Cancel or an unknown product leaves
    // the caller's choice as it was.
    const nvkCatalogProduct* product =
        catalogues->findProduct(nvkArmaturAuswahlDlg::lastCatalog, nvkArmaturAuswahlDlg::lastProduct);
    if (!product) {
        acutPrintError(L"\nDas Bauteil %ls ist im Katalog %ls nicht vorhanden.\n", nvkArmaturAuswahlDlg::lastProduct.c_str(),
                       nvkArmaturAuswahlDlg::lastCatalog.c_str());
        return 0;
    }
    choice.catalogue = nvkArmaturAuswahlDlg::lastCatalog;
    choice.product = product->getArtNr();
    choice.text = product->getKtext();
    // A catalogue without info still counts as success; kdx and maker then keep what the caller
    // had in them.
    if (const nvkCatalogInfo* info = catalogues->findCatalogInfo(choice.catalogue)) {
        choice.kdx = info->getKdxKey();
        choice.maker = info->getStrDisplayName();
    }
    // Only the value 1 selects connection 1; any other install direction joins by connection 0.
    choice.joiningPort = nvkArmaturAuswahlDlg::einbaurichtung == 1 ? 1 : 0;
    return 1;
}

int nvkNewCatalogueNetComponent(nvkDbNetComponent*& component, double unitFactor, const std::wstring& catalogue,
                                const std::wstring& product)
{
    // Cleared first, so the early return below hands back null and not a stale pointer.
    component = nullptr;
    nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(catalogue);
    if (!info || info->getStrRootPath().empty() || product.empty()) return 0;
    return newNetComponent(component, unitFactor, info->getStrRootPath(), product, false);
}
