// What velmora-tool writes for a full run (16300 points at 0.1 s, 50 injections on a noisy
// baseline, axes '0' to '100 s' and '-1' to '1 uA'), each beside its floor in the same run:
//  - the text export against the same bytes made with std::to_chars into one buffer and
//    written by the same atomic writer (goal: within 2x);
//  - the CSV and JSON exports against as many numbers in the same layout by std::to_chars,
//    written by the same atomic writer (goal: within 1.5x);
//  - render at 1280 x 800, drawing and PNG file, against the drawing alone (goal: within 3x,
//    at most 12 ms), and the 32-bit PNG it wrote before;
//  - the graph printout as PDF against Qt's floor for its curve: the same PDF printer with
//    the curve as one QPainter polyline and nothing else (goal: within 1.2x).
// bench/process_compare.py compares the whole processes.
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>

#include "bench/floor/points_floor.h"
#include "bench/offscreen_main.h"
#include "core/file_io.h"
#include "datafile/point_export.h"
#include "datafile/text_export.h"
#include "framework/qt/png_encoding.h"
#include "framework/qt/qt_print_job.h"
#include "printing/graph_printout.h"
#include "render_graph.h"

namespace {

constexpr int runPoints = 16300;

struct Run {
    PointCollection points;
    ParameterRecord parameters = DefaultParameterRecord();
    AxisRange time, current;
    std::string folder;
};

// As bench/analyse_vs_scipy.py makes it.
const Run& FullRun() {
    static const Run run = [] {
        Run r;
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 4e-9);
        const double spacing = runPoints * 0.1 / 50;
        for (int i = 0; i < runPoints; ++i) {
            const double t = i * 0.1;
            const double since = std::fmod(t, spacing) - 5;
            double y =
                since < 0 ? 0.6e-6 * std::exp(-since * since / 2) : 0.6e-6 * std::exp(-since / 4);
            y += 2e-9 * t / 100 + noise(random);
            r.points.append(DataPoint{Real6::of(t), Real6::of(y)});
        }
        ParseTimeRange("0", "100 s", r.time);
        ParseCurrentRange("-1", "1 uA", r.current);
        r.folder = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!::mkdtemp(r.folder.data()))
            r.folder = std::filesystem::temp_directory_path().string();
        return r;
    }();
    return run;
}

std::string OutputPath(const char* name) {
    return FullRun().folder + "/" + name;
}

void ExportText(benchmark::State& state) {
    const Run& r = FullRun();
    const std::string path = OutputPath("export.txt");
    for (auto _ : state) {
        const std::string bytes = TextExportBytes(r.points, r.parameters, r.time, r.current);
        if (WriteTextExportBytes(path, bytes))
            state.SkipWithError("the export cannot be written");
    }
}
BENCHMARK(ExportText)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The point lines with std::to_chars (which rounds exact halves to even, where the export
// rounds them away from zero; this run has none), right-aligned as the export has them.
void AppendToChars(std::string& out, double value, int decimals, int width) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    const auto length = static_cast<int>(end - buffer);
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(buffer, end);
}

void ExportFloorToChars(benchmark::State& state) {
    const Run& r = FullRun();
    const std::string path = OutputPath("floor.txt");
    const std::string reference = TextExportBytes(r.points, r.parameters, r.time, r.current);
    const std::string header = reference.substr(0, reference.find("]\r\n") + 3);
    const double timeFactor = r.time.unitFactor.value(),
                 currentFactor = r.current.unitFactor.value();
    const double shift = r.parameters.currentShift.value();
    for (auto _ : state) {
        std::string out = header;
        out.reserve(reference.size());
        for (const DataPoint& p : r.points.points()) {
            AppendToChars(out, p.time.value() / timeFactor, r.time.decimals, 7);
            out += '\t';
            AppendToChars(out, (p.current.value() + shift) / currentFactor, r.current.decimals, 9);
            out += "\r\n";
        }
        if (WriteFileAtomically(path, out.data(), out.size()))
            state.SkipWithError("the floor cannot be written");
        if (out != reference)
            state.SkipWithError("the floor's bytes are not the export's");
    }
}
BENCHMARK(ExportFloorToChars)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The CSV and JSON exports as velmora-tool writes them, and their floors (bench/floor).
template <std::string (*Make)(std::span<const DataPoint>, Real6)>
void WritePoints(benchmark::State& state, const char* name) {
    const Run& r = FullRun();
    const std::string path = OutputPath(name);
    for (auto _ : state) {
        const std::string bytes = Make(r.points.points(), r.parameters.currentShift);
        if (WriteFileAtomically(path, bytes.data(), bytes.size()))
            state.SkipWithError("the file cannot be written");
    }
}
void ExportCsv(benchmark::State& state) {
    WritePoints<PointsCsv>(state, "export.csv");
}
void ExportCsvFloor(benchmark::State& state) {
    WritePoints<bench::PointsCsvFloor>(state, "floor.csv");
}
void ExportJson(benchmark::State& state) {
    WritePoints<PointsJson>(state, "export.json");
}
void ExportJsonFloor(benchmark::State& state) {
    WritePoints<bench::PointsJsonFloor>(state, "floor.json");
}
BENCHMARK(ExportCsv)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ExportCsvFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(ExportJson)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ExportJsonFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

QImage Render() {
    const Run& r = FullRun();
    return tool::RenderGraph({1280, 800}, DefaultOptionsRecord(), r.parameters, r.time, r.current,
                             r.points.points());
}

void RenderDrawingAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Render().constBits());
}
BENCHMARK(RenderDrawingAlone)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Drawing and encoding, without the file: what render costs before the disk.
void RenderToPngBytes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PngBytes(Render()).size());
}
BENCHMARK(RenderToPngBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// As render does it, through the atomic writer (which syncs the file before the rename).
void RenderToPngFile(benchmark::State& state) {
    const std::string path = OutputPath("render.png");
    for (auto _ : state) {
        const QByteArray png = PngBytes(Render());
        if (png.isEmpty() || WriteFileAtomically(path, png.constData(), std::size_t(png.size())))
            state.SkipWithError("the PNG cannot be written");
    }
}
BENCHMARK(RenderToPngFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The encoder alone, on the drawn image: the floor of any PNG of these pixels.
void RenderPngEncodingAlone(benchmark::State& state) {
    const QImage image = Render();
    qsizetype bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = PngBytes(image).size());
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(RenderPngEncodingAlone)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// As render wrote it before: the 32-bit image as it is.
void RenderToTrueColourPngFile(benchmark::State& state) {
    const std::string path = OutputPath("render32.png");
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Render().save(&buffer, "PNG");
        if (WriteFileAtomically(path, png.constData(), std::size_t(png.size())))
            state.SkipWithError("the PNG cannot be written");
    }
}
BENCHMARK(RenderToTrueColourPngFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

printing::GraphPrintout Printout() {
    const Run& r = FullRun();
    printing::GraphPrintout g;
    g.points = r.points.points();
    g.parameters = r.parameters;
    g.timeAxis = r.time;
    g.currentAxis = r.current;
    g.pageSetup = DefaultOptionsRecord();
    g.noFileName = false;
    g.documentName = "run.fia";
    return g;
}

void PrintGraphPdf(benchmark::State& state) {
    const printing::GraphPrintout g = Printout();
    const std::string path = OutputPath("graph.pdf");
    for (auto _ : state) {
        const auto job = QtPrintJob::pdf(path);
        if (!printing::PrintGraphJob(*job, g, false))
            state.SkipWithError("the PDF cannot be written");
    }
}
BENCHMARK(PrintGraphPdf)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Qt's floor: the curve's points as one polyline in the curve's pen and clip, nothing else on
// the page, on a PDF page laid out as the program's PDF printer lays it out, and written as
// the program writes every file (into memory, then the atomic writer with its sync), as the
// export's floor is.
void PrintFloorOnePolyline(benchmark::State& state) {
    const printing::GraphPrintout g = Printout();
    const std::string path = OutputPath("floor.pdf");
    const auto layoutOf = QtPrintJob::pdf(path);
    const QPrinter& printer = *layoutOf->printer();
    for (auto _ : state) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QPdfWriter writer(&bytes);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        QPainter painter;
        if (!painter.begin(&writer)) {
            state.SkipWithError("no PDF writer");
            break;
        }
        const printing::Frame f =
            printing::FrameOf(g.pageSetup, writer.logicalDpiX(), writer.logicalDpiY());
        const printing::CurveMapping m = printing::CurveMappingOf(
            f, g.timeAxis, g.currentAxis, g.parameters.currentShift.value());
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(g.points.size()));
        for (const DataPoint& p : g.points) {
            const Point q = m.map(p);
            line << QPointF(q.x, q.y);
        }
        QPen pen(Qt::black, 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setClipRect(QRect(f.left, printing::MiddleLineY(f), f.right - f.left,
                                  f.bottom - printing::MiddleLineY(f)));
        painter.drawPolyline(line);
        painter.end();
        const QByteArray& pdf = bytes.data();
        if (WriteFileAtomically(path, pdf.constData(), std::size_t(pdf.size())))
            state.SkipWithError("the floor's PDF cannot be written");
    }
}
BENCHMARK(PrintFloorOnePolyline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    const int status = RunBenchmarksWithWidgets(argc, argv);
    std::filesystem::remove_all(FullRun().folder);
    return status;
}
