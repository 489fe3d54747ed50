#include "acdbRegApp.h"

#include "AcDbDatabase.h"
#include "AcEdInput.h"

int acdbRegApp(const wchar_t* appName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !appName || !*appName) return RTERROR;
    return db->registerApplication(appName) ? RTNORM : RTERROR;
}
