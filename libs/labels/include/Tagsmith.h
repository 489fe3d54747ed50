// The label printing library: prints sheets of labels whose contents the caller hands over as
// a node tree. The only export.
#pragma once

#include "CStringCollections.h"

class CNode;

// folders: the folders searched for label definition files (".lbl"); the first one is the
// library folder that also holds the style file "format.tree". May be null (the current
// folder). data: the labels; null does nothing. Returns when the user closes the label choice
// dialog; the caller keeps and frees both.
void Tagsmith2(CStringList* folders, CNode* data);
