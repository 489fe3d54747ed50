// The host's command for the system's own settings store (NORVAKVARS), beside SETVAR for the
// host's system variables: a script sets what a planner would set in an options dialog.
#pragma once

class CadHost;

void registerSettingsCommands(CadHost& host);
