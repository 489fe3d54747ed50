// CDebugging: the interface through which a caller may watch a layout step by step.
// The caller implements it; the library only calls it. The slot order is part of the
// interface: slots 1 to 6 and 10 exist and are never called by the library.
#pragma once

#include "CString.h"
#include "nvkBasePoint2d.h"

class CDebugging {
public:
    virtual void refresh(int kind) = 0;                                                   // slot 0
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void drawLine(nvkBasePoint2d from, nvkBasePoint2d to, unsigned int colour) = 0; // slot 7
    virtual void drawEdge(nvkBasePoint2d from, nvkBasePoint2d to, unsigned int colour) = 0; // slot 8
    virtual void drawPoint(nvkBasePoint2d point, unsigned int colour) = 0;                  // slot 9
    virtual void reserved10() {}
    virtual void clear() = 0;                                                              // slot 11
    virtual void showStep(int level, CString caption) = 0;                                 // slot 12
    virtual int getMode() = 0;                                                             // slot 13

    // Declared last: a destructor takes table slots of its own, which must not come before
    // the operations'.
    virtual ~CDebugging() = default;
};
