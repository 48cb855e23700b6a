// velmora-tool render draws a data file's graph exactly as the main window paints the same
// run in a client area of that size.
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <filesystem>

#include "app/shell_fixture.h"
#include "datafile/data_file.h"
#include "framework/qt/image_draw_context.h"
#include "graph/graph_view.h"
#include "support/temp_dir.h"

namespace {

class RenderTool : public ShellTest<> {
protected:
    int Tool(const QStringList& args, const std::string& cwd) {
        const char* tools = std::getenv("VELMORA_TOOLS_DIR");
        const QString tool =
            QFileInfo(QString::fromLocal8Bit(tools ? tools : VELMORA_BINARY_DIR "/tools") +
                      "/velmora-tool")
                .absoluteFilePath();
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(cwd));
        p.start(tool, args);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitCode();
    }
};

TEST_F(RenderTool, DrawsTheGraphAsTheMainWindowPaintsIt) {
    TempDir dir;
    // A shifted peak on a zoomed time axis in nA: labels, grid anchor and shift all count.
    ParameterRecord p = DefaultParameterRecord();
    p.timeAxisLower.set("10");
    p.timeAxisUpper.set("70 s");
    p.currentAxisLower.set("-50");
    p.currentAxisUpper.set("400 nA");
    p.currentShift = Real6::of(20e-9);
    PointCollection points;
    for (int i = 0; i < 800; ++i) {
        const double t = i * 0.1;
        const double peak = t > 20 ? 300e-9 * (t - 20) * std::exp(1 - (t - 20)) : 0;
        ASSERT_TRUE(points.append({Real6::of(t), Real6::of(peak + 1e-9 * std::sin(i))}));
    }
    ASSERT_FALSE(WriteDataFile(dir.file("run.fia"), points, p).has_value());
    ASSERT_EQ(Tool({"render", "run.fia", "run.png", "--size", "700x500"}, dir.path()), 0);
    const QImage rendered(QString::fromStdString(dir.file("run.png")));
    ASSERT_EQ(rendered.size(), QSize(700, 500));

    QImage painted = ImageDrawContext::makeImage({700, 500}, 96, colors::window);
    host.size = {700, 500};
    host.makeWindowDC = [&] { return std::make_unique<ImageDrawContext>(painted); };
    MainWindow& w = Start();
    Resize(700, 500);
    // What the start-up redraw drew before the window had its size is erased, as the
    // window system erases a window before its first paint.
    painted.fill(qRgb(colors::window.red, colors::window.green, colors::window.blue));
    // The run's parameters, as when its data file is opened.
    w.settings.AdoptParameters(p);
    AxisRange time = w.settings.timeAxis();
    AxisRange current = w.settings.currentAxis();
    ASSERT_TRUE(ParseTimeRange("10", "70 s", time));
    ASSERT_TRUE(ParseCurrentRange("-50", "400 nA", current));
    w.settings.SetTimeAxis("10", "70 s", time);
    w.settings.SetCurrentAxis("-50", "400 nA", current);
    for (const DataPoint& d : points.points())
        ASSERT_TRUE(w.document.AddMeasuredPoint(d));
    w.Redraw();

    // Pixel for pixel the window's, but for the strip beside the window's tool buttons: the
    // picture has no buttons, and shows the window's colour there.
    const QRgb windowColour = qRgb(colors::window.red, colors::window.green, colors::window.blue);
    const QRect strip(QPoint(graph::buttonStripRect.left, graph::buttonStripRect.top),
                      QPoint(graph::buttonStripRect.right - 1, graph::buttonStripRect.bottom - 1));
    int differing = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            if (const QRgb expected = strip.contains(x, y) ? windowColour : painted.pixel(x, y);
                (rendered.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF)) {
                if (differing < 8)
                    ADD_FAILURE() << "first differences at " << x << "," << y << " tool "
                                  << std::hex << rendered.pixel(x, y) << " window "
                                  << painted.pixel(x, y);
                ++differing;
            }
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderTool, RefusesBadSizesAndDamagedFiles) {
    TempDir dir;
    PointCollection empty;
    ASSERT_FALSE(WriteDataFile(dir.file("run.fia"), empty, DefaultParameterRecord()).has_value());
    EXPECT_EQ(Tool({"render", "run.fia", "a.png", "--size", "9x"}, dir.path()), 2);
    EXPECT_EQ(Tool({"render", "run.fia"}, dir.path()), 2);
    dir.write("bad.fia", {0x32, 0x00, 0x01});
    EXPECT_EQ(Tool({"render", "bad.fia", "b.png"}, dir.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.png")));
    EXPECT_EQ(Tool({"render", "run.fia", "a.png"}, dir.path()), 0);
}

} // namespace
