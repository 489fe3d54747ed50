/*
 * Keeps two process-wide lists of function pointers, one answering texts and one answering codes,
 * and asks them in order until one returns true. A registered pair is split between the lists, so
 * a part's texts and a product's codes may be answered by functions of different modules. Modules
 * must take their functions out before they unload, or the lists would point at code that is gone.
 */
#include "nvkBauteilKlassifizierung.h"

#include <algorithm>

namespace {

std::vector<nvkBauteilKlassifizierung::TypeFunction>& typeFunctions()
{
    // Being local to the function, the list is built on first use, so a module can register from a
    // static initialiser whatever the initialisation order.
    static std::vector<nvkBauteilKlassifizierung::TypeFunction> functions;
    return functions;
}

std::vector<nvkBauteilKlassifizierung::CodeFunction>& codeFunctions()
{
    static std::vector<nvkBauteilKlassifizierung::CodeFunction> functions;
    return functions;
}

template <typename T>
void addOnce(std::vector<T>& list, T f)
{
    // Null is dropped here, which lets the query loops call each entry without a check. A repeated
    // function keeps its first position and so its precedence.
    if (f && std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
}

}  // namespace

void nvkBauteilKlassifizierung::addTypeFunctions(TypeFunction typeFunction, CodeFunction codeFunction)
{
    addOnce(typeFunctions(), typeFunction);
    addOnce(codeFunctions(), codeFunction);
}

void nvkBauteilKlassifizierung::removeTypeFunctions(TypeFunction typeFunction, CodeFunction codeFunction)
{
    auto& types = typeFunctions();
    // A null or unknown function matches no entry and leaves the list as it is.
    types.erase(std::remove(types.begin(), types.end(), typeFunction), types.end());
    auto& codes = codeFunctions();
    codes.erase(std::remove(codes.begin(), codes.end(), codeFunction), codes.end());
}

int nvkBauteilKlassifizierung::typeFunctionCount()
{
    return static_cast<int>(typeFunctions().size());
}

bool nvkBauteilKlassifizierung::getPartTypeTexts(const AcDbEntity* part, std::wstring* trade, std::wstring* category,
                                                 std::wstring* partName, std::wstring* furtherText,
                                                 std::wstring* ifcEntity, std::wstring* ifcType,
                                                 std::wstring* ifcPredefinedType)
{
    for (TypeFunction f : typeFunctions()) {
        // The outputs are handed straight through and not reset between functions or when none
        // answers.
        if (f(part, trade, category, partName, furtherText, ifcEntity, ifcType, ifcPredefinedType)) return true;
    }
    return false;
}

bool nvkBauteilKlassifizierung::getPartTypeCodes(const std::wstring& catalogueKind, const std::wstring& categoryKey,
                                                 const std::wstring& productType, const std::wstring& furtherText,
                                                 int& groupType, int& code1, int& code2, int& code3)
{
    for (CodeFunction f : codeFunctions()) {
        if (f(catalogueKind, categoryKey, productType, furtherText, groupType, code1, code2, code3)) return true;
    }
    return false;
}
