// Dialog data exchange with the settings store: a field bound to a setting instead of a member.
// Loading writes the setting's value into the control; saving reads the control, refuses a
// text that is no whole number or lies outside [minimum, maximum] with the framework's message
// (the setting keeps its value, the exchange fails) and stores the value otherwise. The setting
// is read and written with save type 2 (the scope it was declared with; a setting that was never
// declared is kept in the dialog memory).
#pragma once

#include <climits>

class CDataExchange;

void DDX_NvkVarsInt(CDataExchange* exchange, int id, const wchar_t* key, int minimum = INT_MIN, int maximum = INT_MAX);
// A check box bound to an int setting (0 off, anything else on; stored as 0 or 1).
void DDX_NvkVarsCheck(CDataExchange* exchange, int id, const wchar_t* key);
