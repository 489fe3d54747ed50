/*
 * Builds the one shared table on first use; entries set through the returned reference stay set
 * for later callers.
 */
#include "nvkVerteilerSeams.h"

nvkVerteilerSeamTable& nvkVerteilerSeams()
{
    static nvkVerteilerSeamTable table;
    return table;
}
