// Registry of part classification functions: object modules add a type function (trade,
// category, part name, further text and IFC classification of a part) and a code function
// (numeric classification codes of a catalogue product from its texts). The library asks
// the registered functions in the order they were added; the first that answers true wins.
#pragma once

#include <string>
#include <vector>

class AcDbEntity;

class nvkBauteilKlassifizierung {
public:
    // Outputs may be null (then skipped). True when the part was classified.
    using TypeFunction = bool (*)(const AcDbEntity* part, std::wstring* trade, std::wstring* category,
                                  std::wstring* partName, std::wstring* furtherText, std::wstring* ifcEntity,
                                  std::wstring* ifcType, std::wstring* ifcPredefinedType);
    // False only for a catalogue kind the function does not serve.
    using CodeFunction = bool (*)(const std::wstring& catalogueKind, const std::wstring& categoryKey,
                                  const std::wstring& productType, const std::wstring& furtherText, int& groupType,
                                  int& code1, int& code2, int& code3);

    // Adds the pair (a pair added before is not added twice). Either may be null.
    static void addTypeFunctions(TypeFunction typeFunction, CodeFunction codeFunction);
    // Removes the pair's functions (module unload).
    static void removeTypeFunctions(TypeFunction typeFunction, CodeFunction codeFunction);
    static int typeFunctionCount();

    static bool getPartTypeTexts(const AcDbEntity* part, std::wstring* trade, std::wstring* category,
                                 std::wstring* partName, std::wstring* furtherText, std::wstring* ifcEntity,
                                 std::wstring* ifcType, std::wstring* ifcPredefinedType);
    static bool getPartTypeCodes(const std::wstring& catalogueKind, const std::wstring& categoryKey,
                                 const std::wstring& productType, const std::wstring& furtherText, int& groupType,
                                 int& code1, int& code2, int& code3);
};
