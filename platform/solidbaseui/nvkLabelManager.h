// The label manager's update-function slot: per label kind one function that refreshes a
// label from the object it labels. A UI module sets it at load and takes it away at unload,
// so no label update reaches a module that is gone.
//
// Choices of this stand-in: one function per kind (a later set replaces it); setting null
// clears the slot; updating a kind without a function does nothing and answers false.
#pragma once

#include <string>

class AcDbObject;
class nvkDbLabel;

using nvkLabelUpdateFunc = void (*)(const AcDbObject* object, nvkDbLabel* label);

class nvkLabelManager {
public:
    static void setLabelUpdateFunc(const wchar_t* kind, nvkLabelUpdateFunc function);
    static void removeLabelUpdateFunc(const wchar_t* kind);
    static nvkLabelUpdateFunc labelUpdateFunc(const std::wstring& kind);
    // Runs the kind's function on a label; false when the kind has none.
    static bool updateLabel(const std::wstring& kind, const AcDbObject* object, nvkDbLabel* label);
    static int labelUpdateFuncCount();
    static void reset();
};
