// The message box over Qt keeps a path on one line: the no-printer message's file name is
// read, and copied, whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTimer>

#include "framework/qt/message_box.h"

namespace {

// The lines the label lays its text out in, at its width.
QStringList LaidOutLines(const QLabel& label) {
    // As QLabel lays out plain text: a line end is a forced line break.
    const QString text = QString(label.text()).replace('\n', QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}

QString Plain(QString text) {
    return text.replace('\n', ' ');
}

TEST(MessageBoxPaths, APathIsNeverBrokenAcrossLines) {
    const struct {
        const char* text;
        const char* path; // empty: none in the text
    } cases[] = {
        {"There is no printer: the report was written to the file "
         "/home/chemist/Velmora/measurements of the week/FIA report.pdf.",
         "/home/chemist/Velmora/measurements of the week/FIA report.pdf"},
        {"/var/lib/velmora/a rather long folder name/quentaro.ini: Permission denied",
         "/var/lib/velmora/a rather long folder name/quentaro.ini"},
        {"Invalid value of current", ""},
        {"1/2 of the run, and/or more", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList paths;
        const QString shown = WithPathsKeptWhole(c.text, &paths);
        EXPECT_EQ(Plain(shown), QString(c.text)) << "only the breaks differ";
        EXPECT_EQ(paths, *c.path ? QStringList{c.path} : QStringList{});
        if (!*c.path)
            continue;
        // In the box as shown, the path lies whole on one of the label's lines.
        QStringList lines;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            lines = LaidOutLines(*label);
            box->done(QMessageBox::Ok);
        });
        RunMessageBox(nullptr, c.text, "Report printing", MessageIcon::Information,
                      MessageButtons::Ok);
        ASSERT_FALSE(lines.isEmpty());
        bool whole = false;
        for (const QString& line : lines)
            whole = whole || Plain(line).contains(c.path);
        EXPECT_TRUE(whole) << Plain(lines.join(" | ")).toStdString();
    }
}

} // namespace
