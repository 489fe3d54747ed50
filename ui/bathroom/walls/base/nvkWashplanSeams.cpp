#include "nvkWashplanSeams.h"

WashplanConstructionSeams& washplanConstructionSeams()
{
    static WashplanConstructionSeams seams;
    return seams;
}

WashplanComponentSeams& washplanComponentSeams()
{
    static WashplanComponentSeams seams;
    return seams;
}

void washplanResetSeams()
{
    washplanConstructionSeams() = WashplanConstructionSeams();
    washplanComponentSeams() = WashplanComponentSeams();
}
