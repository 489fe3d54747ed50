// The head data the bathroom lists write into their text exports: today's date and the
// project information from the drawing's settings.
#pragma once

#include <string>

class CProjectInfo;

// Today's date (UTC) as "%02d.%02d.%02d" of day, month and four-digit year.
std::wstring utcDateText();
// Project number PR_NR, title "PR_1 - PR_2" and today's date; an empty number or title
// becomes one blank.
CProjectInfo washplanProjectInfo();
// The bathroom module's support folder (print masks, text and spreadsheet templates), ending
// in '/'; empty before the module is loaded.
std::wstring washplanSupportFolder();
