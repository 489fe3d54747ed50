// Saw labels of a small pre-wall, as the bathroom module hands them to the label printing
// library: the user (here a script of dialog answers) picks the label sheet and style, looks
// at the sheet, previews the first page and prints. Results: labels.pdf, the first preview
// page and the choice dialog as pictures.
#include "CNode.h"
#include "CPreviewView.h"
#include "DialogAutomation.h"
#include "PrinterDC.h"
#include "Tagsmith.h"
#include "WinRegistry.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Cut {
    const wchar_t* profile;
    int length;
    int pieces;
    const wchar_t* position;
};

// One label per cut piece: the profile as header, length and wall as text, the item number
// highlighted, as the bathroom module's saw list has them.
CNode* sawLabelTree()
{
    auto* data = new CNode(L"Data");
    data->AddLeaf(L"Information", L"");
    data->AddLeaf(L"Profile", L"Saegeliste");
    const Cut cuts[] = {
        {L"Profil 50/40", 1200, 4, L"1"}, {L"Profil 50/40", 865, 6, L"2"},   {L"Profil 50/40", 410, 8, L"3"},
        {L"Schiene U 50", 1150, 2, L"4"}, {L"Schiene U 50", 700, 3, L"5"},   {L"Traverse 40", 560, 5, L"6"},
    };
    for (const Cut& cut : cuts) {
        CNode* label = data->AddChild(L"Label");
        label->AddLeaf(L"Properties", std::to_wstring(cut.pieces));
        CNode* content = label->AddChild(L"Content");
        content->AddLeaf(L"Header", cut.profile);
        content->AddLeaf(L"Text", L"L = " + std::to_wstring(cut.length) + L" mm:Vorwand Bad OG\\nWand 1");
        content->AddLeaf(L"Highlight", std::wstring(L"Pos. ") + cut.position);
    }
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: labels_example OUT_DIR LABEL_DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path sampleLibrary = argv[2];
    // The library folder gets the last choices and may be edited: work on a copy.
    const std::filesystem::path library = out / "library";
    std::filesystem::remove_all(library);
    std::filesystem::create_directories(library);
    for (const auto& entry : std::filesystem::directory_iterator(sampleLibrary))
        std::filesystem::copy_file(entry.path(), library / entry.path().filename());
    // The example starts from an empty registry of its own; only a file of that name is ours
    // to delete.
    nvkRegistry::setFilePath((out / "registry.reg").string());
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(out / "registry.reg", ignored)))
        std::filesystem::remove(out / "registry.reg", ignored);

    // The print replaces labels.pdf as every writer of the product does: a FIFO, folder, socket
    // or device standing there is refused and kept, a link is followed, and a file that cannot
    // be replaced keeps its previous content. So nothing is deleted here beforehand.
    const std::filesystem::path pdf = out / "labels.pdf";
    nvkPrinters::clearJobs();
    nvkPrinters::setNextJobFile(pdf.wstring());
    nvkPreview::setOutputFolder(out.wstring());

    const std::wstring choice = (out / "choose_label.png").wstring();
    const wchar_t* actions[] = {
        L"2000 select 1019 \"Standard A4\"",
        L"2000 select 1018 3x8",
        L"2000 check 1017 1",
        nullptr,              // the picture of the dialog as it stands now
        L"2000 click 1011",   // preview: page 1 ...
        L"30723 click 58112", // ... and close
        L"2000 click 1012",   // print
        L"2000 click 1",      // Beenden: the last choices are kept
    };
    for (const wchar_t* action : actions)
        nvkDialogs::queueAction(action ? std::wstring(action) : L"2000 png " + choice);

    CStringList folders;
    folders.AddTail(CString(library.wstring()));
    CNode* data = sawLabelTree();
    Tagsmith2(&folders, data);
    delete data;

    for (const std::wstring& line : nvkDialogs::logLines())
        std::printf("%s\n", CString(line).toUtf8().c_str());
    bool printed = false;
    for (const nvkPrinters::JobRecord& job : nvkPrinters::jobs()) {
        if (std::filesystem::path(job.path) != pdf)
            continue;
        printed = job.written;
        if (!job.written)
            std::printf("%s\n", CString(L"Cannot write \"" + job.path + L"\": " + job.fault + L".").toUtf8().c_str());
    }
    const bool previewed = std::filesystem::exists(out / "preview_page_1.png");
    std::printf("%s %s\n", printed ? "wrote" : "could not write", pdf.string().c_str());
    std::printf("%s %s\n", previewed ? "wrote" : "could not write", (out / "preview_page_1.png").string().c_str());
    std::printf("wrote %s\n", (out / "choose_label.png").string().c_str());
    return printed && previewed ? 0 : 1;
}
