// The plate heat exchanger record: the plate pack (width, height, depth), one pressure stage
// for all connections, a parts-list text and eight connections, four on the front face and four
// on the back face, each near one corner of its face. Its one-line "|" text is the content of a
// ".pwt" file and of the drawn exchanger's variable "PWT_DATEN".
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "CNumString.h"

constexpr int kPwtConnections = 8;

// Connection i: 0 to 3 front, 4 to 7 back; within a face left upper, right upper, left lower,
// right lower.
struct tPwtConnection {
    CNumString dn;
    int length = 0;   // L, outward from the face
    int offsetX = 0;  // from the left edge (left connections) or the right edge (right ones)
    int offsetY = 0;  // from the top edge (upper connections) or the bottom edge (lower ones)
    int present = 0;
    int flanged = 0;  // 1 flange, 0 threaded end
};

class tPwtConfig {
public:
    tPwtConfig();
    tPwtConfig(const tPwtConfig& other);
    // Copies every field but the drawn exchanger, which stays the target's.
    tPwtConfig& operator=(const tPwtConfig& other);

    int width = 0;   // B, along X
    int height = 0;  // H, along Z
    int depth = 0;   // T, along Y (front face to back face)
    std::wstring partsListText;
    CNumString pressureStage;
    tPwtConnection connections[kPwtConnections];
    // The exchanger the dialog last drew or picked; never stored, never copied.
    AcDbObjectId drawnExchanger;
};

// The front connections are 0 to 3, the back ones 4 to 7.
inline bool pwtIsFront(int connection) { return connection < 4; }
inline bool pwtIsLeft(int connection) { return connection % 2 == 0; }
inline bool pwtIsUpper(int connection) { return connection % 4 < 2; }

// The connection's label in the dialog ("Vorderseite links oben", ...), untranslated.
const wchar_t* pwtConnectionLabel(int connection);

// Checks the record before it is drawn: the first missing size or pressure stage is shown in a
// message box and false returned.
bool pwtValidate(const tPwtConfig& config);
// Appends the record text ("1|B|H|T|PN|text|" and six fields per connection). A "|" typed into
// the parts-list text is written as "/", so every field keeps its place.
bool pwtToString(const tPwtConfig& config, std::wstring& text);
// Reads a record text; false with a message for a text of a newer version or a number out of
// its range (sizes, lengths and offsets 0 to 100000 mm, flags 0 or 1; the message names the
// value and the field), which leaves the record as it was. Callers read into a fresh record and assign it when this answers true.
bool pwtFromString(tPwtConfig& config, const std::wstring& text);
// The short text of a drawn exchanger: the parts-list text, or four and more lines built from
// the sizes, the pressure stage and the present connections.
bool pwtDescription(const tPwtConfig& config, std::wstring& text);

// The ".pwt" file: the record text in code page 1252 and one zero byte. Both answer false with
// a message naming the file when it cannot be opened, created or written; reading also for a
// newer version. A file read is assigned to config only when it is accepted.
bool pwtWriteFile(const tPwtConfig& config, const std::wstring& path);
bool pwtReadFile(tPwtConfig& config, const std::wstring& path);
