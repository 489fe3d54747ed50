// The work behind each command of the pipe UI module that the module does not hold yet. The
// registered handler of command i calls entry i's handler; a null handler answers with one
// "not available yet" line naming the command and the missing work, and changes nothing.
// Each piece of work that lands fills its entries; tests fill them with doubles.
#pragma once

#include <cstddef>
#include <string_view>

#include "AcEdCommandStack.h"

constexpr std::size_t kTubeplanCommandCount = 34;

struct TubeplanCommandSeam {
    const wchar_t* missingWork;  // shown in the "not available yet" line
    AcRxFunctionPtr handler;     // null: not available yet
};

TubeplanCommandSeam* tubeplanCommandSeams();  // kTubeplanCommandCount entries, in table order

// The entry of the command with this global name, so that a package fills its commands whatever
// their place in the table. A name the table does not hold is a fault of the caller: it throws
// std::out_of_range naming it.
TubeplanCommandSeam& tubeplanCommandSeam(std::wstring_view globalName);

// Prints the "not available yet" line of command index; the drawing is left as it is.
void tubeplanCommandNotAvailable(std::size_t index);
