// Files one result-buffer item (group code, then the value by the kind its code carries):
// extended data and records share it.
#pragma once

class AcDbDwgFiler;
struct resbuf;

void writeResbufItem(AcDbDwgFiler* filer, const resbuf* item);
// The item read, or null when the stream is damaged (the filer's status tells).
resbuf* readResbufItem(AcDbDwgFiler* filer);
