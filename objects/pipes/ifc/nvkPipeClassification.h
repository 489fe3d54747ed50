// Classification of pipe parts and network components for the part classification registry
// of the 3D base library: trade, category, part name and IFC classification of a part, and the
// numeric codes of a catalogue product from its texts. Both rest on one table of 34 rows
// (buildTypeTable), built on first use.
//
// Network components are read through nvkNetComponentReader: the library class that carries
// a component's group type and its three codes is not part of this module, so the reader is
// handed in (null: network components are not classified).
#pragma once

#include <string>

class AcDbEntity;

// Group type and the three classification codes of a network component; false for an entity
// that is not one.
using nvkNetComponentReader = bool (*)(const AcDbEntity* entity, int& groupType, int& code1, int& code2, int& code3);
void nvkSetNetComponentReader(nvkNetComponentReader reader);

// The type function registered first with addTypeFunctions.
bool getPartTypeTexts(const AcDbEntity* part, std::wstring* trade, std::wstring* category, std::wstring* partName,
                      std::wstring* furtherText, std::wstring* ifcEntity, std::wstring* ifcType,
                      std::wstring* ifcPredefinedType);

// The classification function registered second.
bool getPartTypeCodes(const std::wstring& catalogueKind, const std::wstring& categoryKey,
                      const std::wstring& productType, const std::wstring& furtherText, int& groupType, int& code1,
                      int& code2, int& code3);

// Texts of a row by its codes; false (outputs untouched) when no row has them.
bool findTypeByCodes(int code1, int code2, int code3, std::wstring* categoryKey, std::wstring* productType,
                     std::wstring* furtherText, std::wstring* ifcEntity, std::wstring* ifcType,
                     std::wstring* ifcPredefinedType);

// Codes of a row by its texts; the outputs are -1 first, false when no row matches.
bool findCodesByTexts(const std::wstring& categoryKey, const std::wstring& productType,
                      const std::wstring& furtherText, int& code1, int& code2, int& code3);

// The classification of one of the module's part classes by runtime name (trade, category and
// part name as German keys, untranslated); false for another class.
bool nvkPipePartClassTexts(const std::wstring& className, std::wstring& categoryKey, std::wstring& partNameKey,
                           std::wstring& ifcEntity, std::wstring& ifcType, std::wstring& ifcPredefinedType);

// Classifies a network component of the given group type and codes (the type function's second
// branch); false for a group type other than 3 and 6.
bool nvkClassifyNetComponent(int groupType, int code1, int code2, int code3, std::wstring* trade,
                             std::wstring* category, std::wstring* partName, std::wstring* furtherText,
                             std::wstring* ifcEntity, std::wstring* ifcType, std::wstring* ifcPredefinedType);
