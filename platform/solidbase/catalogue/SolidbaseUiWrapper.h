// Loads drawing files as block definitions of the current drawing (block drawings of
// catalogue rows, symbols, shadow pipes).
//
// Choices:
// - The file is one of our own drawings, read with AcDbDatabase::readDwgFile; the entities
//   of its model space are copied into a new block definition whose origin is (0,0,0).
//   Layers missing in the target are created with the source's colour; line types missing
//   there become "ByLayer"; materials become "ByLayer". Block references inside the file
//   are left out (their definitions live in the file's own block table).
// - The name "*U" (or an empty name) makes an anonymous block ("*U1", "*U2" ...); any other
//   name answers the existing definition of that name when there is one, else a new one.
// - A file that cannot be read answers none and is remembered: later calls with that file
//   answer none at once, without another message, until forgetFailedFiles.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"

class AcDbDatabase;

class SolidbaseUiWrapper {
public:
    static AcDbObjectId BlockDefLoad(const std::wstring& fileName, const std::wstring& blockName,
                                     AcDbDatabase* database = nullptr);
    static bool isFailedFile(const std::wstring& fileName);
    static void forgetFailedFiles();
    // Whether port snapping is on (the interactive snap lives in the UI module; off here
    // until a module switches it on).
    static bool isAnschlussOsnapActive();
    static void setAnschlussOsnapActive(bool active);
    // The current view direction (from the target towards the viewer); world Z until the
    // host's view sets another.
    static AcGeVector3d getViewDirection();
    static void setViewDirection(const AcGeVector3d& direction);
};
