// Pictures and DXF of a paper-space layout: what lies on the sheet, and in every viewport that
// is on the model as that viewport shows it (projected along its view direction, scaled and
// placed on the sheet). Viewports clip by whole entities: an entity is drawn in a viewport when
// its extents lie inside the viewport's rectangle; one that reaches beyond is left out there, as
// is what lies on a layer frozen in that viewport. The layout's own paper-space viewport shows
// no model. A PDF is one page of the sheet's size.
#pragma once

#include <filesystem>
#include <string>

#include "RecordRenderer.h"

class AcDbDatabase;

// The layout of that name (any case). False with a message when there is no such layout or
// the file cannot be written. The options' view is ignored: the sheet is drawn in plan.
bool renderLayout(AcDbDatabase* database, const std::wstring& layoutName, OutputFormat format,
                  const RenderOptions& options, const std::filesystem::path& path, std::wstring& error);
