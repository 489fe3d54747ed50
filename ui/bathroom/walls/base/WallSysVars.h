// The drawing variables the wall placements change for their prompts (OSMODE, SNAPANG,
// SNAPBASE, ORTHOMODE ...): a keeper that puts a variable back on every way out, and setters.
#pragma once

#include <string>

#include "resbuf.h"

class AcGePoint3d;

class SysVarKeeper {
public:
    explicit SysVarKeeper(const wchar_t* name);
    ~SysVarKeeper();
    SysVarKeeper(const SysVarKeeper&) = delete;
    SysVarKeeper& operator=(const SysVarKeeper&) = delete;
    // Puts the kept value back now (the keeper still restores at its end).
    void restore() const;
    // The kept value of an integer variable; 0 for any other kind.
    int intValue() const;

private:
    const wchar_t* m_name;
    resbuf m_value{};
    bool m_saved = false;
};

// A text system variable (CLAYER ...) kept for a scope and put back at its end.
class TextVarKeeper {
public:
    explicit TextVarKeeper(const wchar_t* name);
    ~TextVarKeeper();
    TextVarKeeper(const TextVarKeeper&) = delete;
    TextVarKeeper& operator=(const TextVarKeeper&) = delete;
    void set(const std::wstring& text) const;

private:
    const wchar_t* m_name;
    std::wstring m_old;
    bool m_saved = false;
};

void setShortVar(const wchar_t* name, int value);
void setRealVar(const wchar_t* name, double value);
// A point variable, given in world coordinates and set in the current UCS.
void setPointVar(const wchar_t* name, const AcGePoint3d& world);
