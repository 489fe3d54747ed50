// The valve insert's services as the libraries have them: the component from the product's
// catalogue drawing, its placing in a picked run, and from the catalogue library the
// product's add-on parts and the insertion names of its items.
#include <memory>

#include "CString.h"
#include "InsertAndMoveManager.h"
#include "nvkCatalogCmds.h"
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

AcDbObjectId placeComponent(nvkDbNetComponent* component, const std::wstring& insertClass, int position,
                            int possiblePositions)
{
    CString why;
    const AcDbObjectId id =
        InsertAndMoveManager::startInsert(component, insertClass.c_str(), 128, position, possiblePositions, &why);
    // A refused insertion says why; a cancelled one (no reason) says nothing.
    if (id.isNull() && !why.IsEmpty()) AfxMessageBox(nvkTubeplanText(why.str()).c_str());
    return id;
}

void addCatalogueAnbauteile(const nvkCatalogProduct& product, AcDbObjectIdArray& ids)
{
    nvkCatalogCmds::addAnbauteile(product, ids);
}

bool catalogueInsertionNames(const nvkCatalogProduct& item, std::wstring names[5])
{
    const nvkDtExtCatalogItemData& data = item.getExtCatalogData();
    names[0] = data.getTecInsNameHz();
    names[1] = data.getTecInsNameTw();
    names[2] = data.getTecInsNameAw();
    names[3] = data.getTecInsNameGas();
    names[4] = data.getTecInsNameLuft();
    for (int i = 0; i < 5; ++i)
        if (!names[i].empty()) return true;
    return false;
}

}  // namespace

void nvkInsertCatalogueAttach()
{
    nvkInsertSeams().addAnbauteile = &addCatalogueAnbauteile;
    nvkInsertSeams().insertionNames = &catalogueInsertionNames;
}

void nvkInsertCatalogueDetach()
{
    nvkInsertSeams().addAnbauteile = nullptr;
    nvkInsertSeams().insertionNames = nullptr;
}

void nvkInsertServicesAttach()
{
    nvkInsertSeams().newNetComponent = &componentOfProduct;
    nvkInsertSeams().insertComponent = &placeComponent;
}

void nvkInsertServicesDetach() { nvkInsertSeams() = nvkInsertServices(); }
