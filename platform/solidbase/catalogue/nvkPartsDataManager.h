// Lookups in the node trees of parts-set files.
#pragma once

#include <string>

class CNode;

class nvkPartsDataManager {
public:
    // Finds the table node of that name below the root (depth first, the root excluded) and
    // answers a copy that the caller deletes; null when there is none. kindName and groupName
    // receive the node's "TABELLENART" and "GRUPPE" values (empty when it has none).
    static CNode* findDictNodeFromRoot(std::wstring& kindName, std::wstring& groupName, const std::wstring& name,
                                       CNode* root);
};
