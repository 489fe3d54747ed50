// What the pre-wall construction reads of a module's catalogue product: its geometry values
// (IW_GEOMETRIE, 1-based in file order), its weight (GEWICHT), its article number and that of
// its catalogue root; and the product an inserted module names in its "NORVAK_PRODUCT" data.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class CIWProduct;

double moduleGeometry(const CIWProduct* product, int index);  // 0 when absent
double moduleWeight(const CIWProduct* product);                // kg, 0 without a product
std::wstring moduleArticle(const CIWProduct* product);
std::wstring moduleRootArticle(const CIWProduct* product);
// The catalogue product named by the block's "NORVAK_PRODUCT" data; null when it has none or
// the catalogue does not know it.
CIWProduct* moduleProductOf(AcDbObjectId blockReference);
