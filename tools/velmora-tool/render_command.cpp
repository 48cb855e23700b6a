// velmora-tool render FILE.fia OUT.png [--size WxH]: the graph of a data file as the main
// window draws it in a client area of that size (default 800x600): frame, zero lines, grid,
// axis labels and trace, with the graph options of quentaro.ini in the current directory
// (the defaults when there is none). The status strip and the buttons are not part of it.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "command.h"
#include "core/file_io.h"
#include "data_file_input.h"
#include "framework/qt/image_draw_context.h"
#include "graph/graph_appearance.h"
#include "graph/graph_view.h"
#include "graph/window_graph.h"
#include "settings/config_file.h"

namespace {

int runRender(const QStringList& args) {
    QStringList files;
    Size size{800, 600};
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--size") {
            static const QRegularExpression form("^(\\d{2,5})x(\\d{2,5})$");
            const auto m = form.match(i + 1 < args.size() ? args[i + 1] : QString());
            if (!m.hasMatch() || m.captured(1).toInt() > 10000 || m.captured(2).toInt() > 10000)
                return tool::UsageError("render: --size takes WIDTHxHEIGHT, 10 to 10000 pixels");
            size = {m.captured(1).toInt(), m.captured(2).toInt()};
            ++i;
        } else if (args[i].startsWith("--")) {
            return tool::UsageError("render: unexpected '" + args[i] + "'");
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2)
        return tool::UsageError("render takes a data file and the PNG file to write");

    const ConfigLoad config = LoadConfigFile(".");
    if (config.status == LoadStatus::Failed)
        return tool::InputError(QString::fromStdString(config.message));
    std::optional<tool::LoadedRun> run;
    if (const auto status = tool::LoadRun(files[0], run))
        return *status;

    const OptionsRecord& o = config.options;
    const ParameterRecord& p = run->contents.parameters;
    QImage image = ImageDrawContext::makeImage(size, 96, colors::window);
    {
        // The window's own routine, frame and trace on one context.
        ImageDrawContext dc(image);
        const graph::GraphContent content{p, o, run->timeAxis, run->currentAxis,
                                          run->contents.points.points(),
                                          PenSpec{PenStyle::Solid, 1, graph::ToColor(o.lineColor)}};
        bool penUp = true;
        graph::DrawWindowGraph(&dc, &dc, graph::PlotRectFor(size.width, size.height), content,
                               penUp);
    }
    // Encoded in memory and written by the program's atomic writer: QImage::save on a file
    // drops a buffered write error and would leave an empty picture in place of the old.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return tool::InputError(files[1] + ": cannot be written: the picture cannot be encoded.");
    if (const auto error = WriteFileAtomically(QFile::encodeName(files[1]).toStdString(),
                                               png.constData(), static_cast<std::size_t>(png.size())))
        return tool::InputError(files[1] + ": cannot be written: " +
                                QString::fromLocal8Bit(error->reason) + ".");
    return tool::exitOk;
}

const bool registered =
    tool::Register({"render", "render FILE.fia OUT.png [--size WxH]", &runRender});

} // namespace
