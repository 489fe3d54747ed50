// What the bathroom lists share: the head data of their text exports (today's date, the project
// information from the drawing's settings), the support folder, and the paging of a theme's
// print engine.
#pragma once

#include <string>

class CDC;
class CPrintEngine;
class CPrintInfo;
class CProjectInfo;

// A drawing setting as text (save type 2); empty when it has none.
std::wstring listSettingText(const wchar_t* key);
// Today's date (UTC) as "%02d.%02d.%02d" of day, month and four-digit year.
std::wstring utcDateText();
// Project number PR_NR, title "PR_1 - PR_2" and today's date; an empty number or title
// becomes one blank.
CProjectInfo washplanProjectInfo();
// The bathroom module's support folder (print masks, text and spreadsheet templates), ending
// in '/'; empty before the module is loaded.
std::wstring washplanSupportFolder();

// Lays the engine's tree out from the print record's current page; the page count.
int layoutListPages(CPrintEngine& engine, CDC* dc, CPrintInfo* info);
// Renders the pages firstPage to lastPage (counted from 1).
void renderListPages(CPrintEngine& engine, CDC* dc, int firstPage, int lastPage);
