#include "CIWProduct.h"

// The product classes have no framework base class of their own here: the run-time class
// chain ends at this class.
CCmdTarget* CIWProduct::CreateObject()
{
    return new CIWProduct;
}

const CRuntimeClass CIWProduct::runtimeClass_CIWProduct = {"CIWProduct", &CIWProduct::CreateObject, nullptr};

namespace {
const bool g_registered = (CRuntimeClass::Register(RUNTIME_CLASS(CIWProduct)), true);
}  // namespace
