// GETSETVAR: a scope object that sets an integer system variable (ORTHOMODE ...) for its
// lifetime and puts the value it found back when it ends, on every way out. A variable that
// cannot be read is set all the same and left as set (nothing to restore).
#pragma once

#include <string>

class GETSETVAR {
public:
    GETSETVAR(const wchar_t* name, int value);
    ~GETSETVAR();
    GETSETVAR(const GETSETVAR&) = delete;
    GETSETVAR& operator=(const GETSETVAR&) = delete;
    // Sets the variable again while the scope lasts (the first value is still restored).
    void set(int value) const;

private:
    std::wstring m_name;
    bool m_saved = false;
    int m_old = 0;
};
