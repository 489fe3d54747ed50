/*
 * Sets a short system variable on construction and restores the old value on destruction.
 */
#include "GETSETVAR.h"

#include "AcEdInput.h"
#include "AcEditor.h"
#include "SystemVariables.h"

namespace {

void setShort(const std::wstring& name, int value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    acedSetVar(name.c_str(), &rb);
}

}  // namespace

GETSETVAR::GETSETVAR(const wchar_t* name, int value) : m_name(name ? name : L"")
{
    resbuf rb{};
    // Only a value read as RTSHORT is kept for the destructor; the new value is set either way.
    if (acedGetVar(m_name.c_str(), &rb) == RTNORM && rb.restype == RTSHORT) {
        m_old = rb.resval.rint;
        m_saved = true;
    }
    setShort(m_name, value);
}

GETSETVAR::~GETSETVAR()
{
    if (m_saved) setShort(m_name, m_old);
}

void GETSETVAR::set(int value) const { setShort(m_name, value); }
