// The realtime-check dialog of the jigs: switches the realtime collision check on or off
// (setting USE_REALTIME_CHECK, int) and sets the check distance in millimetres (setting
// LASTUSED_DIST_CHECK, double; default 3000). The dialog template is named
// "nvkRealtimeCheck": check box 1001 ("Echtzeit-Prüfung aktiv"), edit 1002 (distance), OK,
// Cancel. A distance that is not a number above 0 is refused with a message and the dialog
// stays open. OK writes both settings (declared keys with their own save type, undeclared ones as configuration) and answers 1; Cancel writes nothing
// and answers 0.
#pragma once

class NORVAKVARS;

// The settings store of the calling module (GetNorvakVarsPtr() for null).
int standardRealtimeCheckDialog(NORVAKVARS* vars = nullptr);

constexpr int kRealtimeCheckIdActive = 1001;
constexpr int kRealtimeCheckIdDistance = 1002;
constexpr double kRealtimeCheckDefaultDistance = 3000.0;
