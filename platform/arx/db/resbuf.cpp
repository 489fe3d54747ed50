/*
 * Builds, frees and copies chains of typed values. One classifier maps a group code to the union
 * member in use, and both freeing and copying ask it whether an item owns heap memory, so changing
 * its ranges changes ownership too. Items start zeroed, which lets a string be set, or an item be
 * freed, before any value was stored.
 */
#include "resbuf.h"

#include <cstring>
#include <cwchar>

// The tests run in order and the early ones give only an upper bound, relying on lower codes
// having returned already. Code 70 fails the bounds 9, 39 and 59 and stops at 79, so it is kInt16.
// A code in a gap, such as 85, falls through to kNone and is treated as owning nothing.
ResbufValueKind resbufValueKind(int code)
{
    // Negative codes: entity names (-1, -2), the filter operators "<OR" ... (-4).
    if (code == -4 || code == -3) return ResbufValueKind::kString;
    if (code < 0) return ResbufValueKind::kObjectId;
    // Result types of prompts and command arguments (RTREAL ... RTLONG).
    switch (code) {
    case 5001: case 5004: return ResbufValueKind::kReal;
    case 5002: case 5009: return ResbufValueKind::kPoint;
    case 5003: return ResbufValueKind::kInt16;
    case 5005: return ResbufValueKind::kString;
    case 5006: case 5007: return ResbufValueKind::kObjectId;
    case 5010: return ResbufValueKind::kInt32;
    default: break;
    }
    if (code <= 9) return ResbufValueKind::kString;
    if (code <= 39) return ResbufValueKind::kPoint;
    if (code <= 59) return ResbufValueKind::kReal;
    if (code <= 79) return ResbufValueKind::kInt16;
    if (code >= 90 && code <= 99) return ResbufValueKind::kInt32;
    if (code == 100 || code == 101 || code == 102 || code == 105) return ResbufValueKind::kString;
    if (code >= 110 && code <= 139) return ResbufValueKind::kPoint;
    if (code >= 140 && code <= 149) return ResbufValueKind::kReal;
    if (code >= 160 && code <= 169) return ResbufValueKind::kInt64;
    if (code >= 170 && code <= 179) return ResbufValueKind::kInt16;
    if (code >= 210 && code <= 239) return ResbufValueKind::kPoint;
    if (code >= 270 && code <= 299) return ResbufValueKind::kInt16;
    if (code >= 300 && code <= 309) return ResbufValueKind::kString;
    if (code >= 310 && code <= 319) return ResbufValueKind::kBinary;
    if (code >= 320 && code <= 329) return ResbufValueKind::kString;
    if (code >= 330 && code <= 369) return ResbufValueKind::kObjectId;
    if (code >= 370 && code <= 389) return ResbufValueKind::kInt16;
    if (code >= 390 && code <= 399) return ResbufValueKind::kObjectId;
    if (code >= 400 && code <= 409) return ResbufValueKind::kInt16;
    if (code >= 410 && code <= 419) return ResbufValueKind::kString;
    if (code >= 420 && code <= 429) return ResbufValueKind::kInt32;
    if (code >= 430 && code <= 439) return ResbufValueKind::kString;
    if (code >= 440 && code <= 459) return ResbufValueKind::kInt32;
    if (code >= 460 && code <= 469) return ResbufValueKind::kReal;
    if (code >= 470 && code <= 479) return ResbufValueKind::kString;
    if (code >= 999 && code <= 1009) return ResbufValueKind::kString;
    if (code >= 1010 && code <= 1039) return ResbufValueKind::kPoint;
    if (code >= 1040 && code <= 1059) return ResbufValueKind::kReal;
    if (code >= 1060 && code <= 1070) return ResbufValueKind::kInt16;
    if (code == 1071) return ResbufValueKind::kInt32;
    return ResbufValueKind::kNone;
}

resbuf* acutNewRb(int groupCode)
{
    auto* rb = new resbuf;
    // The zeroed link ends the chain at this item, and the zeroed value gives a null string or
    // buffer that delete[] accepts.
    std::memset(rb, 0, sizeof(resbuf));
    rb->restype = static_cast<short>(groupCode);
    return rb;
}

// The group code alone decides which pointer is deleted. Changing restype after a string or buffer
// was stored would leak it or delete the wrong union member.
static void freeValue(resbuf* rb)
{
    switch (resbufValueKind(rb->restype)) {
    case ResbufValueKind::kString: delete[] rb->resval.rstring; rb->resval.rstring = nullptr; break;
    case ResbufValueKind::kBinary: delete[] rb->resval.rbinary.buf; rb->resval.rbinary.buf = nullptr; break;
    default: break;
    }
}

int acutRelRb(resbuf* chain)
{
    while (chain) {
        // The link is read first because the item is gone after the delete. A null chain skips the
        // loop.
        resbuf* next = chain->rbnext;
        freeValue(chain);
        delete chain;
        chain = next;
    }
    return 5100;
}

void acutRbSetString(resbuf* item, const wchar_t* text)
{
    if (!item) return;
    // The old string is freed unseen, so the item must be zeroed or already hold a string; a
    // number in the union would be taken for a pointer. The text must not be the item's own
    // string, which is gone before the copy is made.
    delete[] item->resval.rstring;
    item->resval.rstring = nullptr;
    if (!text) return;
    std::size_t n = std::wcslen(text);
    item->resval.rstring = new wchar_t[n + 1];
    // The count n + 1 takes the terminator along: "ABC" copies four characters.
    std::wmemcpy(item->resval.rstring, text, n + 1);
}

resbuf* acutCopyRb(const resbuf* chain)
{
    resbuf* head = nullptr;
    // Points at the link to fill next: head at first, then the last copy's rbnext. The order is
    // kept without a special case for the first item, and a null chain answers null.
    resbuf** tail = &head;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        resbuf* copy = acutNewRb(rb->restype);
        // Copies the whole union, which is enough for numbers, points and entity names. Strings
        // and buffers now share the source's pointer and are replaced below.
        copy->resval = rb->resval;
        switch (resbufValueKind(rb->restype)) {
        case ResbufValueKind::kString:
            // Must be cleared first: acutRbSetString frees the string it finds, which here would
            // be the source's.
            copy->resval.rstring = nullptr;
            acutRbSetString(copy, rb->resval.rstring);
            break;
        case ResbufValueKind::kBinary:
            copy->resval.rbinary.buf = nullptr;
            if (rb->resval.rbinary.buf && rb->resval.rbinary.clen > 0) {
                copy->resval.rbinary.buf = new char[rb->resval.rbinary.clen];
                std::memcpy(copy->resval.rbinary.buf, rb->resval.rbinary.buf, rb->resval.rbinary.clen);
            }
            break;
        default: break;
        }
        *tail = copy;
        tail = &copy->rbnext;
    }
    return head;
}
