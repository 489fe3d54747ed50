// A new, empty block definition in a drawing (the working drawing for null). "*U" or an empty
// name makes an anonymous block ("*U1", "*U2" ...); another name answers the existing
// definition of that name when there is one. Null when the block table cannot be opened.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class AcDbDatabase;

AcDbObjectId BlockDefEinfuegen(const std::wstring& blockName, AcDbDatabase* database = nullptr);
