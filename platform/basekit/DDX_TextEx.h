// DDX_TextEx: data exchange of a decimal number with an edit. Towards the edit the number is
// written without trailing zeros ("20", "12.5"); towards the member the edit's text is read
// with "." or "," as decimal mark. A text that is no finite number shows "Bitte geben Sie
// eine Zahl ein." and fails the exchange, leaving the member unchanged.
#pragma once

class CDataExchange;
class CString;

void DDX_TextEx(CDataExchange* exchange, int id, double& value);
// The reading DDX_TextEx does, for callers that check a text without an exchange.
bool readTextExNumber(const CString& text, double& value);
