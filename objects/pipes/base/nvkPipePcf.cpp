/*
 * Builds the PCF text of a pipe from its two end points, one DN and the connection type and free
 * state of its ports. Each helper starts its own new line, so the main function only decides which
 * blocks appear and in what order: start weld, pipe points, end weld, null positions.
 */
#include "nvkPipePcf.h"

#include <cwchar>

#include "NvkAnschluss.h"
#include "sformat.h"

namespace {

constexpr int kWelded = 1;
constexpr int kBranch = 5;

void appendFormatted(std::wstring& text, const wchar_t* format, const AcGePoint3d& point, double dn)
{
    text += sformat(format, point.x, point.y, point.z, dn);
}

void appendPoint(std::wstring& text, const wchar_t* keyword, const AcGePoint3d& point, double dn)
{
    std::wstring format = L"\n    ";
    format += keyword;
    format += L"          %.2f %.2f %.2f %.2f";
    appendFormatted(text, format.c_str(), point, dn);
}

void appendWeld(std::wstring& text, const AcGePoint3d& at, double dn)
{
    text += sformat(L"\n\nSCHWEISSNAHT#Schweißnaht DN %.2f, Stärke nicht bekannt", dn);
    // A weld has no length here, so both its end points are the same point.
    appendPoint(text, L"END-POINT", at, dn);
    appendPoint(text, L"END-POINT", at, dn);
}

void appendNullPosition(std::wstring& text, const AcGePoint3d& at)
{
    text += sformat(L"\n\nEND-POSITION-NULL    %.2f %.2f %.2f", at.x, at.y, at.z);
}

}  // namespace

AcGePoint3d nvkPipeChordMidpoint(const AcGePoint3d& start, const AcGePoint3d& end)
{
    // From (0,0,0) to (100,40,0) this gives (50,20,0).
    return start + (end - start) * 0.5;
}

std::wstring nvkPipePcfText(const AcGePoint3d& start, const AcGePoint3d& end, const NvkAnschluss& startPort,
                            const NvkAnschluss& endPort, double dn)
{
    std::wstring text;
    if (startPort.getVerbindungsTyp() == kWelded) appendWeld(text, start, dn);
    if (startPort.getVerbindungsTyp() == kBranch || endPort.getVerbindungsTyp() == kBranch) {
        appendPoint(text, L"BRANCH1-POINT", end, dn);
        // The start is the centre point whichever of the two ports has the branch type.
        appendPoint(text, L"CENTRE-POINT", start, dn);
    } else {
        appendPoint(text, L"END-POINT", start, dn);
        appendPoint(text, L"END-POINT", end, dn);
    }
    if (endPort.getVerbindungsTyp() == kWelded) appendWeld(text, end, dn);
    if (startPort.isFree()) appendNullPosition(text, start);
    if (endPort.isFree()) appendNullPosition(text, end);
    return text;
}
