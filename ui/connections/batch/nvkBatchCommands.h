// The batch commands over drawing files chosen in one multiple-selection dialog: "neuesPN"
// and "neuesDN" replace one pressure rating or nominal diameter by another, "cdm" corrects the
// component connections. Their prompts and lines are fixed texts.
#pragma once

void portsmithReplacePn();
void portsmithReplaceDn();
void portsmithCorrectComponentConnections();
