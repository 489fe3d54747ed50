// Sets one network component onto another by their connection numbers ("1" is a part's
// first connection): the part is moved and turned so that its connection lies on the base's
// and faces it, and when both are in a drawing (and open for write) the two connections are
// joined. Both names empty: the part's drawing is drawn in the base's own coordinates, so it
// is moved the way the base was placed and nothing is joined. False when a named connection
// is not there (nothing moved) or the join fails.
#pragma once

#include <string>

class nvkDbNetComponent;

bool attachNetComponentsToEachOther(nvkDbNetComponent* base, nvkDbNetComponent* part, const std::wstring& baseName,
                                    const std::wstring& partName);
