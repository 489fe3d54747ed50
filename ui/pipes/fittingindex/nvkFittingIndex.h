// The fitting index of a pipe catalogue: one leaf per fitting product (valves, pumps, meters
// and other two-port products) with its type, catalogue names, article number, short text,
// pressure stages and size, and the measures of its part (installation length, overhangs,
// footprint, connection kinds). The index is measured once from each product's drawing and
// kept in the catalogue's index file, so readers (the PCF export, the manifolds, the fitting
// selection) need not load drawings.
#pragma once

class CNode;
class nvkCatalogInfo;

// The index tree of one catalogue, owned by the caller; null when the catalogue keeps no
// index (module id not "3D_PIPING", no index path) or its root cannot be found. With force 0
// a readable index file is answered as read; otherwise the index is measured and written.
CNode* buildFittingIndex(nvkCatalogInfo* info, int force);

// Every scanned piping catalogue's index in one tree (root "1"), catalogue by catalogue in
// list order; owned by the caller. An empty root when no catalogue has an index.
CNode* loadFittingIndexes(int force);

// Command "caif": rebuilds the index of one catalogue or of all of them after a menu choice.
void cmdCaif();
