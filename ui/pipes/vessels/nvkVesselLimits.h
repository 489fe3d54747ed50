// The ranges of a vessel's values: the dialog refuses a typed value outside them, and the
// reader of a vessel file or of a drawn vessel's data refuses a tree that holds one.
#pragma once

#include "GeometryConstants.h"

namespace vesselLimits {

constexpr double kMaxLength = 100000.0;  // 100 m: more is a typing slip
constexpr double kMaxFootSize = 10000.0;
constexpr double kMaxPressure = 1000.0;  // bar
constexpr int kMaxFeet = 100;            // per vessel, or per row of a rectangular vessel
constexpr int kMaxNozzles = 1000;        // per list
constexpr double kMaxTilt = kPi / 2.0;  // a body nozzle's tilt towards the axis

}  // namespace vesselLimits
