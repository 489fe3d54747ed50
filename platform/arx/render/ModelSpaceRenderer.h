// Pictures and DXF of a whole drawing: records every entity of model space the way the host
// regenerates it and hands the record to the renderers (RecordRenderer.h). The host's
// PNGOUT, SVGOUT and DXFOUT commands call this.
#pragma once

#include <filesystem>
#include <string>

#include "Acad.h"
#include "RecordRenderer.h"

class AcDbDatabase;
class AcGiDrawRecorder;
class AcGiGraphicsCache;

// Layer name, colour, on/off state, linetype and line weight of a layer id, read by opening
// the layer record.
LayerLookup databaseLayerLookup();
// Name, description and dashes of a linetype id, read by opening the linetype record.
LinetypeLookup databaseLinetypeLookup();

// Draws every entity of model space (erased ones skipped, each opened for read and closed
// again) into the recorder, which is pointed at the database. With a graphics cache, an
// entity whose kept graphics are still valid is replayed instead of drawn; the record is the
// same either way.
Acad::ErrorStatus recordModelSpace(AcDbDatabase* database, AcGiDrawRecorder& recorder,
                                   AcGiGraphicsCache* cache = nullptr);

// Records model space and writes it; layers and linetypes come from the database. False with a message
// in `error` when the drawing can't be read or the file can't be written.
bool renderModelSpace(AcDbDatabase* database, ViewKind view, OutputFormat format, const std::filesystem::path& path,
                      std::wstring& error);
bool renderModelSpace(AcDbDatabase* database, OutputFormat format, const RenderOptions& options,
                      const std::filesystem::path& path, std::wstring& error, AcGiGraphicsCache* cache = nullptr);
