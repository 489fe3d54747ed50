// acdbRegApp: registers an application name for extended data in the working drawing, as a
// module does for each drawing it sees before it writes that application's data.
//
// Choices of this host: RTNORM when the name is registered afterwards, whether new or known
// before; RTERROR for an empty or invalid name (symbol-table name rules) or when there is no
// working drawing, which is then left as it was.
#pragma once

int acdbRegApp(const wchar_t* appName);
