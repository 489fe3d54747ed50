// The grouped lines of one parts-list or item-list run: manufacturer groups holding type groups
// (parts list) and prefix groups holding item-number groups (item lists). The collection owns
// every group and line filed in it; releasing it releases them all.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "nvkBauteildaten.h"

struct nvkPipeStuecklisteBtGroup {
    int typeNumber = -1;
    std::list<std::unique_ptr<nvkBauteildaten>> lines;
    // Lines by their merge key, so equal lines are found without walking the group.
    std::unordered_map<std::wstring, std::vector<std::list<std::unique_ptr<nvkBauteildaten>>::iterator>> index;
};

struct nvkPipeStuecklisteHstGroup {
    std::wstring manufacturer;
    std::vector<std::unique_ptr<nvkPipeStuecklisteBtGroup>> typeGroups;
};

struct nvkPipePoslisteBtGroup {
    std::wstring number;
    std::vector<std::unique_ptr<nvkBauteildaten>> lines;
};

struct nvkPipePoslistePrefixGroup {
    std::wstring prefix;
    std::vector<std::unique_ptr<nvkPipePoslisteBtGroup>> numberGroups;
};

struct nvkPipeListGroups {
    std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>> manufacturers;
    std::vector<std::unique_ptr<nvkPipePoslistePrefixGroup>> prefixes;

    // The parts-list lines in manufacturer-group, type-group and line order.
    std::vector<const nvkBauteildaten*> stuecklisteLines() const;
    // The item-list lines in prefix-group, number-group and line order.
    std::vector<const nvkBauteildaten*> poslisteLines() const;
};

// Files the line and each of its child lines on its own (takes ownership of the line).
void addToStueckliste(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& manufacturers,
                      nvkBauteildaten* line);
// Orders every prefix group's number groups by their number text (plain character order).
void sortPoslisteNumbers(nvkPipeListGroups& groups);
