// The module's application folders, each ending in a separator: kind 6 holds drawing blocks
// and dialog pictures (the wall discs and their pictures among them), kind 7 the support files.
#pragma once

#include <string>

// Taken from the module's application object; before it exists (or after it left) the folders
// it would give below the installation's data root.
std::wstring getAppPathKind6();
std::wstring getAppPathKind7();
