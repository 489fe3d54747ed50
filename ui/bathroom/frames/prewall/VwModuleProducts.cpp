/*
 * Null-tolerant reads of a catalogue product, plus the lookup from a block reference's attached
 * data to its product; the lookup's null result can go straight into the readers, which answer 0
 * or an empty string.
 */
#include "VwModuleProducts.h"

#include "CIWProduct.h"
#include "RESBUFCLASS.h"
#include "nvkCatalogManager.h"

double moduleGeometry(const CIWProduct* product, int index)
{
    return product ? product->geometryValue(index) : 0.0;
}

double moduleWeight(const CIWProduct* product)
{
    return product ? product->weight : 0.0;
}

std::wstring moduleArticle(const CIWProduct* product)
{
    return product ? product->getArtNr() : std::wstring();
}

std::wstring moduleRootArticle(const CIWProduct* product)
{
    if (!product || !product->getRootItem()) return std::wstring();
    return product->getRootItem()->getArtNr();
}

CIWProduct* moduleProductOf(AcDbObjectId blockReference)
{
    RESBUFCLASS data;
    if (!data.readFrom(blockReference, L"NORVAK_PRODUCT")) return nullptr;
    // Items 3 and 4: the catalogue key and the product key.
    const resbuf* item = data.chain();
    std::wstring texts[4];
    // The index advances on every item, text or not, so a non-string item leaves its slot empty
    // instead of shifting the keys; a chain shorter than four leaves the remaining slots empty.
    for (int k = 0; item && k < 4; ++k, item = item->rbnext)
        if (item->restype == 1000 || item->restype == 1001) texts[k] = item->resval.rstring ? item->resval.rstring : L"";
    if (texts[2].empty() || texts[3].empty()) return nullptr;
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    if (!manager) return nullptr;
    // The cast also gives null when the entry found is not a CIWProduct.
    return dynamic_cast<CIWProduct*>(manager->findProduct(texts[2], texts[3]));
}
