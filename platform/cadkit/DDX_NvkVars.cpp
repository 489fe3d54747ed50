/*
 * Exchanges int settings with dialog controls through a local value that is read from the store
 * first and written back only when saving.
 */
#include "DDX_NvkVars.h"

#include "DataExchange.h"
#include "NORVAKVARS.h"

namespace {

int readSetting(const wchar_t* key, int fallback)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    return vars ? vars->getInt(key, fallback, VST_DECLARED) : fallback;
}

void writeSetting(const wchar_t* key, int value)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (!vars) return;
    // A key unknown under VST_DECLARED is written again with VST_DIALOG.
    if (vars->set(key, value, VST_DECLARED) == kVarUnknownKey) vars->set(key, value, VST_DIALOG);
}

}  // namespace

void DDX_NvkVarsInt(CDataExchange* exchange, int id, const wchar_t* key, int minimum, int maximum)
{
    int value = readSetting(key, 0);
    DDX_Text(exchange, id, value);
    if (!exchange->m_bSaveAndValidate) return;
    // DDX_Text and this check throw on a refused entry, so writeSetting is not reached.
    DDV_MinMaxInt(exchange, value, minimum, maximum);
    writeSetting(key, value);
}

void DDX_NvkVarsCheck(CDataExchange* exchange, int id, const wchar_t* key)
{
    int value = readSetting(key, 0) != 0 ? 1 : 0;
    DDX_Check(exchange, id, value);
    if (exchange->m_bSaveAndValidate) writeSetting(key, value != 0 ? 1 : 0);
}
