// DXF (R12 form) of a draw record (see RecordRenderer.h).
#include "RecordRenderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <map>
#include <vector>

#include "DrawRecord.h"
#include "RecordGeometry.h"
#include "ReplacingFile.h"

namespace {

// Draw primitives become R12 DXF text, a run of lines that alternate between a group code and its
// value. Each added part has its primitives checked, styled and written as entities at once, and
// along the way the writer gathers the layers, linetypes and extents they use. The finishing step
// then puts the header and tables, built from what was gathered, in front of the entities, so it
// must come after the last part. Xlines and rays wait until then too, because their length depends
// on the final extents. Polylines, lines and meshes use world coordinates, while arcs, circles and
// texts go through the object coordinates of their normal.
constexpr double kRadToDeg = 57.295779513082320876798154814105;
// Polyface vertex and face counts are 16-bit in R12; larger meshes are split.
constexpr std::size_t kMaxPolyfaceItems = 32000;

// A polyface face: up to four 0-based vertex indices (-1 = unused) and the visibility of
// the edge that starts at each corner.
struct PolyfaceFace {
    // Used corners must come first without gaps, because polyface() stops at the first -1.
    std::array<int, 4> corners{-1, -1, -1, -1};
    std::array<bool, 4> edgeVisible{true, true, true, true};
};

// The DXF arbitrary axis system of a normal: X by the arbitrary-axis rule, Y = N x X.
struct ObjectCoordinates {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    // The normal must have unit length, since the dot products below are taken directly as
    // coordinates. For the normal (0,0,-1), X is (-1,0,0) and Y is (0,1,0), so the world point
    // (5,2,0) becomes (-5,2,0).
    explicit ObjectCoordinates(const AcGeVector3d& normal)
        : x(normal.perpVector()), y(normal.crossProduct(normal.perpVector())), z(normal)
    {
    }
    // The object system shares the world origin, so projecting on the three axes is enough and no
    // offset is needed.
    AcGePoint3d toObject(const AcGePoint3d& p) const
    {
        AcGeVector3d v = p.asVector();
        return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)};
    }
    // The angle is in radians, counter-clockwise about the normal from X, between -pi and pi.
    // Callers shift negative results into 0 to 360 degrees.
    double angleOf(const AcGeVector3d& v) const { return std::atan2(v.dotProduct(y), v.dotProduct(x)); }
};

bool isValidLayerCharacter(wchar_t c)
{
    switch (c) {
    case L'<': case L'>': case L'/': case L'\\': case L'"': case L':': case L';': case L'?': case L'*':
    case L'|': case L'=': case L'`':
        return false;
    default:
        return c >= 0x20;
    }
}

// Builds group code and value pairs in memory. The value's type picks the overload, so an integer
// group must be given an int and a real group a double.
class DxfText {
public:
    void group(int code, const std::string& value)
    {
        m_out += std::to_string(code);
        m_out += '\n';
        m_out += value;
        m_out += '\n';
    }
    void group(int code, const char* value) { group(code, std::string(value)); }
    void group(int code, int value) { group(code, std::to_string(value)); }
    void group(int code, double value)
    {
        // DXF has no notation for infinity or NaN, so one that gets this far is written as zero.
        if (!std::isfinite(value)) value = 0.0;
        char buffer[32];
        // to_chars ignores the locale, so the decimal separator is a point everywhere, and it
        // gives the shortest text that reads back to the same double. It adds no terminating null,
        // hence the string is built up to result.ptr.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text(buffer, result.ptr);
        // Keeps reals recognisable as reals: 3 is written as 3.0, while 0.5 and 1e+20 stay as they
        // are.
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        group(code, text);
    }
    // Y and Z follow X at code + 10 and code + 20, so code 10 gives 10, 20, 30 and code 210 gives
    // 210, 220, 230.
    void point(int code, const AcGePoint3d& p)
    {
        group(code, p.x);
        group(code + 10, p.y);
        group(code + 20, p.z);
    }
    void vector(int code, const AcGeVector3d& v) { point(code, AcGePoint3d(v.x, v.y, v.z)); }
    const std::string& text() const { return m_out; }
    void clear() { m_out.clear(); }

private:
    std::string m_out;
};

// The drawing is written in code page 1252 (declared in the header), which R12 readers
// decode. Other characters become \U+XXXX in texts, the escape CAD programs decode, and '_'
// in names, where a backslash is not allowed. Control characters are dropped.
int windows1252Byte(std::uint32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    static const std::pair<std::uint32_t, int> kHigh[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (auto [code, byte] : kHigh)
        if (code == c) return byte;
    // Tells dxfString() that the character has no byte in the code page and needs a substitute.
    return -1;
}

std::string dxfString(const std::wstring& text, bool isName)
{
    std::string out;
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        // A line break inside a value would shift the alternation of codes and values for the rest
        // of the file.
        if (c < 0x20) continue;
        int byte = windows1252Byte(c);
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else if (isName) {
            out += '_';
        } else {
            char buffer[16];
            // The escape has room for four hex digits: U+03A9 becomes \U+03A9, and anything above
            // U+FFFF becomes the replacement character U+FFFD.
            std::snprintf(buffer, sizeof buffer, "\\U+%04X", c > 0xFFFF ? 0xFFFDu : c);
            out += buffer;
        }
    }
    return out;
}

// The entities are written as the records come, to a temporary file once they grow beyond a
// buffer; the header and tables, which need every layer, linetype and the extents, are written
// in front of them when the file is finished.
class DxfWriter : public RecordWriter {
public:
    DxfWriter(const RenderOptions& options, const std::filesystem::path& path) : m_options(options), m_path(path)
    {
        // Layer 0 is in the table even when no primitive uses it.
        m_layers[L"0"] = LayerEntry{7, L"CONTINUOUS"};
    }
    ~DxfWriter() override
    {
        // A file from tmpfile() is removed when it is closed, so nothing is left behind whether or
        // not finish() was reached.
        if (m_spill) std::fclose(m_spill);
    }

    void add(const DrawRecord& part) override
    {
        // The pointer is set only while the part is being written. What must outlive the call,
        // such as the endless lines, is copied.
        m_record = &part;
        for (std::size_t i = 0; i < part.primitives.size(); ++i) writePrimitive(i);
        m_record = nullptr;
        // The size is tested once per part, so the buffer can grow past the limit by the size of
        // one part.
        if (m_entities.text().size() >= kSpillBytes) spill();
    }

    bool finish(std::wstring& error) override
    {
        // Must run before the header is written: it appends entities and widens the extents that
        // the header states.
        writeEndlessLines();
        nvkFileWrite::ReplacingFile target(m_path.string());
        if (!target.open()) return cannotWrite(m_path, target.reason(), error);
        std::FILE* out = target.stream();
        // A failed spill means that entities were lost, so no drawing is put together from the
        // rest.
        bool ok = out && !m_spillFailed;
        if (ok) {
            DxfText file;
            writeHeader(file);
            writeTables(file);
            file.group(0, "SECTION");
            file.group(2, "BLOCKS");
            file.group(0, "ENDSEC");
            file.group(0, "SECTION");
            file.group(2, "ENTITIES");
            ok = put(out, file.text());
        }
        // The spilled entities are older than those still in memory, so copying them first keeps
        // the order in which the primitives came.
        if (ok && m_spill) {
            // The stream was last written to, and C requires a repositioning before it may be
            // read.
            std::rewind(m_spill);
            char buffer[1 << 16];
            for (std::size_t read; ok && (read = std::fread(buffer, 1, sizeof buffer, m_spill)) > 0;)
                ok = std::fwrite(buffer, 1, read, out) == read;
            // fread() returns 0 both at the end and on an error, and only ferror() tells a
            // complete copy from a cut one.
            ok = ok && !std::ferror(m_spill);
        }
        if (ok) {
            DxfText tail;
            tail.group(0, "ENDSEC");
            tail.group(0, "EOF");
            ok = put(out, m_entities.text()) && put(out, tail.text());
        }
        // The commit is attempted only when all writes succeeded.
        if (!ok || !target.commit()) return cannotWrite(m_path, target.reason(), error);
        return true;
    }

private:
    struct Style {
        std::string layer;
        // 256 means by layer, and begin() then leaves the colour group out.
        int color = 256;
        bool visible = true;
        std::string linetype;  // empty: by layer
    };

    struct LayerEntry {
        int color = 7;  // negative: off
        std::wstring linetype;
    };

    // Replaces each forbidden character with an underscore, so "A:B" becomes "A_B", and uses the
    // fallback for an empty name.
    static std::wstring tableName(const std::wstring& name, const wchar_t* fallback)
    {
        std::wstring cleaned;
        for (wchar_t c : name) cleaned += isValidLayerCharacter(c) ? c : L'_';
        return cleaned.empty() ? fallback : cleaned;
    }

    // The linetype's table name, registering its pattern; CONTINUOUS for a continuous one.
    std::wstring useLinetype(const LinetypeInfo& linetype)
    {
        std::wstring name = tableName(linetype.name, L"CONTINUOUS");
        std::wstring upper;
        for (wchar_t c : name) upper += static_cast<wchar_t>(std::towupper(c));
        // CONTINUOUS is never registered, because writeTables() writes that entry itself and would
        // otherwise list it twice.
        if (upper == L"CONTINUOUS" || linetype.dashes.empty()) return L"CONTINUOUS";
        // Table names are case-insensitive: the first spelling met names the entry.
        auto entry = m_linetypes.emplace(upper, std::make_pair(name, linetype)).first;
        return entry->second.first;
    }

    // Resolving a style also registers its layer and linetypes for the tables. The first primitive
    // met on a layer fixes the layer's entry, as emplace leaves an existing one alone.
    Style styleOf(std::size_t index)
    {
        const ResolvedStyle resolved = resolveStyle(*m_record, index, m_options);
        const std::wstring name = tableName(resolved.layerName, L"0");
        int layerColor = 7;
        if (resolved.layerColor.isByACI()) layerColor = resolved.layerColor.colorIndex();
        else if (resolved.layerColor.isByColor())
            layerColor = nearestColorIndex((resolved.layerColor.red() << 16) | (resolved.layerColor.green() << 8) |
                                           resolved.layerColor.blue());
        // A layer colour must lie in 1 to 255. Zero in particular could not carry the minus sign
        // that marks a layer as off.
        if (layerColor < 1 || layerColor > 255) layerColor = 7;
        // A negative colour in the layer table marks a layer that is off.
        m_layers.emplace(name, LayerEntry{resolved.visible ? layerColor : -layerColor, useLinetype(resolved.layerLinetype)});
        Style style{dxfString(name, true), resolved.colorIndex, resolved.visible, ""};
        // The name stays empty when the linetype comes from the layer, and begin() then writes no
        // group 6.
        if (!resolved.linetypeFromLayer) style.linetype = dxfString(useLinetype(resolved.linetype), true);
        return style;
    }

    // Opens an entity with the groups common to all kinds. Group 0 ends the previous entity, so
    // the type's own groups must follow before the next begin().
    void begin(const char* type, const Style& style)
    {
        m_entities.group(0, type);
        m_entities.group(8, style.layer);
        if (!style.linetype.empty()) m_entities.group(6, style.linetype);
        if (style.color != 256) m_entities.group(62, style.color);
    }

    // Takes world coordinates, so arcs and texts must pass their points here before conversion to
    // object coordinates.
    void extend(const AcGePoint3d& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        if (!m_hasExtents) {
            // The first point seeds both corners. Starting from the origin instead would pull it
            // into drawings that lie far away.
            m_min = m_max = p;
            m_hasExtents = true;
            return;
        }
        m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
        m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
    }

    void line(const Style& style, const AcGePoint3d& a, const AcGePoint3d& b)
    {
        begin("LINE", style);
        m_entities.point(10, a);
        m_entities.point(11, b);
        extend(a);
        extend(b);
    }

    // Picks the simplest entity that fits: one point gives a POINT, two open points a LINE, and
    // the rest a 3D POLYLINE. Two closed points still become a POLYLINE.
    void polyline(const Style& style, const std::vector<AcGePoint3d>& points, bool closed)
    {
        if (points.size() == 1) {
            begin("POINT", style);
            m_entities.point(10, points[0]);
            extend(points[0]);
            return;
        }
        if (points.size() == 2 && !closed) {
            line(style, points[0], points[1]);
            return;
        }
        if (points.size() < 2) return;
        begin("POLYLINE", style);
        // Group 66 announces that VERTEX entities follow, and they run until SEQEND. The point
        // after it is a placeholder, as the real coordinates are in the vertices.
        m_entities.group(66, 1);
        m_entities.point(10, AcGePoint3d());
        // Bit 8 marks a 3D polyline and bit 1 closes it, hence 9 for a closed one.
        m_entities.group(70, closed ? 9 : 8);  // 3D polyline
        for (const AcGePoint3d& p : points) {
            m_entities.group(0, "VERTEX");
            m_entities.group(8, style.layer);
            m_entities.point(10, p);
            m_entities.group(70, 32);
            extend(p);
        }
        m_entities.group(0, "SEQEND");
        m_entities.group(8, style.layer);
    }

    // Writes one POLYLINE per chunk of faces. Each chunk carries its own copy of the vertices it
    // uses, so a vertex shared by two chunks is written in both. An empty face list writes
    // nothing.
    void polyface(const Style& style, const std::vector<AcGePoint3d>& vertices, const std::vector<PolyfaceFace>& faces)
    {
        std::size_t next = 0;
        while (next < faces.size()) {
            // Take faces until the chunk's vertices or faces would exceed the 16-bit counts.
            std::map<int, int> remap;
            std::size_t end = next;
            while (end < faces.size() && end - next < kMaxPolyfaceItems) {
                // A new corner that occurs twice in one face is counted twice, which can only end
                // the chunk a little earlier.
                std::size_t added = 0;
                for (int corner : faces[end].corners)
                    if (corner >= 0 && !remap.count(corner)) ++added;
                // One face adds at most four vertices, so the first face of a chunk always fits
                // and the outer loop always advances.
                if (remap.size() + added > kMaxPolyfaceItems) break;
                for (int corner : faces[end].corners)
                    if (corner >= 0 && !remap.count(corner)) remap.emplace(corner, 0);
                ++end;
            }
            std::vector<int> order;
            // The map runs in ascending order of the original index, which gives the local
            // numbers. If the chunk uses vertices 3, 7 and 9, they become 1, 2 and 3.
            for (auto& [original, local] : remap) {
                local = static_cast<int>(order.size()) + 1;
                order.push_back(original);
            }
            begin("POLYLINE", style);
            m_entities.group(66, 1);
            m_entities.point(10, AcGePoint3d());
            m_entities.group(70, 64);
            // In a polyface header, groups 71 and 72 are the numbers of vertices and faces.
            m_entities.group(71, static_cast<int>(order.size()));
            m_entities.group(72, static_cast<int>(end - next));
            for (int original : order) {
                m_entities.group(0, "VERTEX");
                m_entities.group(8, style.layer);
                m_entities.point(10, vertices[original]);
                // 192 is 128 + 64, a vertex with a position. The face records below have 128
                // alone, and their point is a placeholder.
                m_entities.group(70, 192);
                extend(vertices[original]);
            }
            for (std::size_t f = next; f < end; ++f) {
                m_entities.group(0, "VERTEX");
                m_entities.group(8, style.layer);
                m_entities.point(10, AcGePoint3d());
                m_entities.group(70, 128);
                for (int k = 0; k < 4; ++k) {
                    int corner = faces[f].corners[k];
                    // A triangle writes groups 71 to 73 and leaves 74 out.
                    if (corner < 0) break;
                    int number = remap[corner];
                    // A negative number hides the edge that starts at this corner. This works
                    // because the numbers start at 1: local vertex 2 with a hidden edge is written
                    // as -2.
                    m_entities.group(71 + k, faces[f].edgeVisible[k] ? number : -number);
                }
            }
            m_entities.group(0, "SEQEND");
            m_entities.group(8, style.layer);
            next = end;
        }
    }

    void edgesAsLines(const Style& style, const std::vector<AcGePoint3d>& vertices, const std::vector<WorldEdge>& edges)
    {
        for (const WorldEdge& edge : edges)
            if (edge.visibility != kAcGiInvisible) line(style, vertices[edge.from], vertices[edge.to]);
    }

    void writeMesh(const Style& style, const DrawPrimitive& primitive)
    {
        const std::vector<AcGePoint3d> vertices = worldPoints(primitive);
        const std::vector<WorldEdge> edges = meshEdges(primitive);
        const int rows = static_cast<int>(primitive.rows), columns = static_cast<int>(primitive.columns);
        // With a single row or column there are no cells to make faces from, so only the edges are
        // drawn.
        if (rows < 2 || columns < 2) {
            edgesAsLines(style, vertices, edges);
            return;
        }
        // The index arithmetic depends on the order of meshEdges(): first the edges along the
        // rows, row by row, then those along the columns, column by column. With 3 rows and 4
        // columns there are 9 row edges, rowEdge(1, 2) is edge 5 and columnEdge(2, 1) is edge 9 +
        // 2 * 2 + 1 = 14.
        const int rowEdges = rows * (columns - 1);
        auto rowEdge = [&](int r, int c) { return edges[r * (columns - 1) + c].visibility != kAcGiInvisible; };
        auto columnEdge = [&](int c, int r) { return edges[rowEdges + c * (rows - 1) + r].visibility != kAcGiInvisible; };
        std::vector<PolyfaceFace> faces;
        faces.reserve(meshFaceCount(primitive.rows, primitive.columns));
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                PolyfaceFace face;
                // The corners go round the cell. With 4 columns, the cell at row 1, column 2 has
                // corners 6, 7, 11, 10.
                face.corners = {r * columns + c, r * columns + c + 1, (r + 1) * columns + c + 1, (r + 1) * columns + c};
                // The flags follow the same round, each for the edge from its corner to the next,
                // the last one leading back to the first corner.
                face.edgeVisible = {rowEdge(r, c), columnEdge(c + 1, r), rowEdge(r + 1, c), columnEdge(c, r)};
                faces.push_back(face);
            }
        }
        polyface(style, vertices, faces);
    }

    // Turns the face list into polyface faces where R12 allows it, and into plain lines otherwise.
    // A face list that does not parse leaves the whole shell out.
    void writeShell(const Style& style, const DrawPrimitive& primitive)
    {
        const std::vector<AcGePoint3d> vertices = worldPoints(primitive);
        std::vector<ShellFace> shellFaces;
        if (!parseShellFaces(primitive.faceList.data(), primitive.faceList.size(), vertices.size(), shellFaces)) return;
        const std::vector<WorldEdge> edges = shellEdges(primitive);
        std::vector<PolyfaceFace> faces;
        // Position of the current face's first edge in the shell's edge list, which is read in
        // step with the faces: the outer loop's edges, then those of its holes.
        std::size_t edgeIndex = 0;
        for (const ShellFace& shellFace : shellFaces) {
            const std::vector<Adesk::Int32>& loop = shellFace.outer;
            const std::size_t n = loop.size();
            std::size_t loopEdges = n;
            for (const auto& hole : shellFace.holes) loopEdges += hole.size();
            auto visible = [&](std::size_t k) { return edges[edgeIndex + k].visibility != kAcGiInvisible; };
            if (!shellFace.holes.empty() || n < 3) {
                // No face with holes in R12: its visible edges stand for it.
                for (std::size_t k = 0; k < loopEdges; ++k)
                    if (visible(k)) line(style, vertices[edges[edgeIndex + k].from], vertices[edges[edgeIndex + k].to]);
            } else if (n <= 4) {
                PolyfaceFace face;
                for (std::size_t k = 0; k < n; ++k) {
                    face.corners[k] = loop[k];
                    face.edgeVisible[k] = visible(k);
                }
                faces.push_back(face);
            } else {
                // Triangle fan from the first corner; the inner diagonals are invisible.
                for (std::size_t k = 1; k + 1 < n; ++k) {
                    PolyfaceFace face;
                    face.corners = {loop[0], loop[k], loop[k + 1], -1};
                    // Only the sides of the original polygon keep their visibility. A pentagon
                    // gives the triangles 0-1-2, 0-2-3 and 0-3-4: the first shows edge 0, the last
                    // shows the closing edge 4, and each shows its middle edge k. The fourth flag
                    // has no corner and is not read.
                    face.edgeVisible = {k == 1 && visible(0), visible(k), k + 2 == n && visible(n - 1), true};
                    faces.push_back(face);
                }
            }
            // Must advance for each face, whichever branch was taken, or the following faces would
            // get the visibility of other edges.
            edgeIndex += loopEdges;
        }
        polyface(style, vertices, faces);
    }

    // Writes a CIRCLE or ARC while the curve is still round in world space, and otherwise a
    // polyline through its points, since R12 has no ellipse.
    void writeArc(const Style& style, const DrawPrimitive& primitive)
    {
        WorldArc arc;
        if (!worldArc(primitive, arc)) return;
        const bool isCircle = primitive.kind == PrimitiveKind::Circle || arc.fullCircle;
        if (!arc.round) {
            polyline(style, arc.points, false);
        } else {
            const ObjectCoordinates ocs(arc.normal);
            begin(isCircle ? "CIRCLE" : "ARC", style);
            // Circles and arcs store their centre in object coordinates, and group 210 below gives
            // the reader the normal to turn it back.
            m_entities.point(10, ocs.toObject(arc.centre));
            m_entities.group(40, arc.radius);
            if (!isCircle) {
                double start = ocs.angleOf(arc.startVector) * kRadToDeg;
                if (start < 0.0) start += 360.0;
                m_entities.group(50, start);
                // DXF arcs run counter-clockwise from start to end, with the end angle wrapped at
                // 360. A start of 300 with a sweep of 120 ends at 60.
                m_entities.group(51, std::fmod(start + arc.sweepAngle * kRadToDeg, 360.0));
            }
            m_entities.vector(210, arc.normal);
            for (const AcGePoint3d& p : arc.points) extend(p);
        }
        // An ARC entity is only the curve, so the chord, or the two radii of a sector, are added
        // as separate lines in world coordinates.
        if (primitive.kind == PrimitiveKind::CircularArc && !arc.fullCircle) {
            const AcGePoint3d& first = arc.points.front();
            const AcGePoint3d& last = arc.points.back();
            if (primitive.arcType == AcGiArcType::kAcGiArcChord) line(style, last, first);
            if (primitive.arcType == AcGiArcType::kAcGiArcSector) {
                line(style, arc.centre, first);
                line(style, last, arc.centre);
            }
        }
    }

    void writeText(const Style& style, const DrawPrimitive& primitive)
    {
        WorldText text;
        if (!worldText(primitive, text) || primitive.text.empty()) return;
        const ObjectCoordinates ocs(text.normal);
        begin("TEXT", style);
        m_entities.point(10, ocs.toObject(text.position));
        m_entities.group(40, text.height);
        m_entities.group(1, dxfString(primitive.text, false));
        double rotation = ocs.angleOf(text.direction) * kRadToDeg;
        if (rotation < 0.0) rotation += 360.0;
        // Rotation, width factor and oblique angle are written only where they differ from the
        // defaults 0, 1 and 0. A width factor of zero or less counts as not given.
        if (rotation != 0.0) m_entities.group(50, rotation);
        if (primitive.widthFactor > 0.0 && primitive.widthFactor != 1.0) m_entities.group(41, primitive.widthFactor);
        if (primitive.obliqueAngle != 0.0) m_entities.group(51, primitive.obliqueAngle * kRadToDeg);
        // Names the one text style that writeTables() defines.
        m_entities.group(7, "STANDARD");
        m_entities.vector(210, text.normal);
        // Only the insertion point counts for the extents, not the length of the text.
        extend(text.position);
    }

    static bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

    // A coordinate that is not a number has no place in a drawing: such a primitive is left out.
    static bool hasFiniteGeometry(const DrawPrimitive& primitive)
    {
        for (const AcGePoint3d& p : worldPoints(primitive))
            if (!isFinite(p)) return false;
        // The centre is tested after the transform, so a matrix with bad numbers is noticed even
        // for a primitive without points.
        const AcGePoint3d centre = primitive.modelToWorld * primitive.centre;
        return isFinite(centre) && std::isfinite(primitive.radius) && std::isfinite(primitive.sweepAngle) &&
               std::isfinite(primitive.height) && isFinite(AcGePoint3d() + primitive.normal) &&
               isFinite(AcGePoint3d() + primitive.startVector) && isFinite(AcGePoint3d() + primitive.direction);
    }

    void writePrimitive(std::size_t index)
    {
        const DrawPrimitive& primitive = m_record->primitives[index];
        if (primitive.kind == PrimitiveKind::Drawable || !hasFiniteGeometry(primitive)) return;
        // The style is resolved before the visibility test, so the layer of a hidden primitive
        // still gets its table entry.
        const Style style = styleOf(index);
        if (!style.visible) return;
        switch (primitive.kind) {
        case PrimitiveKind::Polyline: polyline(style, worldPoints(primitive), false); break;
        case PrimitiveKind::Polygon: polyline(style, worldPoints(primitive), true); break;
        case PrimitiveKind::Polypoint:
            for (const AcGePoint3d& p : worldPoints(primitive)) polyline(style, {p}, false);
            break;
        case PrimitiveKind::Circle:
        case PrimitiveKind::CircularArc: writeArc(style, primitive); break;
        case PrimitiveKind::Mesh: writeMesh(style, primitive); break;
        case PrimitiveKind::Shell: writeShell(style, primitive); break;
        case PrimitiveKind::Text: writeText(style, primitive); break;
        case PrimitiveKind::Xline:
        case PrimitiveKind::Ray: {
            const std::vector<AcGePoint3d> points = worldPoints(primitive);
            // Only stored here with its style, because later primitives can still widen the
            // extents that set its length.
            m_endless.push_back(Endless{style, points[0], points[1], primitive.kind == PrimitiveKind::Xline});
            break;
        }
        case PrimitiveKind::Drawable: break;
        }
    }

    // No xline or ray in R12: a line across the drawing's extent (both ways for an xline).
    void writeEndlessLines()
    {
        // The span is the diagonal of the extents, fixed before the loop so that one endless line
        // does not lengthen the next. For extents from (0,0,0) to (30,40,0) it is 50: a ray is 50
        // long and an xline 100, centred on its origin. An empty drawing uses 1000.
        const double span = m_hasExtents ? std::max(1.0, (m_max - m_min).length()) : 1000.0;
        for (const Endless& endless : m_endless) {
            AcGeVector3d direction = endless.through - endless.origin;
            // Two coinciding points give no direction, and dividing by their distance would
            // produce NaN.
            if (direction.length() <= 0.0) continue;
            direction = direction / direction.length() * span;
            AcGePoint3d from = endless.bothWays ? endless.origin - direction : endless.origin;
            line(endless.style, from, endless.origin + direction);
        }
        m_endless.clear();
    }

    static bool put(std::FILE* file, const std::string& text)
    {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }

    // Moves the entities written so far to the temporary file.
    void spill()
    {
        if (!m_spill && !m_spillFailed) m_spill = std::tmpfile();
        if (!m_spill) return;  // no temporary file: the entities stay in memory
        // Once set, the failure flag stays set, so a later successful write cannot hide an earlier
        // loss from finish().
        m_spillFailed = !put(m_spill, m_entities.text()) || m_spillFailed;
        m_entities.clear();
    }

    void writeHeader(DxfText& file) const
    {
        file.group(0, "SECTION");
        file.group(2, "HEADER");
        file.group(9, "$ACADVER");
        // AC1009 is the version mark of R12.
        file.group(1, "AC1009");
        file.group(9, "$DWGCODEPAGE");
        file.group(3, "ANSI_1252");
        file.group(9, "$INSBASE");
        file.point(10, AcGePoint3d());
        file.group(9, "$EXTMIN");
        // Without any extents both corners are the origin.
        file.point(10, m_hasExtents ? m_min : AcGePoint3d());
        file.group(9, "$EXTMAX");
        file.point(10, m_hasExtents ? m_max : AcGePoint3d());
        file.group(0, "ENDSEC");
    }

    // Linetypes come before layers because the layer entries refer to them by name.
    void writeTables(DxfText& file) const
    {
        file.group(0, "SECTION");
        file.group(2, "TABLES");

        file.group(0, "TABLE");
        file.group(2, "LTYPE");
        // One more than the registered patterns, for the CONTINUOUS entry written by hand just
        // below.
        file.group(70, static_cast<int>(m_linetypes.size()) + 1);
        file.group(0, "LTYPE");
        file.group(2, "CONTINUOUS");
        file.group(70, 0);
        file.group(3, "Solid line");
        file.group(72, 65);
        file.group(73, 0);
        file.group(40, 0.0);
        for (const auto& [key, entry] : m_linetypes) {
            const auto& [name, linetype] = entry;
            double total = 0.0;
            // Gaps are stored as negative lengths, so the pattern's length is the sum of absolute
            // values: 0.5, -0.25, 0, -0.25 gives 1.0.
            for (double dash : linetype.dashes) total += std::fabs(dash);
            file.group(0, "LTYPE");
            file.group(2, dxfString(name, true));
            file.group(70, 0);
            file.group(3, dxfString(linetype.description, false));
            file.group(72, 65);
            file.group(73, static_cast<int>(linetype.dashes.size()));
            file.group(40, total);
            for (double dash : linetype.dashes) file.group(49, dash);
        }
        file.group(0, "ENDTAB");

        file.group(0, "TABLE");
        file.group(2, "LAYER");
        file.group(70, static_cast<int>(m_layers.size()));
        for (const auto& [name, entry] : m_layers) {
            file.group(0, "LAYER");
            file.group(2, dxfString(name, true));
            file.group(70, 0);
            file.group(62, entry.color);
            file.group(6, dxfString(entry.linetype, true));
        }
        file.group(0, "ENDTAB");

        file.group(0, "TABLE");
        file.group(2, "STYLE");
        file.group(70, 1);
        file.group(0, "STYLE");
        file.group(2, "STANDARD");
        file.group(70, 0);
        // A style height of 0 means not fixed, so the height given with each TEXT applies.
        file.group(40, 0.0);
        file.group(41, 1.0);
        file.group(50, 0.0);
        file.group(71, 0);
        file.group(42, 2.5);
        file.group(3, "DejaVuSans.ttf");
        file.group(4, "");
        file.group(0, "ENDTAB");

        file.group(0, "ENDSEC");
    }

    struct Endless {
        Style style;
        AcGePoint3d origin;
        // Serves only to give the direction; its distance from the origin has no effect.
        AcGePoint3d through;
        bool bothWays = true;
    };
    static constexpr std::size_t kSpillBytes = 1 << 20;

    const DrawRecord* m_record = nullptr;  // the part being added
    RenderOptions m_options;
    std::filesystem::path m_path;
    DxfText m_entities;
    std::FILE* m_spill = nullptr;
    bool m_spillFailed = false;
    // Keyed by the cleaned name in wide characters, which is converted to the code page only on
    // output.
    std::map<std::wstring, LayerEntry> m_layers;
    std::map<std::wstring, std::pair<std::wstring, LinetypeInfo>> m_linetypes;  // by upper-case name
    std::vector<Endless> m_endless;
    // m_min and m_max have a meaning only once this is true.
    bool m_hasExtents = false;
    AcGePoint3d m_min;
    AcGePoint3d m_max;
};

}  // namespace

std::unique_ptr<RecordWriter> makeDxfWriter(const RenderOptions& options, const std::filesystem::path& path)
{
    return std::make_unique<DxfWriter>(options, path);
}

bool writeRecordAsDxf(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                      std::wstring& error)
{
    return writeWholeRecord(record, makeDxfWriter(options, path), error);
}
