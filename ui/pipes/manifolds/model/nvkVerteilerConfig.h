// Four numbers a manifold set-up carries and saves unchanged ("Config" node).
#pragma once

class CNode;

class nvkVerteilerConfig {
public:
    double values[4] = {0.0, 0.0, 100.0, 100.0};

    CNode* toNode() const;
    // 1 when read; 0 for no node or a newer version (the values stay as they were).
    int fromNode(CNode* node);
};
