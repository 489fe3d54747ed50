// What the catalogue manager keeps of a catalogue it has read (private to the manager's files).
#pragma once

#include <memory>
#include <vector>

#include "CNode.h"
#include "nvkCatalogManager.h"

// A catalogue's product file as read once: its root with the products in file order, and the
// leaves of its add-on parts for the look-up of a placed add-on part. Files added later
// (addCatalogFile) follow the file's products.
struct nvkCatalogManager::LoadedCatalogue {
    nvkCatalogRoot root;
    std::vector<std::unique_ptr<nvkCatalogProduct>> products;
    CNode file;
};

// A product of the module's registered class for the node kind (a run-time class that is also
// a product), or a plain one.
std::unique_ptr<nvkCatalogProduct> nvkCatalogMakeProduct(const CRuntimeClass* handler);
