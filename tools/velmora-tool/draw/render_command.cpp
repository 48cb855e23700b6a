// velmora-tool render FILE.fia OUT.png [--size WxH]: the graph of a data file as the main
// window draws it in a client area of that size (default 800x600): frame, zero lines, grid,
// axis labels and trace, with the graph options of quentaro.ini in the current directory
// (the defaults when there is none). The status strip, the buttons and the strip beside them
// are not part of it: there the picture shows the window's colour.
#include <QImage>
#include <QRegularExpression>

#include "core/file_io.h"
#include "data_file_input.h"
#include "draw_command.h"
#include "framework/qt/png_encoding.h"
#include "render_graph.h"
#include "settings/config_file.h"

namespace tool {

int RunRender(const QStringList& args) {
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
    if (const auto status = tool::LoadRun(files[0].toLocal8Bit().toStdString(), run))
        return *status;

    const QImage image = RenderGraph(size, config.options, run->contents.parameters, run->timeAxis,
                                     run->currentAxis, run->contents.points.points());
    const QByteArray png = PngBytes(image);
    if (png.isEmpty())
        return tool::InputError(files[1] + ": cannot be written: the image cannot be encoded");
    if (const auto error =
            WriteFileAtomically(files[1].toLocal8Bit().toStdString(), png.constData(),
                                static_cast<std::size_t>(png.size())))
        return tool::InputError(files[1] +
                                ": cannot be written: " + QString::fromLocal8Bit(error->reason));
    return tool::exitOk;
}

} // namespace tool
