// Code-page conversions and the number readers of the C runtime, as the modules call them.
// Code pages: UTF-8 (65001), Windows-1252 (1252), and the system's 8-bit code page (CP_ACP),
// which is 1252 here as on a German Windows. Numbers always use '.' as decimal point, whatever
// the process's locale.
#pragma once

#include "WinTypes.h"

#define CP_ACP 0u
#define CP_UTF8 65001u

UINT GetACP();

// Sizes count characters (wide) and bytes (narrow); a source length of -1 takes the source up
// to and with its terminator. With a destination size of 0 the size needed is returned. 0 with
// ERROR_INSUFFICIENT_BUFFER when the destination is too small, ERROR_INVALID_PARAMETER for an
// unknown code page.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationChars);
// Characters the code page lacks become the default character ('?' unless given).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, BOOL* usedDefaultChar);

double _wtof(const wchar_t* text);
int _wtoi(const wchar_t* text);
