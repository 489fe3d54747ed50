// RESBUFCLASS: builds a result-buffer chain item by item and owns it, so extended data can be
// put together without freeing by hand; the chain goes with the object.
#pragma once

#include "resbuf.h"

class RESBUFCLASS {
public:
    RESBUFCLASS() = default;
    ~RESBUFCLASS();
    RESBUFCLASS(const RESBUFCLASS&) = delete;
    RESBUFCLASS& operator=(const RESBUFCLASS&) = delete;

    // Appends a text item (application names 1001, texts 1000); a null text is stored empty.
    void Append(short groupCode, const wchar_t* text);
    // The chain in the order appended (null while empty); still owned by this object.
    resbuf* GetRb() const { return m_head; }
    int Count() const { return m_count; }
    void Clear();

private:
    resbuf* m_head = nullptr;
    resbuf* m_tail = nullptr;
    int m_count = 0;
};
