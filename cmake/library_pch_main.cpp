// Owner of the libraries' shared precompiled header of standard library headers; it defines
// nothing of its own.
