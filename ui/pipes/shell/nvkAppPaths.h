// The module's application folders, each ending in a separator: kind 6 holds drawing blocks
// and dialog pictures (the wall discs and their pictures among them), kind 7 the support files
// (item-list print layouts and spreadsheet templates, "Labels\" blocks), kind 8 the empty
// spreadsheet template and kind 9 the parts-list print layout and spreadsheet template.
#pragma once

#include <string>

// Taken from the module's application object. Before it exists (or after it left), kinds 6 and
// 7 give the folders it would give below the installation's data root; kinds 8 and 9 are empty.
std::wstring getAppPathKind6();
std::wstring getAppPathKind7();
std::wstring getAppPathKind8();
std::wstring getAppPathKind9();
