// Result-buffer chains: typed values with a DXF group code, linked in a list. Used for DXF
// item lists, extended entity data and entity queries.
#pragma once

#include "Adesk.h"

using ads_real = double;
using ads_point = double[3];
using ads_name = Adesk::LongPtr[2];

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    wchar_t* rstring;
    Adesk::Int32 rlong;
    Adesk::Int64 mnInt64;
    ads_name rlname;
    struct {
        short clen;
        char* buf;
    } rbinary;
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// The kind of value a group code carries.
enum class ResbufValueKind { kNone, kString, kPoint, kReal, kInt16, kInt32, kInt64, kObjectId, kBinary };
ResbufValueKind resbufValueKind(int groupCode);

// Allocates one item whose value is zeroed (strings null).
resbuf* acutNewRb(int groupCode);
// Frees a whole chain, strings and binary chunks included.
int acutRelRb(resbuf* chain);
// Deep copy of a chain.
resbuf* acutCopyRb(const resbuf* chain);
// Sets the string of an item, replacing (and freeing) the previous one.
void acutRbSetString(resbuf* item, const wchar_t* text);
