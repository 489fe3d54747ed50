/*
 * Reads and writes the host's system variables through resbufs: a keeper takes the value when
 * constructed and, if that read succeeded, writes it back when destroyed.
 */
#include "WallSysVars.h"

#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcGePoint3d.h"
#include "SystemVariables.h"
#include "nvkSetUcs.h"

TextVarKeeper::TextVarKeeper(const wchar_t* name) : m_name(name)
{
    resbuf value{};
    if (acedGetVar(name, &value) == RTNORM && value.restype == RTSTR && value.resval.rstring) {
        m_old = value.resval.rstring;
        m_saved = true;
    }
    // m_old holds its own copy, so the string the host returned is released here.
    if (value.restype == RTSTR) delete[] value.resval.rstring;
}

TextVarKeeper::~TextVarKeeper()
{
    if (m_saved) set(m_old);
}

void TextVarKeeper::set(const std::wstring& text) const
{
    resbuf value{};
    value.restype = RTSTR;
    value.resval.rstring = const_cast<wchar_t*>(text.c_str());
    acedSetVar(m_name, &value);
}

SysVarKeeper::SysVarKeeper(const wchar_t* name) : m_name(name)
{
    m_saved = acedGetVar(name, &m_value) == RTNORM;
}

SysVarKeeper::~SysVarKeeper()
{
    if (!m_saved) return;
    acedSetVar(m_name, &m_value);
    // Freed only after the last write, which still reads it.
    if (m_value.restype == RTSTR && m_value.resval.rstring) delete[] m_value.resval.rstring;
}

void SysVarKeeper::restore() const
{
    if (m_saved) acedSetVar(m_name, &m_value);
}

int SysVarKeeper::intValue() const
{
    // A failed read gives 0 too, so 0 does not prove that the variable was 0.
    return m_saved && m_value.restype == RTSHORT ? m_value.resval.rint : 0;
}

void setShortVar(const wchar_t* name, int value)
{
    resbuf rb{};
    rb.restype = RTSHORT;
    // The cast keeps only what fits a short, so callers stay within -32768 to 32767.
    rb.resval.rint = static_cast<short>(value);
    acedSetVar(name, &rb);
}

void setRealVar(const wchar_t* name, double value)
{
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    acedSetVar(name, &rb);
}

void setPointVar(const wchar_t* name, const AcGePoint3d& world)
{
    resbuf rb{};
    rb.restype = RTPOINT;
    KoordtransWCS_UCS(world, rb.resval.rpoint);
    acedSetVar(name, &rb);
}
