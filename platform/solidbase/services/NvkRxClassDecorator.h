// Static record of one runtime class of a module: its name, its parent's name, the class
// initialiser and descriptor function, and the module it belongs to. The module's
// application base (NvkAppDbx) registers the records of its module when the module is
// loaded, parents before children, and removes them again, children first, on unload.
// A record removes itself from the list when it is destroyed (module unload).
#pragma once

#include <string>
#include <vector>

#include "WinTypes.h"

class AcRxClass;

class NvkRxClassDecorator {
public:
    using ClassInitFunc = AcRxClass* (*)();
    using VoidInitFunc = void (*)();
    using DescFunc = AcRxClass* (*)();

    // moduleInstance points at the module's instance handle, which may be set after the
    // record is made; the two trailing integers are kept as given (pass -1, -1).
    NvkRxClassDecorator(const wchar_t* className, const wchar_t* parentName, ClassInitFunc initialiser,
                        DescFunc desc, HINSTANCE* moduleInstance, int reserved1 = -1, int reserved2 = -1);
    NvkRxClassDecorator(const wchar_t* className, const wchar_t* parentName, VoidInitFunc initialiser,
                        DescFunc desc, HINSTANCE* moduleInstance, int reserved1 = -1, int reserved2 = -1);
    ~NvkRxClassDecorator();
    NvkRxClassDecorator(const NvkRxClassDecorator&) = delete;
    NvkRxClassDecorator& operator=(const NvkRxClassDecorator&) = delete;

    const std::wstring& className() const { return m_className; }
    const std::wstring& parentName() const { return m_parentName; }
    HINSTANCE moduleInstance() const { return m_moduleInstance ? *m_moduleInstance : nullptr; }
    // Runs the initialiser and answers the class (its descriptor afterwards).
    AcRxClass* initialise() const;
    AcRxClass* descriptor() const { return m_desc ? m_desc() : nullptr; }

    // The records of a module in registration order: parents before children (a parent of
    // another module or of the host counts as there); records in the order they were made
    // otherwise.
    static std::vector<const NvkRxClassDecorator*> recordsOf(HINSTANCE moduleInstance);
    // Registers the module's classes in that order; answers how many.
    static int registerClassesOf(HINSTANCE moduleInstance);
    // Removes the module's classes from the class dictionary, children first.
    static int unregisterClassesOf(HINSTANCE moduleInstance);

private:
    std::wstring m_className;
    std::wstring m_parentName;
    ClassInitFunc m_init = nullptr;
    VoidInitFunc m_voidInit = nullptr;
    DescFunc m_desc = nullptr;
    HINSTANCE* m_moduleInstance = nullptr;
};
