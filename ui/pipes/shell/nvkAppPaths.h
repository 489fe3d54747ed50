// The application paths of the pipe UI module that other packages use to find support files.
#pragma once

#include <string>

class NvkAppDbx;

// The module's folder of drawing blocks and pictures (application path of kind 6), ending in the
// folder separator: "behaelterbau/" (vessel feet and dimension sheets), "Armaturbau/",
// "verteilerbau/" lie below it. A null application object means the module's own (found by its
// name "Tubeplan18"); without one the installation's data root is asked directly.
std::wstring getAppPathKind6(const NvkAppDbx* application);
