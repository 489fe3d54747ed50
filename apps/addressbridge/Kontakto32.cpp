// Entry of the address bridge program.
#include "CKontakto32App.h"

#include "WinText.h"

int main(int argc, char** argv)
{
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(nvkWinText::fromUtf8(argv[i]));
    CKontakto32App app(std::move(arguments));
    return app.InitInstance();
}
