// The user's private temporary folder of the manifolds and the copy of a written file into
// it. The folder lies below Basekit's temporary folder, belongs to the user alone (mode 0700)
// and is refused when something else stands at its name; the copy is written under a
// temporary name and renamed over the fixed name, so a link planted there is replaced and
// never followed.
#pragma once

#include <string>

// The folder with a trailing '/', made when missing; empty when it cannot be made private.
std::wstring verteilerPrivateTempFolder();
// Copies the file to that name in the private folder; false when it could not.
bool copyToPrivateTemp(const std::wstring& source, const std::wstring& name);
