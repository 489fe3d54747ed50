// What the picture and DXF writers share when they read a draw record: the colour, layer and
// line weight a primitive ends up with, circles and arcs in world coordinates, the edges of
// meshes and shells with their visibility, and writing a file by temporary name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawRecord.h"
#include "HostLog.h"  // toUtf8, fromUtf8
#include "RecordRenderer.h"

struct ResolvedStyle {
    std::uint32_t rgb = 0;       // 0xRRGGBB as drawn on white (index 7 gives black)
    int colorIndex = 7;          // for DXF: 1..255, or 256 when the colour comes from the layer
    std::wstring layerName = L"0";
    AcCmEntityColor layerColor;  // the layer's own colour (index 7 when unknown)
    double alpha = 1.0;
    double lineWeightMm = 0.0;   // 0: thinnest
    bool visible = true;         // false on a layer that is off or frozen
    LinetypeInfo linetype;       // resolved; empty name and dashes: continuous
    bool linetypeFromLayer = true;
    double linetypeScale = 1.0;
    LinetypeInfo layerLinetype;  // the layer's own linetype (empty name: continuous)
};

ResolvedStyle resolveStyle(const DrawRecord& record, std::size_t index, const RenderOptions& options);

// The index colour nearest to an RGB value (1..255).
int nearestColorIndex(std::uint32_t rgb);

// A circle or arc after the model transform. When the transform keeps circles round
// (rotation, mirror, uniform scale) `round` is set and centre/radius/normal/startVector/
// sweepAngle describe it (sweep >= 0, counter-clockwise about the normal); the points are
// always given (closed circles repeat their first point).
struct WorldArc {
    bool round = false;
    AcGePoint3d centre;
    double radius = 0.0;
    AcGeVector3d normal;
    AcGeVector3d startVector;
    double sweepAngle = 0.0;
    bool fullCircle = false;
    std::vector<AcGePoint3d> points;
};

bool worldArc(const DrawPrimitive& primitive, WorldArc& arc);

struct WorldEdge {
    int from = 0;  // vertex indices
    int to = 0;
    std::uint8_t visibility = kAcGiVisible;
};

// Mesh edges in mesh edge order, shell edges in face-list order.
std::vector<WorldEdge> meshEdges(const DrawPrimitive& mesh);
std::vector<WorldEdge> shellEdges(const DrawPrimitive& shell);

// The edges of a mesh or shell that a picture seen along `viewDirection` (towards the
// viewer) shows: every visible edge, and a silhouette edge where it outlines the surface -
// the faces on its two sides turn different ways to the viewer, or it borders only one face.
// Faces meet where their corners coincide, so a closed ring whose last column repeats the
// first has no seam.
std::vector<WorldEdge> edgesSeenFrom(const DrawPrimitive& primitive, const AcGeVector3d& viewDirection);

// Text baseline frame after the model transform: position, unit direction, unit up (in
// the text plane) and height; false when the text is degenerate.
struct WorldText {
    AcGePoint3d position;
    AcGeVector3d direction;
    AcGeVector3d up;
    AcGeVector3d normal;
    double height = 0.0;
};
bool worldText(const DrawPrimitive& primitive, WorldText& text);

// Sets `error` to "Cannot write" `path` with the reason (none when empty); always false.
// Pictures are written through nvkFileWrite::ReplacingFile, whose temporary an unfinished
// picture leaves behind for nobody.
bool cannotWrite(const std::filesystem::path& path, const std::wstring& reason, std::wstring& error);

// How a picture writer holds its strokes, the bulk of a picture: in memory up to a batch's worth,
// full batches in a temporary file until the picture is drawn, so a building's picture never
// holds all of its strokes. A batch ends only between records (whole entities).
struct PictureBatching {
    std::size_t batchBytes = std::size_t(4) << 20;
    // SVG: cairo writes the document's frame and texts, the strokes are written to the file as
    // they are drawn (the bytes cairo would write). False: the whole page through cairo, which
    // keeps all of it in memory until the end (as for PDF).
    bool streamSvg = true;
};

// The writers behind makeRecordWriter: PNG and SVG through cairo, and DXF.
std::unique_ptr<RecordWriter> makePictureWriter(OutputFormat format, const RenderOptions& options,
                                                const std::filesystem::path& path, std::wstring& error,
                                                const PictureBatching& batching = PictureBatching());
std::unique_ptr<RecordWriter> makeDxfWriter(const RenderOptions& options, const std::filesystem::path& path);
// Writes one whole record through a writer; false when there is none (its maker set the error).
bool writeWholeRecord(const DrawRecord& record, std::unique_ptr<RecordWriter> writer, std::wstring& error);
