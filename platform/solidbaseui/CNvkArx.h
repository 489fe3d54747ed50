// The CAD connector's wrapper handlers: named functions that take a node tree and answer one,
// called by programs outside the module (in-process callers of the host).
//
// Choices of this stand-in: one handler per name, names compared exactly; adding a name again
// replaces its handler; calling a name without a handler answers null and says nothing.
#pragma once

#include <string>

class CNode;

using CNvkWrapperHandler = CNode* (*)(CNode* input);

class CNvkArx {
public:
    static void addWrapperHandler(const wchar_t* name, CNvkWrapperHandler handler);
    static void removeWrapperHandler(const wchar_t* name);
    static bool hasWrapperHandler(const std::wstring& name);
    // The handler's answer; null when the name has no handler.
    static CNode* callWrapperHandler(const std::wstring& name, CNode* input);
    static int wrapperHandlerCount();
    static void reset();
};
