// The resources of the label library: dialog templates, control ids, the print-preview tool
// bar and the German print and preview strings.
#pragma once

#include "WinTypes.h"

// Dialogs.
#define IDD_CHOOSE_LABEL 2000
#define IDD_EDIT_LABEL 2001
#define IDD_EDIT_PROFILES 2002
#define IDD_RENAME 2003
#define IDD_UNIT 2004
#define IDR_PREVIEW_TOOLBAR 30723
#define IDR_LABEL_FRAME 1047

// Help contexts handed to the common dialog initialisation.
#define HELP_CHOOSE_LABEL 0x13240000u
#define HELP_EDIT_LABEL 0x13250000u
#define HELP_EDIT_PROFILES 0x13260000u
#define HELP_RENAME 0x13270000u
#define HELP_UNIT 0x13280000u

// Controls of the choice dialog.
#define IDC_PRINTER_TEXT 1036
#define IDC_CHOOSE_PRINTER 1013
#define IDC_PRODUCER 1019
#define IDC_LABEL_TYPE 1018
#define IDC_PRINT_FRAMES 1017
#define IDC_NEW_PRODUCER 1009
#define IDC_EDIT_DATA 1006
#define IDC_PROFILE 1020
#define IDC_EDIT_STYLES 1014
#define IDC_SHEET_SKETCH 1039
#define IDC_COUNT_TEXT 1038
#define IDC_PREVIEW 1011
#define IDC_PRINT 1012

// Controls the two editors share.
#define IDC_EDIT_ENTER 1003
#define IDC_COPY 1001
#define IDC_DELETE 1002
#define IDC_APPLY 1015
#define IDC_DISCARD 1000

// Label editor.
#define IDC_LABEL_LIST 1018
#define IDC_NEW_LABEL 1008
#define IDC_UNIT_TEXT 1046
#define IDC_WIDTH 1035
#define IDC_HEIGHT 1026
#define IDC_HORIZONTAL_GAP 1027
#define IDC_VERTICAL_GAP 1034
#define IDC_SHEET_TOP 1032
#define IDC_SHEET_BOTTOM 1024
#define IDC_SHEET_LEFT 1028
#define IDC_SHEET_RIGHT 1030
#define IDC_INNER_TOP 1033
#define IDC_INNER_BOTTOM 1025
#define IDC_INNER_LEFT 1029
#define IDC_INNER_RIGHT 1031

// Style editor.
#define IDC_PROFILE_LIST 1021
#define IDC_NEW_PROFILE 1010
#define IDC_SAMPLE_TEXT 1042
#define IDC_SAMPLE_HIGHLIGHT 1041
#define IDC_SAMPLE_HEADER 1040
#define IDC_FONT_TEXT 1016
#define IDC_FONT_HIGHLIGHT 1005
#define IDC_FONT_HEADER 1004
#define IDC_ALIGN_LEFT 1044
#define IDC_ALIGN_CENTRE 1043
#define IDC_ALIGN_RIGHT 1045

// Rename and unit dialogs.
#define IDC_NAME 1023
#define IDC_UNIT_LIST 1037

// Registers everything above under the library's instance; unregistered on unload.
void registerTagsmithResources(HINSTANCE module);
void unregisterTagsmithResources(HINSTANCE module);
