// Turns a draw record into files people and other programs read: PNG, SVG and PDF pictures
// (plan or isometric view) and DXF drawings.
//
// Pictures are wire views on white: every polyline, circle, arc and text, and of meshes and
// shells the visible edges and those silhouette edges that outline the surface as seen in
// the view (invisible edges are left out, nothing is hidden behind faces). Polygons, circles
// and shell faces (their holes cut out) with the fill type "always" are filled.
// Colours come from the traits: index colours through the standard table (index 7 is drawn
// black on the white ground), true colours as given, by-block from the enclosing drawable,
// by-layer from the caller's layer lookup (index 7 without one). Linetypes and line weights
// resolve the same way (by layer, by block); dashes are drawn at the primitive's linetype
// scale. What a block holds on layer "0" takes the layer of the drawable it is drawn in.
//
// DXF is written in the R12 form (AC1009), which every reader opens: lines, 3D polylines,
// points, circles, arcs, texts, polyface meshes for meshes and shells (invisible edges kept
// as such, silhouette edges visible since a drawing has no view; faces of more than four
// corners are split into a triangle fan, faces with holes become their visible edges as
// lines), one layer per layer used and one linetype per linetype used. True colours are
// written as the nearest index colour; xlines and rays as lines across the drawing. R12 has
// no per-entity linetype scale or line weight: those are left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"

struct DrawRecord;

enum class ViewKind { Plan, Iso };
// Pdf: one page of width x height points, texts kept as text.
enum class OutputFormat { Png, Svg, Dxf, Pdf };

struct LayerInfo {
    std::wstring name;
    AcCmEntityColor color;  // index or true colour of the layer
    bool visible = true;    // false for a layer that is off or frozen: its primitives are left out
    AcDbObjectId linetypeId;                        // null: continuous
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLwDefault;
};

// Answers the name and colour of a layer; false for an unknown id (then layer "0", colour 7).
using LayerLookup = std::function<bool(AcDbObjectId layerId, LayerInfo& info)>;

struct LinetypeInfo {
    std::wstring name;  // "ByLayer" and "ByBlock" (any case) defer to the layer or the enclosing drawable
    std::wstring description;
    std::vector<double> dashes;  // drawing units: dash > 0, gap < 0, dot 0; empty: continuous
};

// Answers a linetype; false for an unknown id (then continuous).
using LinetypeLookup = std::function<bool(AcDbObjectId linetypeId, LinetypeInfo& info)>;

struct RenderOptions {
    ViewKind view = ViewKind::Plan;
    int width = 1024;   // pixels (PNG) or points (SVG)
    int height = 768;
    int margin = 20;
    LayerLookup layerLookup;
    LinetypeLookup linetypeLookup;
};

// Writes a picture or DXF from records handed over one after the other (each holding whole
// entities, as the graphics cache keeps them), so a drawing is never held as one record: the
// writer keeps only what its output needs (for a picture its strokes in projected form, a batch
// at a time, full batches going to a temporary file; for DXF the layers, linetypes and extents,
// the entities going to a temporary file as they come).
// The file is the same as for one record holding the parts in the order given.
class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    virtual void add(const DrawRecord& part) = 0;
    // Writes the file by temporary name and renames it over the path; false with a message.
    virtual bool finish(std::wstring& error) = 0;
};

// Null with a message in `error` when the options are out of range.
std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, const RenderOptions& options,
                                               const std::filesystem::path& path, std::wstring& error);

// Each writes to a temporary file next to `path` and renames it over `path` once complete,
// so a failed write leaves no half file. False with a message in `error` on failure.
bool renderRecordToPng(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error);
bool renderRecordToSvg(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error);
bool writeRecordAsDxf(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                      std::wstring& error);
bool renderRecord(const DrawRecord& record, OutputFormat format, const RenderOptions& options,
                  const std::filesystem::path& path, std::wstring& error);
