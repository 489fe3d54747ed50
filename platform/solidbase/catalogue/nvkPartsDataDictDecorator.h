// Static record that registers a catalogue table kind name with the factory making its table
// class. Object modules declare one per kind; the record removes its kind again when it is
// destroyed (module unload). The loader of parts sets creates tables through these factories.
//
// Optionally a kind names the least number of values a leaf of each level must carry; the
// fill reports shorter leaves with file and place and makes no row of them.
#pragma once

#include <string>
#include <vector>

class nvkPartsDataDict;

using nvkPartsDataDictFactory = nvkPartsDataDict* (*)();

class nvkPartsDataDictDecorator {
public:
    nvkPartsDataDictDecorator(nvkPartsDataDictFactory factory, const wchar_t* kindName, int minValuesLevel1 = 0,
                              int minValuesLevel2 = 0, int minValuesLevel3 = 0, int minValuesLevel4 = 0);
    ~nvkPartsDataDictDecorator();
    nvkPartsDataDictDecorator(const nvkPartsDataDictDecorator&) = delete;
    nvkPartsDataDictDecorator& operator=(const nvkPartsDataDictDecorator&) = delete;

    // The factory of a kind (exact, case-sensitive name), or null when none is registered.
    static nvkPartsDataDictFactory findFactory(const std::wstring& kindName);
    // A new table of the kind, or null when the kind is unknown.
    static nvkPartsDataDict* createTable(const std::wstring& kindName);
    // The least number of values of a leaf at level 1..4 for the kind (0: no minimum).
    static int minValuesFor(const std::wstring& kindName, int level);
    static std::vector<std::wstring> registeredKinds();

private:
    std::wstring m_kindName;
    nvkPartsDataDictFactory m_factory;
};
