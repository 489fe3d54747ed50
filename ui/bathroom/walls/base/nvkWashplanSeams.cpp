/*
 * Holds one shared table, which a reset returns to null entries.
 */
#include "nvkWashplanSeams.h"

WashplanConstructionSeams& washplanConstructionSeams()
{
    static WashplanConstructionSeams seams;
    return seams;
}

void washplanResetSeams()
{
    washplanConstructionSeams() = WashplanConstructionSeams();
}
