// Dialog data exchange: the DDX functions move a value between a member and a control (towards
// the member when the exchange saves), the DDV functions check a saved value. A text that does
// not read as the member's type, or a value out of range, shows the framework's message
// ("Please enter an integer." ...), puts the focus back on the control and fails the exchange,
// so UpdateData answers FALSE and OnOK keeps the dialog open.
#pragma once

#include "CDataExchange.h"
#include "CString.h"

void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
void DDX_Text(CDataExchange* exchange, int id, long& value);
void DDX_Text(CDataExchange* exchange, int id, double& value);
void DDX_Text(CDataExchange* exchange, int id, float& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The radio group that starts at id (up to the next control with WS_GROUP): the 0-based
// index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
void DDX_LBString(CDataExchange* exchange, int id, CString& value);
void DDX_LBStringExact(CDataExchange* exchange, int id, CString& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value);
void DDX_Slider(CDataExchange* exchange, int id, int& value);
void DDX_Scroll(CDataExchange* exchange, int id, int& value);

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
void DDV_MinMaxLong(CDataExchange* exchange, long value, long minimum, long maximum);
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* exchange, const double& value, double minimum, double maximum);
void DDV_MinMaxFloat(CDataExchange* exchange, const float& value, float minimum, float maximum);
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars);

// The number readers DDX_Text uses: whole text, surrounding blanks allowed, "." as the
// decimal point; false for anything else.
bool ddxReadInt(const CString& text, long long& value);
bool ddxReadDouble(const CString& text, double& value);
