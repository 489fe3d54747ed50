// LinearDim: turns a dimension record (two points, the side to move the dimension line to and the
// text) into a linear dimension entity ("DIMENSION") of the drawing.
//
// Choices of this stand-in:
// - Without a viewport the dimension goes to model space: its line lies row x 250 mm from the
//   points along the record's direction, its text 50 mm high (a plan printed at 1:20 to 1:25).
// - With a viewport of a layout it goes onto that layout's sheet, as the viewport shows it: the
//   points carried onto the sheet by the viewport's view, the direction likewise, the line
//   row x 8 mm from the points, the text 2.5 mm high, so that sheet dimensions read the same
//   whatever the viewport's scale. A viewport that does not open gives no dimension.
// - The wall id is recorded nowhere; the text is the record's.
#pragma once

#include "AcDbObjectId.h"

class CNvkAlignedDim;

class LinearDim {
public:
    // The new dimension's id; null when it could not be made.
    static AcDbObjectId FromAlignedDim(const CNvkAlignedDim& record, AcDbObjectId owner, AcDbObjectId viewport,
                                       int row);

    static constexpr double kModelRowSpacing = 250.0;
    static constexpr double kModelTextHeight = 50.0;
    static constexpr double kSheetRowSpacing = 8.0;
    static constexpr double kSheetTextHeight = 2.5;
};
