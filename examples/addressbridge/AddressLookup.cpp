// A small outside caller of the address bridge: starts Kontakto32, looks a name up in an
// address book through the shared block and the two events, prints the record and stops the
// bridge again.
//
//   adrbridge_lookup --bridge PROGRAM --sql SQL --book DB --name NAME
//
// The address book DB is built from the SQL text first. The bridge's search dialog is headless:
// it is answered with NAME through NORVAK_CONTACTBASE_SEARCH.
#include "AdrBridgeClient.h"
#include "AdrBridgeProtocol.h"
#include "CNvkAdress.h"
#include "WinText.h"
#include "WinWindows.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "adrbridge_lookup: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string bridge, sql, book, name;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--bridge")
            bridge = argv[i + 1];
        else if (option == "--sql")
            sql = argv[i + 1];
        else if (option == "--book")
            book = argv[i + 1];
        else if (option == "--name")
            name = argv[i + 1];
    }
    if (bridge.empty() || sql.empty() || book.empty() || name.empty())
        return fail("usage: --bridge PROGRAM --sql SQL --book DB --name NAME");

    std::string error;
    if (!CNvkAdress::createAddressBook(sql, book, error))
        return fail(error);

    AdrBridgeClient client;
    if (!client.start(bridge, {"/StartFromApp"}, {{"NORVAK_CONTACTBASE_SEARCH", name}}, error))
        return fail(error);
    HWND window = nvkWindows::registerWindow();
    using namespace adrbridge;
    if (!client.sendWindow(window) || !client.send(ADRCMD_CREATE) ||
        !client.send(ADRCMD_OPEN_DB, nvkWinText::fromUtf8(book)) || client.result() != 1)
        return fail("the bridge cannot open " + book);
    if (!client.send(ADRCMD_SEARCH) || client.result() != 1)
        return fail("no record found for " + name);

    struct Field {
        const char* label;
        std::uint32_t code;
    };
    const Field fields[] = {
        {"Name 1", ADRCMD_GET_NAME1},     {"Name 2", ADRCMD_GET_NAME2},   {"Zusatz", ADRCMD_GET_ZUSATZ},
        {"Strasse", ADRCMD_GET_STRASSE}, {"PLZ", ADRCMD_GET_PLZ},         {"Ort", ADRCMD_GET_ORT},
        {"Land", ADRCMD_GET_LAND},       {"Telefon", ADRCMD_GET_TELEFON}, {"Telefax", ADRCMD_GET_TELEFAX},
        {"Mobil", ADRCMD_GET_MOBIL},     {"E-Mail", ADRCMD_GET_EMAIL},    {"Memo", ADRCMD_GET_MEMO},
    };
    std::printf("Record for \"%s\" from the address bridge:\n", name.c_str());
    for (const auto& field : fields) {
        if (!client.send(field.code))
            return fail(std::string("no answer for ") + field.label);
        std::string value = nvkWinText::toUtf8(client.text());
        for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 3))
            value.replace(at, 1, " / ");
        std::printf("  %-8s %s\n", field.label, value.c_str());
    }

    client.send(ADRCMD_DELETE);
    client.send(ADRCMD_QUIT, 1000);  // the bridge ends without an answer
    int exitCode = -1;
    if (!client.waitForExit(10000, exitCode))
        return fail("the bridge did not stop");
    nvkWindows::unregisterWindow(window);
    std::printf("The bridge stopped (exit code %d).\n", exitCode);
    return exitCode == 0 ? 0 : 1;
}
