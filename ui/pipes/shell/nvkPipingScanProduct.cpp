#include "nvkPipingScanProduct.h"

#include "CRuntimeClass.h"
#include "CWnd.h"
#include "nvkCatalogInfo.h"
#include "nvkCatalogManager.h"

namespace {

constexpr wchar_t kPipingModule[] = L"3D_PIPING";
constexpr wchar_t kScanNode[] = L"ScanFile";

}  // namespace

// The product of one drawing of such a folder: its file title is its article number.
class nvkPipingScanProduct : public nvkCatalogProduct, public CCmdTarget {
    DECLARE_DYNCREATE(nvkPipingScanProduct)

public:
    nvkPipingScanProduct() = default;
    ~nvkPipingScanProduct() override = default;
};

// The framework's classes carry no run-time class of their own here: the chain ends at this
// class.
CCmdTarget* nvkPipingScanProduct::CreateObject()
{
    return new nvkPipingScanProduct;
}

const CRuntimeClass nvkPipingScanProduct::runtimeClass_nvkPipingScanProduct = {
    "nvkPipingScanProduct", &nvkPipingScanProduct::CreateObject, nullptr};

void nvkTubeplanRegisterScanProduct()
{
    nvkCatalogManager::getInstance()->setHandlerClassForNode(kPipingModule, kScanNode,
                                                             RUNTIME_CLASS(nvkPipingScanProduct));
}

void nvkTubeplanUnRegisterScanProduct()
{
    nvkCatalogManager::getInstance()->removeHandlerClassForNode(kPipingModule, kScanNode,
                                                                RUNTIME_CLASS(nvkPipingScanProduct));
}
