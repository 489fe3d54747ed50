// Item-number labels of a wall's profiles in one viewport of its assembly layout: one label per
// numbered profile, placed in front of the profile as the viewport sees it and pushed apart so
// that labels do not cover each other.
#pragma once

#include "AcDbObjectId.h"

class CInstwand;

void labelProfilesInViewport(AcDbObjectId viewport, CInstwand* wall);

// Label points closer than this to an earlier label (in the plane across the view), or anchors
// closer than kAnchorSpacing, are moved on in steps of kLabelStep; after kMaxLabelSteps steps
// the label stays where it is.
constexpr double kLabelSpacing = 200.0;
constexpr double kAnchorSpacing = 100.0;
constexpr double kLabelStep = 10.0;
constexpr int kMaxLabelSteps = 2000;
