/*
 * Implements printer device contexts that turn print jobs into PDF files and pages into PNG
 * previews. CreateDCW puts a cairo recording surface into the DC's bitmap, so ordinary drawing
 * calls are collected as one page. StartDocW opens the output, StartPage swaps in an empty
 * recording, EndPage replays it into the PDF, and EndDoc or AbortDoc closes the job and logs it.
 * The printers, the defaults, the job log and the state of each printer DC live in one
 * process-wide registry. Preview needs a started page but no job, so pages can be drawn and shown
 * without a PDF.
 */
#include "PrinterDC.h"

#include "GdiInternal.h"
#include "ReplacingFile.h"
#include "WinError.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace gdi_detail {

// A non-null pdf marks a running job and goes together with file. The surface was created on that
// file, so it must be finished and destroyed before the file is released. The model is a copy, so
// later changes to the printer list do not affect an existing DC.
struct PrinterState {
    nvkPrinters::PrinterModel model;
    cairo_surface_t* pdf = nullptr;
    // The job is written beside its file and replaces it only when finished: a failed or
    // aborted job leaves the previous PDF as it was.
    std::unique_ptr<nvkFileWrite::ReplacingFile> file;
    nvkPrinters::JobRecord job;
    int jobNumber = 0;
    bool inPage = false;
    bool havePage = false;  // a page was started since the DC was made
};

}  // namespace gdi_detail

using namespace gdi_detail;

namespace {

// States are keyed by the DC's address. Map entries stay in place when others are added, so a
// PrinterState pointer remains valid until printerRelease erases its entry.
struct Registry {
    std::vector<nvkPrinters::PrinterModel> printers;
    std::wstring defaultName = L"Norvak PDF A4";
    std::wstring outputFolder;
    std::wstring nextJobFile;
    std::vector<nvkPrinters::JobRecord> jobs;
    int lastJob = 0;
    std::map<DeviceContext*, PrinterState> states;

    Registry()
    {
        printers.push_back({L"Norvak PDF A4", 600, 600, 4960, 7015, 100, 100});
        printers.push_back({L"Norvak PDF Letter", 600, 600, 5100, 6600, 100, 100});
        printers.push_back({L"Norvak PDF A4 300 dpi", 300, 300, 2480, 3508, 50, 50});
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Null means either an unknown handle or a DC that is not a printer; the job and page calls use
// this to reject ordinary DCs.
PrinterState* stateOf(HDC handle)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return nullptr;
    auto it = registry().states.find(d);
    return it == registry().states.end() ? nullptr : &it->second;
}

std::string utf8(const std::wstring& text)
{
    return std::filesystem::path(text).string();
}

// A fresh, empty page the size of the printable area, kept as a recording.
cairo_surface_t* newPageSurface(const nvkPrinters::PrinterModel& m)
{
    // The margin is taken off both sides: 4960 - 2 * 100 = 4760 pixels wide for the default A4
    // model. The lower limit of 1 keeps the extents positive when the margins use up the paper.
    cairo_rectangle_t extents{0, 0, static_cast<double>(std::max(1, m.physicalWidth - 2 * m.offsetX)),
                              static_cast<double>(std::max(1, m.physicalHeight - 2 * m.offsetY))};
    // The alpha channel leaves undrawn parts transparent, so the page adds no background of its
    // own to the PDF. writePagePng paints white first for the same reason.
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
}

// Whatever was drawn on the previous page is lost here, so EndPage must have copied it to the PDF
// before. The handle must belong to a printer DC.
void replacePage(HDC handle, PrinterState& state)
{
    Bitmap* target = targetBitmap(dc(handle));
    if (target->surface)
        cairo_surface_destroy(target->surface);
    target->surface = newPageSurface(state.model);
}

// Paints the page onto cr, whose units are device pixels of the whole paper.
void paintPage(cairo_t* cr, cairo_surface_t* page, const nvkPrinters::PrinterModel& m)
{
    // The recording has its origin at the corner of the printable area, so it is shifted by the
    // offset to its place on the paper. The clip cuts off anything drawn into the margins.
    cairo_rectangle(cr, m.offsetX, m.offsetY, m.physicalWidth - 2 * m.offsetX, m.physicalHeight - 2 * m.offsetY);
    cairo_clip(cr);
    cairo_set_source_surface(cr, page, m.offsetX, m.offsetY);
    cairo_paint(cr);
}

// Replaces each forbidden or control character by an underscore, then removes trailing spaces and
// dots, which Windows does not keep in file names. "a/b:c." becomes "a_b_c", while an empty name
// or ".." ends up as the fallback name.
std::wstring safeFileName(const std::wstring& name)
{
    std::wstring out;
    for (wchar_t c : name)
        out += (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
                c == L'>' || c == L'|' || c < 32)
                   ? L'_'
                   : c;
    while (!out.empty() && (out.back() == L' ' || out.back() == L'.'))
        out.pop_back();
    return out.empty() ? L"Ausgabe" : out;
}

}  // namespace

namespace gdi_detail {

// False means that the DC is not a printer, and value is then left untouched. For a printer an
// unknown index still returns true, with value 0.
bool printerDeviceCaps(DeviceContext* d, int index, int& value)
{
    auto it = registry().states.find(d);
    if (it == registry().states.end())
        return false;
    const nvkPrinters::PrinterModel& m = it->second.model;
    switch (index) {
    case LOGPIXELSX: value = m.dpiX; break;
    case LOGPIXELSY: value = m.dpiY; break;
    case PHYSICALWIDTH: value = m.physicalWidth; break;
    case PHYSICALHEIGHT: value = m.physicalHeight; break;
    case PHYSICALOFFSETX: value = m.offsetX; break;
    case PHYSICALOFFSETY: value = m.offsetY; break;
    case HORZRES: value = m.physicalWidth - 2 * m.offsetX; break;
    case VERTRES: value = m.physicalHeight - 2 * m.offsetY; break;
    // The printable size in whole millimetres, rounded down: 4760 * 25.4 / 600 is 201.5 and gives
    // 201.
    case HORZSIZE: value = static_cast<int>((m.physicalWidth - 2 * m.offsetX) * 25.4 / m.dpiX); break;
    case VERTSIZE: value = static_cast<int>((m.physicalHeight - 2 * m.offsetY) * 25.4 / m.dpiY); break;
    case BITSPIXEL: value = 24; break;
    case PLANES: value = 1; break;
    // Win32 reports -1 colours for devices with more than 8 bits per pixel.
    case NUMCOLORS: value = -1; break;
    case RASTERCAPS: value = RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT; break;
    default: value = 0; break;
    }
    return true;
}

// Has to run before the DC's memory is freed, or a later DC at the same address would be taken for
// this printer. A job still running is closed without a commit and logged as not written, with no
// fault text.
void printerRelease(DeviceContext* d)
{
    auto it = registry().states.find(d);
    if (it == registry().states.end())
        return;
    if (it->second.pdf) {
        cairo_surface_finish(it->second.pdf);
        cairo_surface_destroy(it->second.pdf);
        it->second.file.reset();
        it->second.job.written = false;
        registry().jobs.push_back(it->second.job);
    }
    registry().states.erase(it);
}

}  // namespace gdi_detail

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* deviceMode)
{
    nvkPrinters::PrinterModel model;
    // A null device name selects the default printer. The lookup comes first, so an unknown name
    // fails before any DC has been created.
    if (!nvkPrinters::findPrinter(device ? device : nvkPrinters::defaultPrinter(), model))
        return nullptr;
    HDC handle = CreateCompatibleDC(nullptr);
    DeviceContext* d = dc(handle);
    Bitmap* target = d->state.bitmap;
    // The bitmap takes the printable size, not the paper size, so that it matches the recording
    // surface. That surface exists from here on, but havePage stays false until StartPage and
    // keeps the preview from showing it.
    target->width = model.physicalWidth - 2 * model.offsetX;
    target->height = model.physicalHeight - 2 * model.offsetY;
    target->bitsPixel = 24;
    PrinterState& state = registry().states[d];
    state.model = model;
    replacePage(handle, state);
    return handle;
}

int StartDocW(HDC handle, const DOCINFOW* info)
{
    PrinterState* state = stateOf(handle);
    // A DC runs one job at a time; a second StartDocW fails and leaves the first job running.
    if (!state || state->pdf)
        return SP_ERROR;
    Registry& r = registry();
    const std::wstring document = info && info->lpszDocName ? info->lpszDocName : L"";
    std::wstring path;
    // The name in info wins, then the one set for the next job, then one built from the document
    // name. The preset name is used up as soon as it is chosen, even if opening the file then
    // fails, but a name given in info leaves it for a later job.
    if (info && info->lpszOutput && *info->lpszOutput) {
        path = info->lpszOutput;
    } else if (!r.nextJobFile.empty()) {
        path = r.nextJobFile;
        r.nextJobFile.clear();
    } else {
        const std::wstring folder = nvkPrinters::outputFolder();
        path = (folder.empty() ? std::wstring() : folder + L"/") + safeFileName(document) + L".pdf";
    }
    const nvkPrinters::PrinterModel& m = state->model;
    // The file stays in a local pointer until the surface is known to be good, so the early
    // returns release it and leave the DC without a job. Both failures are logged, but neither
    // takes a job number.
    auto file = std::make_unique<nvkFileWrite::ReplacingFile>(utf8(path));
    if (!file->open()) {
        r.jobs.push_back({document, path, 0, false, file->reason()});
        SetLastError(ERROR_ACCESS_DENIED);
        return SP_ERROR;
    }
    cairo_surface_t* pdf =
        nvkFileWrite::createPdfSurface(*file, m.physicalWidth * 72.0 / m.dpiX, m.physicalHeight * 72.0 / m.dpiY);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        r.jobs.push_back({document, path, 0, false, L"the PDF cannot be made"});
        SetLastError(ERROR_ACCESS_DENIED);
        return SP_ERROR;
    }
    state->pdf = pdf;
    state->file = std::move(file);
    state->job = {document, path, 0, false, {}};
    state->jobNumber = ++r.lastJob;
    return state->jobNumber;
}

// Works without a running job, which is how a page is drawn for preview alone. Calling it again
// before EndPage discards the drawing and starts over.
int StartPage(HDC handle)
{
    PrinterState* state = stateOf(handle);
    if (!state)
        return SP_ERROR;
    replacePage(handle, *state);
    state->inPage = true;
    state->havePage = true;
    return 1;
}

int EndPage(HDC handle)
{
    PrinterState* state = stateOf(handle);
    if (!state || !state->inPage)
        return SP_ERROR;
    state->inPage = false;
    // Without a job there is nothing to write, and the page still counts as ended. In both cases
    // the recording stays in the bitmap, so writePagePng can show it until the next StartPage.
    if (!state->pdf)
        return 1;
    const nvkPrinters::PrinterModel& m = state->model;
    cairo_t* cr = cairo_create(state->pdf);
    // Scales printer pixels to points, so paintPage can work in pixels: at 600 dpi the factor is
    // 0.12 and a 100-pixel margin becomes 12 points.
    cairo_scale(cr, 72.0 / m.dpiX, 72.0 / m.dpiY);
    paintPage(cr, targetBitmap(dc(handle))->surface, m);
    cairo_show_page(cr);
    cairo_destroy(cr);
    ++state->job.pages;
    return 1;
}

int EndDoc(HDC handle)
{
    PrinterState* state = stateOf(handle);
    if (!state || !state->pdf)
        return SP_ERROR;
    // A page left open is completed first, since once the surface is finished nothing more can be
    // added.
    if (state->inPage)
        EndPage(handle);
    // Finishing writes the rest of the PDF, so a write error may show only now. The status must be
    // read after this and before the surface is destroyed.
    cairo_surface_finish(state->pdf);
    const bool finished = cairo_surface_status(state->pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(state->pdf);
    state->pdf = nullptr;
    // The commit is attempted only for a complete PDF; otherwise releasing the file without a
    // commit leaves the old one in place. The reason has to be read before that release.
    state->job.written = finished && state->file->commit();
    if (!state->job.written)
        state->job.fault = state->file->reason().empty() ? L"the PDF cannot be written" : state->file->reason();
    state->file.reset();
    registry().jobs.push_back(state->job);
    return state->job.written ? 1 : SP_ERROR;
}

// Discards the output and also ends an open page, so a following EndPage fails. The job is logged
// as not written, and the DC can start a new one.
int AbortDoc(HDC handle)
{
    PrinterState* state = stateOf(handle);
    if (!state || !state->pdf)
        return SP_ERROR;
    cairo_surface_finish(state->pdf);
    cairo_surface_destroy(state->pdf);
    state->pdf = nullptr;
    state->inPage = false;
    state->file.reset();
    state->job.written = false;
    state->job.fault = L"the print was aborted";
    registry().jobs.push_back(state->job);
    return 1;
}

namespace nvkPrinters {

std::vector<PrinterModel> printers()
{
    return registry().printers;
}

bool findPrinter(const std::wstring& name, PrinterModel& model)
{
    for (const PrinterModel& p : registry().printers)
        if (p.name == name) {
            model = p;
            return true;
        }
    return false;
}

// DCs that already exist keep the model they were created with; the change applies to those
// created afterwards.
void addPrinter(const PrinterModel& model)
{
    auto& list = registry().printers;
    for (PrinterModel& p : list)
        if (p.name == model.name) {
            p = model;
            return;
        }
    list.push_back(model);
}

std::wstring defaultPrinter()
{
    return registry().defaultName;
}

// The name is not checked here. An unknown one shows up when CreateDCW is called without a device
// and returns null.
void setDefaultPrinter(const std::wstring& name)
{
    registry().defaultName = name;
}

// The environment is read on each call, so a change to it applies to the next job. An empty result
// makes StartDocW use the bare file name, without a leading slash.
std::wstring outputFolder()
{
    if (!registry().outputFolder.empty())
        return registry().outputFolder;
    const char* env = std::getenv("NORVAK_PRINT_DIR");
    return env && *env ? std::filesystem::path(env).wstring() : std::wstring();
}

void setOutputFolder(const std::wstring& folder)
{
    registry().outputFolder = folder;
}

void setNextJobFile(const std::wstring& path)
{
    registry().nextJobFile = path;
}

std::vector<JobRecord> jobs()
{
    return registry().jobs;
}

void clearJobs()
{
    registry().jobs.clear();
}

bool isPrinterDC(HDC dc)
{
    return stateOf(dc) != nullptr;
}

std::wstring printerName(HDC dc)
{
    PrinterState* state = stateOf(dc);
    return state ? state->model.name : std::wstring();
}

// The page is recorded in printer pixels and drawn without smoothing, as GDI draws; replaying
// it straight at preview size would drop every one-pixel pen line that falls between two
// preview pixels (frames of labels came and went by row). So the page is rendered at printer
// resolution, a band at a time, and each preview pixel takes the mean of the printer pixels it
// covers, darkened halfway towards the darkest of them: text keeps its shape and a hairline
// stays visible, as a screen preview shows a cosmetic pen one pixel wide.
bool writePagePng(HDC handle, const std::wstring& path, int widthPixels)
{
    PrinterState* state = stateOf(handle);
    if (!state || !state->havePage || widthPixels < 1)
        return false;
    const PrinterModel& m = state->model;
    const int fullW = std::max(1, m.physicalWidth), fullH = std::max(1, m.physicalHeight);
    const double scale = static_cast<double>(widthPixels) / fullW;
    // The height follows from the paper's proportions: a 620-pixel preview of 4960 x 7015 has a
    // scale of 0.125 and 877 rows.
    const int heightPixels = std::max(1, static_cast<int>(std::lround(fullH * scale)));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPixels, heightPixels);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    unsigned char* out = cairo_image_surface_get_data(image);
    const int outStride = cairo_image_surface_get_stride(image);

    // Output rows [oy0, oy1) are made from printer rows [sy0, sy1) of one band.
    const int bandRows = 16;
    for (int oy0 = 0; oy0 < heightPixels; oy0 += bandRows) {
        const int oy1 = std::min(heightPixels, oy0 + bandRows);
        // The start is rounded down and the end up, so a band holds each printer row that its
        // output rows touch. In the 620-pixel example the first 16 rows need printer rows 0 to
        // 127, and neighbouring bands may render a shared row twice.
        const int sy0 = static_cast<int>(std::floor(oy0 * fullH / static_cast<double>(heightPixels)));
        const int sy1 = std::min(fullH, static_cast<int>(std::ceil(oy1 * fullH / static_cast<double>(heightPixels))));
        if (sy1 <= sy0)
            continue;
        cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fullW, sy1 - sy0);
        cairo_t* cr = cairo_create(band);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Moves the band's first printer row to the top of its small surface. The whole page is
        // replayed for each band, and cairo drops what lies outside.
        cairo_translate(cr, 0, -sy0);
        paintPage(cr, targetBitmap(dc(handle))->surface, m);
        cairo_destroy(cr);
        cairo_surface_flush(band);
        const unsigned char* in = cairo_image_surface_get_data(band);
        const int inStride = cairo_image_surface_get_stride(band);
        for (int oy = oy0; oy < oy1; ++oy) {
            const int ry0 = std::max(sy0, static_cast<int>(std::floor(oy * fullH / static_cast<double>(heightPixels))));
            // At least one row is taken, and likewise one column below, so a preview larger than
            // the paper repeats printer pixels and the count is never zero.
            const int ry1 = std::min(sy1, std::max(ry0 + 1, static_cast<int>(std::floor((oy + 1) * fullH / static_cast<double>(heightPixels)))));
            for (int ox = 0; ox < widthPixels; ++ox) {
                const int rx0 = static_cast<int>(std::floor(ox * fullW / static_cast<double>(widthPixels)));
                const int rx1 = std::min(fullW, std::max(rx0 + 1, static_cast<int>(std::floor((ox + 1) * fullW / static_cast<double>(widthPixels)))));
                unsigned sum[3] = {0, 0, 0};
                unsigned darkest[3] = {255, 255, 255};
                for (int y = ry0; y < ry1; ++y) {
                    const auto* px = reinterpret_cast<const std::uint32_t*>(in + (y - sy0) * inStride) + rx0;
                    for (int x = rx0; x < rx1; ++x, ++px) {
                        for (int c = 0; c < 3; ++c) {
                            const unsigned v = (*px >> (8 * c)) & 0xFFu;
                            sum[c] += v;
                            darkest[c] = std::min(darkest[c], v);
                        }
                    }
                }
                const unsigned count = static_cast<unsigned>((ry1 - ry0) * (rx1 - rx0));
                std::uint32_t value = 0;
                // For a black line one pixel wide across an 8 x 8 block on white, the mean is 56 *
                // 255 / 64 = 223 and the darkest value 0, which gives 111. A plain mean would
                // leave the line almost white, while an evenly coloured block keeps its colour.
                for (int c = 0; c < 3; ++c)
                    value |= ((sum[c] / count + darkest[c]) / 2) << (8 * c);
                reinterpret_cast<std::uint32_t*>(out + oy * outStride)[ox] = value;
            }
        }
        cairo_surface_destroy(band);
    }
    // The pixels were written directly into memory, so cairo must be told before it reads the
    // image again.
    cairo_surface_mark_dirty(image);
    const bool ok = nvkFileWrite::writePng(image, utf8(path));
    cairo_surface_destroy(image);
    return ok;
}

}  // namespace nvkPrinters
