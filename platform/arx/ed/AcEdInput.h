// Prompts of the host's command line: points, distances, angles, numbers, strings,
// keywords and entity picks. Headless, answers come from HostInput (the script or the
// test); what does not parse as the input asked for is re-prompted as the host would.
#pragma once

#include <memory>
#include <string>

#include "AcDbObjectId.h"
#include "Acad.h"
#include "resbuf.h"

// Prompt results. RTNORM and RTCAN are the host's; the others are ours, distinct from both.
constexpr int RTNORM = 5100;
constexpr int RTNONE = 5000;   // Enter on an empty answer
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;   // Escape, or no input left
constexpr int RTREJ = -5003;
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005; // a keyword (or, with RSG_OTHER, arbitrary text) was typed

// acedInitGet flags.
constexpr int RSG_NONULL = 1;
constexpr int RSG_NOZERO = 2;
constexpr int RSG_NONEG = 4;
constexpr int RSG_NOLIM = 8;
constexpr int RSG_GETZ = 16;
constexpr int RSG_DASH = 32;
constexpr int RSG_2D = 64;
constexpr int RSG_OTHER = 128;

// The token a script or test gives for Escape.
inline constexpr const wchar_t* kEscapeToken = L"*CANCEL*";

// Sets flags and keywords for the next prompt only. Keywords are separated by blanks; a
// keyword may be typed in full or by its upper-case part ("Ende" as "E"); with "_" the
// list holds local keywords, then "_", then their global names.
int acedInitGet(int flags, const wchar_t* keywordList = nullptr);
// Takes the flags and keywords acedInitGet set for the next prompt (they are cleared), for
// prompts of other parts of the host (selection sets).
int arxTakeInitGet(std::wstring& keywordList);

// The keyword (or, with RSG_OTHER, the text) of the last RTKWORD answer.
int acedGetInput(wchar_t* result);
int acedGetInput(wchar_t* result, std::size_t size);

int acedGetPoint(const ads_point basePoint, const wchar_t* prompt, ads_point result);
int acedGetCorner(const ads_point basePoint, const wchar_t* prompt, ads_point result);
int acedGetDist(const ads_point basePoint, const wchar_t* prompt, double* result);
int acedGetAngle(const ads_point basePoint, const wchar_t* prompt, double* result);
int acedGetReal(const wchar_t* prompt, double* result);
int acedGetInt(const wchar_t* prompt, int* result);
// cronly non-zero: the answer may hold blanks (in scripts: a quoted token).
int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result);
int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result, std::size_t size);
int acedGetKword(const wchar_t* prompt, wchar_t* result);
int acedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t size);

// Entity picks: a handle ("2A"), "L"/"LAST" (the last entity of the current space). A pick
// that hits nothing answers RTERROR after "Nothing selected."; Escape answers RTCAN.
int acedEntSel(const wchar_t* prompt, ads_name entity, ads_point pickPoint);
int acedNEntSelP(const wchar_t* prompt, ads_name entity, ads_point pickPoint, int pickFlag,
                 double transform[4][4], resbuf** containers);

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);

// The last point picked or typed (LASTPOINT).
void arxLastPoint(ads_point point);
void arxSetLastPoint(const ads_point point);

// The 1-based number of a typed keyword in a keyword list ("Local1 Local2 _ Global1 Global2")
// and its global name; 0 when it is none of them. A keyword matches typed in full, or by a
// prefix at least as long as its leading capitals ("LInks" as "LI" or "LIN"); "_" in front
// of the typed text matches the global names.
int arxMatchKeyword(const std::wstring& keywordList, const std::wstring& typed, std::wstring& global);
// A keyword list read once into what matching needs. A menu that offers the same list to many
// prompts keeps the one it read and hands it on (AcEdJig::setKeywordList), so no prompt reads or
// looks for the list again; the last few lists read are kept and given out again.
class ArxKeywordList;
std::shared_ptr<const ArxKeywordList> arxReadKeywordList(const std::wstring& keywordList);
// The list's text as it was read.
const std::wstring& arxKeywordListText(const ArxKeywordList& keywordList);
int arxMatchKeyword(const ArxKeywordList& keywordList, const std::wstring& typed, std::wstring& global);

// Parses "x,y" / "x,y,z" / "@dx,dy[,dz]" (relative to LASTPOINT); false for anything else.
bool arxParsePoint(const std::wstring& text, ads_point point);
