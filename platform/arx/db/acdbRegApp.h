// Registered applications of the working drawing's "APPID" table: registering a name before
// extended data of it is written, and looking a symbol up in one of the drawing's tables.
//
// acdbTblSearch(table, symbol, setNext) answers a new chain describing the record (group 0 the
// table's record kind, group 2 the symbol's name as stored, group 70 the flags 0), or null
// when the table or the symbol is unknown, or there is no working drawing; the caller frees it
// with acutRelRb. Tables: "APPID", "LAYER", "LTYPE", "BLOCK", "STYLE" (any case); names
// compare without regard to case, as the tables do. setNext is accepted and not used.
// acdbRegApp answers RTNORM when the name was added, RTERROR when it is held already, is
// empty, or there is no working drawing.
#pragma once

#include "resbuf.h"

resbuf* acdbTblSearch(const wchar_t* table, const wchar_t* symbol, int setNext);
int acdbRegApp(const wchar_t* appName);
