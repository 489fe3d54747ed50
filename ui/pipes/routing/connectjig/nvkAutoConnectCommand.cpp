// The command and the pipe jigs' entry of the automatic connection.

#include "nvkPipeAutoConnect.h"

void startPipeAutoConnect()
{
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::create();
    AcDbObjectId first;
    AcDbObjectId second;
    nvkPipeAutoConnect::connectAnschluesse(jig, first, 0, second, 0, 1, nullptr);
    delete jig;
}

// "AUTO-CONNECT" gives the first port (options offered), "ANSCHWEISS" both (no options).
int nvkConnectPortsFromStep(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort, std::wstring& message)
{
    message.clear();
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::create();
    const int interactive = toPart.isNull() ? 1 : 0;
    const int result = nvkPipeAutoConnect::connectAnschluesse(jig, fromPart, fromPort, toPart, toPort, interactive,
                                                              nullptr);
    delete jig;
    return result;
}
