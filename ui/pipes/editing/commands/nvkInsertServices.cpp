// The valve insert's services as the libraries have them: the component from the product's
// catalogue drawing, and its placing in a picked run. The catalogue library keeps neither
// add-on parts nor insertion names of its products yet, so those entries stay empty.
#include <memory>

#include "CString.h"
#include "InsertAndMoveManager.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkInsertCommands.h"
#include "nvkNewNetComponent.h"
#include "nvkTubeplanModule.h"
#include "CDialog.h"

namespace {

nvkDbNetComponent* componentOfProduct(const nvkCatalogProduct& product, std::wstring& drawingPath)
{
    nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(product.getCatalogueId());
    const std::wstring folder = info ? info->getStrRootPath() : std::wstring();
    drawingPath = folder + L"/" + product.getArtNr();
    if (!info || folder.empty()) return nullptr;
    nvkDbNetComponent* component = nullptr;
    if (!newNetComponent(component, 1.0, folder, product.getArtNr(), false)) return nullptr;
    return component;
}

AcDbObjectId placeComponent(nvkDbNetComponent* component, const std::wstring& insertClass)
{
    // Installed as drawn: the catalogue does not give installation positions yet.
    CString why;
    const AcDbObjectId id = InsertAndMoveManager::startInsert(component, insertClass.c_str(), 128, 0, 0, &why);
    // A refused insertion says why; a cancelled one (no reason) says nothing.
    if (id.isNull() && !why.IsEmpty()) AfxMessageBox(nvkTubeplanText(why.str()).c_str());
    return id;
}

}  // namespace

void nvkInsertServicesAttach()
{
    nvkInsertSeams().newNetComponent = &componentOfProduct;
    nvkInsertSeams().insertComponent = &placeComponent;
}

void nvkInsertServicesDetach() { nvkInsertSeams() = nvkInsertServices(); }
