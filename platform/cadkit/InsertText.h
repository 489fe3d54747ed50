// InsertText: places a label text interactively. Asks for its position ("\nText-Position: ")
// in the current UCS and writes one text per line on the layer (the current one when empty),
// lines split at line feeds and at "||", each 1.5 text heights below the one before, with the
// drawing's TEXTSIZE as height. The two ints keep the callers' form (justification and
// rotation mode: 0 left, horizontal). Answers how many texts were made (0: cancelled).
#pragma once

#include <string>

int InsertText(const std::wstring& text, const std::wstring& layer, int justification = 0, int rotationMode = 0);
