// The module's application paths the lists and labels read their support files from, each
// ending in a separator: kind 7 (item-list print layouts, item-list spreadsheet templates,
// "Labels\" blocks), kind 8 (the empty spreadsheet template) and kind 9 (parts-list print
// layout and spreadsheet template). Empty while the module's application object is missing.
#pragma once

#include <string>

class NvkAppDbx;

std::wstring getAppPathKind7(const NvkAppDbx* app = nullptr);
std::wstring getAppPathKind8(const NvkAppDbx* app = nullptr);
std::wstring getAppPathKind9(const NvkAppDbx* app = nullptr);
