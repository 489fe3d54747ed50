/*
 * Holds the one debug interface that the library draws through, so drawing code need not check
 * whether anyone is watching. beginPicture returns that interface when its current mode is among
 * those asked for and null otherwise, and the draw calls and endPicture do nothing on null.
 */
#include "LoopDebug.h"

namespace loopdebug {
namespace {
CDebugging* g_debugging = nullptr;
}

void setInterface(CDebugging* debugging)
{
    // Only the pointer is kept and nothing here deletes it, so it must be reset to null before the
    // object goes away.
    g_debugging = debugging;
}

CDebugging* getInterface()
{
    return g_debugging;
}

CDebugging* pictureFor(std::initializer_list<int> modes)
{
    if (!g_debugging)
        return nullptr;
    const int mode = g_debugging->getMode();
    for (int m : modes)
        if (m == mode)
            return g_debugging;
    return nullptr;
}

CDebugging* beginPicture(std::initializer_list<int> modes, bool clearFirst)
{
    CDebugging* d = pictureFor(modes);
    if (d && clearFirst)
        d->clear();
    return d;
}

void endPicture(CDebugging* debugging, int level, const wchar_t* caption, int refreshKind)
{
    if (!debugging)
        return;
    debugging->refresh(refreshKind);
    debugging->showStep(level, CString(caption));
}

void drawPoint(CDebugging* debugging, const nvkBasePoint2d& p, unsigned int colour)
{
    if (debugging)
        debugging->drawPoint(p, colour);
}

void drawLine(CDebugging* debugging, const nvkBasePoint2d& a, const nvkBasePoint2d& b, unsigned int colour)
{
    if (debugging)
        debugging->drawLine(a, b, colour);
}

void drawEdge(CDebugging* debugging, const nvkBasePoint2d& a, const nvkBasePoint2d& b, unsigned int colour)
{
    if (debugging)
        debugging->drawEdge(a, b, colour);
}

} // namespace loopdebug
