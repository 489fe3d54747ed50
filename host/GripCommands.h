// The host's grip editing command (GRIPEDIT).
#pragma once

class CadHost;

void registerGripCommands(CadHost& host);
