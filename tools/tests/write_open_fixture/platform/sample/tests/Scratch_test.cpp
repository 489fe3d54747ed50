// Tests make their own scratch files: not counted.
#include <fstream>
void scratch(const char* path) { std::ofstream(path) << "x"; }
