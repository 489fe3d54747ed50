// CIWProduct: the catalogue product of an inserted bathroom component. The catalogue makes the
// products of the bathroom nodes ("BADPLANUNG", "PRODUKT" / "ScanFile") as objects of this
// class through its run-time class; what a product holds is filled in by the component work.
#pragma once

#include "CRuntimeClass.h"
#include "CWnd.h"

class CIWProduct : public CCmdTarget {
    DECLARE_DYNCREATE(CIWProduct)

public:
    CIWProduct() = default;
    ~CIWProduct() override = default;
};
