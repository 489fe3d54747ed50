// A small host of the chart control: the heat output of a floor-heating system over the
// heating-water temperature excess for three pipe spacings (line chart), and the share of
// each room in the heat load of a flat (pie chart). Both are exported as bitmaps.
#include "CChartCtrl.h"

#include <cstdio>
#include <string>

namespace {

// Parent window of both charts. It answers the hover message of the chart control through its
// message map.
class HostWindow : public CWnd {
public:
    int hovered = 0;

protected:
    // lParam carries the address of the sender's record, and the answer goes back by filling its
    // text. A string literal is used, so the text outlives this call.
    LRESULT OnPointHover(WPARAM, LPARAM lParam)
    {
        ++hovered;
        auto* record = reinterpret_cast<CHART_POPUP_TEXT*>(lParam);
        record->text = L"Heizleistung";
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostWindow, CWnd)
    ON_MESSAGE(kChartMsgPointHover, OnPointHover)
END_MESSAGE_MAP()

struct Spacing {
    const wchar_t* name;
    double heatTransfer;  // W/(m²·K), heat output per kelvin of temperature excess
    COLORREF color;
};

// Joins folder and name with a slash, writes the bitmap and reports the result on standard output.
// The return value feeds the exit code of main.
bool exportChart(CChartCtrl& chart, const std::string& folder, const char* name)
{
    CString path((folder + "/" + name).c_str());
    const int written = chart.exportBMPToFile(&path);
    std::printf("%s %s\n", written ? "wrote" : "could not write", path.toUtf8().c_str());
    return written == 1;
}

// Fills the chart, then refreshes and paints it, and exports last, so that the bitmap shows the
// finished state. The control lives only for this call, while its parent must exist before and
// after it.
bool lineChart(HostWindow& host, const std::string& folder)
{
    CChartCtrl chart;
    chart.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &host, 1);
    chart.setChartType(CHART_LINES);
    chart.setWindowColor(RGB(255, 255, 255));
    // setFont takes a non-const pointer, hence the cast of the literal.
    chart.setFont(12, const_cast<wchar_t*>(L"Arial"), 1, CChartCtrl::FONT_TITLE);
    chart.setHeaderText(CHART_POSITION_CENTER, L"Heizleistung Fussbodenheizung");
    chart.setHeaderText(CHART_POSITION_RIGHT, L"Estrich 45 mm");
    C2DScale& scale = chart.getScale();
    scale.setAxisText(AXIS_X, L"Heizmittel-Übertemperatur [K]");
    scale.setAxisText(AXIS_Y, L"q [W/m²]");
    scale.setAxisFormatString(AXIS_X, L"%.0f");
    scale.setAxisFormatString(AXIS_Y, L"%.0f");

    const Spacing spacings[] = {{L"VA 10", 6.7, RGB(200, 30, 30)},
                                {L"VA 15", 5.9, RGB(30, 120, 200)},
                                {L"VA 20", 5.1, RGB(40, 160, 60)}};
    CLegendWnd& legend = chart.getLegend();
    legend.setUsePointItems(0);
    // Series are added in array order, so index 0 is "VA 10", and the loop below can use the same
    // index for the series and its spacing. The legend gets its entry with the same name and
    // colour.
    for (const Spacing& s : spacings) {
        chart.getDataSeries().addDataSeries(s.name, s.color, 2, 0);
        CString name(s.name);
        legend.addSeriesItem(name, s.color);
    }
    // Six points per series, from 5 to 30 K. The bound 3 must match the number of spacings.
    for (int series = 0; series < 3; ++series)
        for (int excess = 5; excess <= 30; excess += 5) {
            // Output is heat transfer times excess: "VA 10" at 30 K gives 6.7 * 30 = 201 W/m², "VA
            // 20" at 5 K gives 25.5.
            CDataPoint point(excess, spacings[series].heatTransfer * excess, spacings[series].color);
            point.m_label.Format(L"%d K", excess);
            chart.addDataPoint(&point, series);
        }
    chart.setAxisScale(AXIS_X, 0, 30);
    chart.getScale().setScaleStep(AXIS_X, 1, 5);
    // The two bits are added to the present style of the y axis, so its other settings stay.
    chart._setAxisStyle(scale.getStyle(AXIS_Y) | 0x100 | 0x200);
    chart.refresh(TRUE);
    // main runs no message loop, so waiting paints have to be triggered here before the export.
    mfcPaintPendingWindows();
    return exportChart(chart, folder, "floor_heating_output.bmp");
}

bool pieChart(HostWindow& host, const std::string& folder)
{
    CChartCtrl chart;
    chart.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &host, 2);
    chart.setChartType(CHART_PIE);
    chart.setWindowColor(RGB(250, 250, 240));
    chart.setHeaderText(CHART_POSITION_CENTER, L"Heizlast je Raum [W]");
    chart.m_legendPosition = CHART_POSITION_RIGHT;
    chart.getLegend().setPosition(CHART_POSITION_RIGHT);
    chart.getLegend().setAutoHide(40, 10);
    // One series holds all slices; its colour is 0 because each point brings its own.
    chart.getDataSeries().addDataSeries(L"Heizlast", 0, 1, 0);
    struct Room {
        const wchar_t* name;
        double load;
        COLORREF color;
    };
    // The loads add up to 4400 W, so "Wohnen" with 1900 W makes up about 43 percent of the pie and
    // "Flur" with 350 W about 8.
    const Room rooms[] = {{L"Wohnen", 1900, RGB(230, 120, 40)}, {L"Bad", 850, RGB(40, 120, 220)},
                          {L"Küche", 700, RGB(240, 200, 40)},  {L"Schlafen", 600, RGB(120, 60, 160)},
                          {L"Flur", 350, RGB(90, 170, 90)}};
    for (const Room& room : rooms) {
        // Only the load and the colour differ between slices; x stays 0.
        CDataPoint point(0, room.load, room.color);
        point.m_label.Format(L"%ls %.0f W", room.name, room.load);
        chart.addDataPoint(&point, 0);
    }
    chart.refresh(TRUE);
    mfcPaintPendingWindows();
    return exportChart(chart, folder, "floor_heating_rooms.bmp");
}

}  // namespace

// Takes the output folder as an optional argument, with the current folder as default. The host
// window is created first because both charts are its children.
int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    HostWindow host;
    host.CreateEx(0, nullptr, L"Chart host", WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
    // Both results are stored before they are combined, so the pie chart is still written when the
    // line chart fails. The exit code is 0 only if both succeed.
    const bool lines = lineChart(host, folder);
    const bool pie = pieChart(host, folder);
    return lines && pie ? 0 : 1;
}
