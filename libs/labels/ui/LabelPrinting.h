// One label printing session: finds the label files and the style file, picks the profile to
// offer first and runs the label choice dialog.
#pragma once

#include "CStringCollections.h"

class CProNodeBase;

enum class LabelPrintingResult { Done, NoProfile };

// Without a usable style profile the session says so in a message box and ends with NoProfile
// before any dialog opens, so nothing is previewed or printed without fonts.
LabelPrintingResult runLabelPrinting(const CStringList* folders, CProNodeBase& data);
// Shows what went wrong when an inner library threw.
void reportLabelPrintingFailure(const char* what);
