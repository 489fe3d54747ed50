// The manifold types of a "MANIFOLD2" catalogue: every "VERTEILERTYP" node of its content file
// gives one type record per variant, or per nominal size of a tubular type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nvkVerteilerBalkenDaten.h"

// Appends the file's types in file order; 1 when the file was read as a node tree, else 0.
int readVerteilerTypes(const std::wstring& contentFile, std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>>& list);

// The beam kind of a construction word; a word the catalogues do not know is a scale-block
// beam in a row (kind 1), drawn from the type's block drawing.
int verteilerKindOf(const std::wstring& constructionWord);
