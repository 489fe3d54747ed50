// A library for the module tests: two exported functions and one exported variable.
extern "C" {

__attribute__((visibility("default"))) int testModuleMarker = 7;

__attribute__((visibility("default"))) int testModuleAnswer()
{
    return 42;
}

__attribute__((visibility("default"))) const void* testModuleOwnAddress()
{
    return reinterpret_cast<const void*>(&testModuleAnswer);
}
}
