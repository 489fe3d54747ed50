// Data exchange of number-expression fields (CNumString) with drop-down lists and edits.
//
// Towards the control the field's text is written as it stands. Towards the field the
// control's text becomes the field's text when it evaluates (keywords of the field, macros and
// expressions included); otherwise the user is told why (warning box) and the exchange fails,
// leaving the field unchanged. DDX_CBNumiString and DDX_CBNumfString serve drop-down lists (the
// field's own print format decides how numbers are written, "i" and "f" name the callers'
// whole and decimal fields), DDX_NumiString an edit. A missing control exchanges nothing.
#pragma once

class CDataExchange;
class CNumString;

void DDX_CBNumiString(CDataExchange* exchange, int id, CNumString& value);
void DDX_CBNumfString(CDataExchange* exchange, int id, CNumString& value);
void DDX_NumiString(CDataExchange* exchange, int id, CNumString& value);
