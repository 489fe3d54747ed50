// Files of catalogue folders. Catalogues come from installations whose file system ignores
// letter case ("KDX\" and "Kdx\" are one folder there); here each part of a path that does not
// exist as written is matched to an entry of its folder without regard to case.
#pragma once

#include <string>

// The host path of the existing regular file the path (Windows form allowed) names, matching
// parts without regard to case where needed; empty when there is none.
std::string existingCatalogueFile(const std::wstring& path);
