// The values a connection definition may take where a person types them: in the connection
// dialog ("aned") and in the batch replacements ("neuesPN", "neuesDN"), which share these
// bounds so that a value the one accepts the other accepts too.
//
// 0 is a valid DN and a valid PN: it stands for "not given". A ventilation connection has no
// pressure rating (the dialog disables PN there and stores 0), a duct is sized by width and
// height, not DN, and the component connections "cdm" looks for are those with DN = PN = 0.
// A replacement from 0 is therefore a planner's real edit (filling in a missing DN).
//
// The upper bounds lie far beyond every size and rating of piping and ducting (flange ratings
// end at a few hundred bar, nominal sizes at a few thousand); a larger value is a typing
// error that would reach part generation as an absurd size.
#pragma once

namespace portsmith {

constexpr int kMinPn = 0;
constexpr int kMaxPn = 1000;             // PN, bar
constexpr double kMinDn = 0.0;
constexpr double kMaxDn = 10000.0;       // DN
// A batch replacement never writes 0: it would wipe the size or rating of every matching
// connection in every chosen drawing at once ("neuesDN 80 0"). Replacing from 0 stays possible.
constexpr int kMinReplacementPn = 1;
constexpr double kMinReplacementDn = 1.0;
constexpr double kMaxMinPn = 1000.0;     // minimum PN, bar (0: none)
constexpr double kMaxDiameter = 100000.0;  // diameter or width, mm
constexpr double kMinLineValue = -1.0;     // flange thickness or height; -1 marks a through flange
constexpr double kMaxLineValue = 100000.0;
constexpr int kMinSwitchPoint = -1;      // -1: the switch point is not used
constexpr int kMaxSwitchPoint = 999;
constexpr int kMinScrews = -1;           // -1: the standard number of screws
constexpr int kMaxScrews = 1000;

}  // namespace portsmith
