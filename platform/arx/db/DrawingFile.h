// The drawing file: one SQLite database per drawing with a class table and one row per
// object (handle, class, owner, filed bytes). Saving writes a temporary file in one
// transaction and renames it over the old one, so an interrupted save never loses the
// previous drawing. Reading refuses foreign, damaged and newer files with a message and
// leaves the target database as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Acad.h"

class AcDbDatabase;
class AcDbObject;
class AcDbObjectId;

class DrawingFile {
public:
    // The format version written into every file; files of a newer one are refused.
    static constexpr int kFormatVersion = 1;

    static Acad::ErrorStatus read(AcDbDatabase& database, const std::wstring& path);
    static Acad::ErrorStatus write(AcDbDatabase& database, const std::wstring& path);

    // Turns every object of the named classes into the proxy it would be read as once
    // those classes are gone (a module is being unloaded): same class row, the very bytes
    // a save writes. Answers how many objects were turned; open objects are left and named
    // in the log.
    static int keepAsProxies(AcDbDatabase& database, const std::vector<std::wstring>& classNames);
    // The reverse, when the named classes are there again (their module was loaded): every
    // placeholder of them is read back into the object it stands for, as opening the drawing
    // would read it, and rows still stored are built as objects from then on. A placeholder
    // kept because its class could not read it stays; one that cannot be read now stays too
    // and is named. Answers how many objects were read back.
    // Why the object, filed as a save would file it now, could not be read back by its class
    // when the drawing is opened again (a coordinate beyond what its reader accepts ...);
    // empty when it reads back whole. The object is left as it is.
    static std::wstring readBackFailure(const AcDbObject& object);

    static int restoreFromProxies(AcDbDatabase& database, const std::vector<std::wstring>& classNames);

    // The filed bytes and class name of an object still as it was read from its drawing file
    // (not built yet: nothing has opened it), for a caller that needs a field of many objects
    // without building each. False once the object is built, and for any other id. The bytes
    // and the name live as long as the drawing.
    static bool storedBytes(const AcDbObjectId& id, const std::uint8_t*& data, std::size_t& size,
                            const wchar_t*& className);

    // Called after each object row written (tests interrupt a save through it).
    using SaveProgressHook = std::function<void(std::size_t rowsWritten)>;
    static void setSaveProgressHook(SaveProgressHook hook);
    // Asked after each object row written; true interrupts the save as a failed write would:
    // the save fails with "the save was interrupted" and the previous file stays as it was.
    using SaveInterruptHook = std::function<bool(const std::wstring& path, std::size_t rowsWritten)>;
    static void setSaveInterruptHook(SaveInterruptHook hook);
};
