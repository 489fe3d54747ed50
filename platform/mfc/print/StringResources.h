// String resources: texts a module registers under an id, looked up in the current resource
// module first (as the extension chain does), then in every other module.
#pragma once

#include "CString.h"
#include "WinTypes.h"

// Ids of the framework's own strings that a module may replace with its own texts.
#define AFX_IDS_ONEPAGE 0xF012
#define AFX_IDS_TWOPAGE 0xF013
#define AFX_IDS_PREVIEWPAGEDESC 0xF014
#define AFX_IDS_PRINTONPORT 0xF015
#define AFX_IDS_PRINTDEFAULTEXT 0xF016
#define AFX_IDS_PRINTDEFAULT 0xF017
#define AFX_IDS_PRINTFILTER 0xF018
#define AFX_IDS_PRINTCAPTION 0xF019
#define AFX_IDS_PRINTTOFILE 0xF01A
#define AFX_IDS_PRINTPAGENUM 0xF01B
#define AFX_IDP_COMMAND_FAILURE 0xF11B

void mfcRegisterString(UINT id, const wchar_t* text, HINSTANCE module = nullptr);
void mfcUnregisterStrings(HINSTANCE module);
// The text, or the framework's own text for its ids, or "" for an unknown id.
CString mfcLoadString(UINT id);
