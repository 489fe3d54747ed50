/*
 * Fetches the variable's text at object scope and lets the tree parse it; when the store, the
 * object or the variable is missing, the tree stays untouched.
 */
#include "nvkObjectVariableTree.h"

#include <string>

#include "CNode.h"
#include "NORVAKVARS.h"
#include "nvkTubeplanModule.h"

bool nvkReadObjectVariableTree(const wchar_t* variable, AcDbObjectId objectId, CNode& tree)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars || objectId.isNull()) return false;
    std::wstring text;
    if (!vars->get(variable, text, VST_OBJECT, objectId)) return false;
    return tree.ReadFromString(text, L':');
}
