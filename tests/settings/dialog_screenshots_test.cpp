// Every settings dialog built from its template by the Qt layer, filled by its own logic,
// grabbed to build/.../screenshots/NAME.png for a look, and checked for texts that do not
// fit their control or controls that do not fit the dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>

#include "framework/qt/qt_dialog.h"
#include "settings/methods.h"
#include "settings/number_dialogs.h"
#include "settings/parameters_dialog.h"
#include "settings/quantity_dialogs.h"

namespace {

using namespace settings;

// The name serves as template name, picture file name and test name. The dialog comes from a
// function, so it is built inside the running test and not when the parameter list is set up.
struct Shot {
    const char* name;
    std::function<std::unique_ptr<Dialog>()> make;
};

// The conditional only picks which parser fills r. Using the program's own parsers keeps the
// limits in step with the texts the dialogs are given.
AxisRange Range(const char* lower, const char* upper, bool time) {
    AxisRange r;
    time ? ParseTimeRange(lower, upper, r) : ParseCurrentRange(lower, upper, r);
    return r;
}

// Long texts fill the fields, so the picture shows the dialog in use rather than empty.
ParameterRecord Described() {
    ParameterRecord p = DefaultParameterRecord();
    p.dateText.set("1996.05.07");
    p.timeText.set("9:05:30");
    p.nameText.set("Glucose standards, 0.6 V, carrier 0.1 M phosphate buffer pH 7.4");
    p.operatorText.set("M. Novak");
    p.descriptionLines[0].set("Flow 1.0 ml/min, loop 20 ul, Pt working electrode");
    return p;
}

// mkpath creates missing parent folders too and succeeds when the folder is already there, so each
// test can call it.
std::string ScreenshotDir() {
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir.toStdString();
}

class DialogScreenshot : public testing::TestWithParam<Shot> {};

TEST_P(DialogScreenshot, FitsItsTexts) {
    const Shot& shot = GetParam();
    std::unique_ptr<Dialog> logic = shot.make();
    ASSERT_EQ(logic->templateName(), shot.name);
    const std::string file = ScreenshotDir() + "/" + shot.name + ".png";
    // Stays false unless the callback saves a picture. The callback has to be queued before the
    // dialog runs, because that call returns only after the dialog is closed; the dialog's own
    // event loop then fires it.
    bool grabbed = false;
    // Once the dialog runs modally: look at it, grab it, then close it as Escape would.
    QTimer::singleShot(0, [&] {
        // The Qt dialog is created inside RunTemplateDialog, so the callback has to ask the
        // application for it.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            // Only direct children are measured: the geometry of a deeper widget is relative to
            // its own parent and could not be compared with the dialog's rectangle. Hidden
            // controls are skipped.
            if (!w->isVisibleTo(dialog) || w->parentWidget() != dialog)
                continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                text = g->title();
            EXPECT_TRUE(dialog->rect().contains(w->geometry()))
                << shot.name << ": control '" << text.toStdString() << "' leaves the dialog";
            // The size hint of an edit field does not follow its text, and a long text scrolls, so
            // the checks for cut texts do not apply.
            if (qobject_cast<QLineEdit*>(w))
                continue;
            // The size hint includes the space the control needs around its text. A failed
            // expectation does not stop the loop, so one run reports every control that is too
            // narrow.
            EXPECT_LE(w->sizeHint().width(), w->width())
                << shot.name << ": '" << text.toStdString() << "' is cut";
            EXPECT_LE(w->fontMetrics().height(), w->height())
                << shot.name << ": '" << text.toStdString() << "' is cut at the bottom";
        }
        // The .png suffix selects the format, and save returns false when the file cannot be
        // written.
        grabbed = dialog->grab().save(QString::fromStdString(file));
        // Without this the modal run would never return. Rejecting gives the IDCANCEL expected
        // below.
        dialog->reject();
    });
    EXPECT_EQ(RunTemplateDialog(nullptr, *logic), IDCANCEL);
    EXPECT_TRUE(grabbed) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DialogScreenshot,
    testing::Values(
        Shot{"TIME_AXIS",
             [] {
                 return std::make_unique<AxisDialog>(AxisDialog::Axis::Time, "0", "100 s",
                                                     Range("0", "100 s", true));
             }},
        Shot{"CURRENT_AXIS",
             [] {
                 return std::make_unique<AxisDialog>(AxisDialog::Axis::Current, "-1", "1 uA",
                                                     Range("-1", "1 uA", false));
             }},
        Shot{"POTENTIAL",
             [] {
                 // 100 mV and 0.1 are the same potential, as text and in volts. The callback
                 // accepts every value.
                 return std::make_unique<PotentialDialog>("100 mV", Real6::of(0.1),
                                                          [](double) { return true; });
             }},
        Shot{"SHIFT",
             [] {
                 // In amperes this is -0.25 uA, which lies inside the range of -1 to 1 uA.
                 return std::make_unique<ShiftDialog>(Real6::of(-2.5e-7),
                                                      Range("-1", "1 uA", false));
             }},
        Shot{"DAMPING", [] { return std::make_unique<DampingDialog>(50); }},
        Shot{"PERIOD", [] { return std::make_unique<PeriodDialog>(Real6::of(0.1)); }},
        Shot{"DESCRIPTION", [] { return std::make_unique<DescriptionDialog>(Described()); }},
        Shot{"METHOD_INSERT",
             [] { return std::make_unique<MethodTextDialog>(MethodTextDialog::Purpose::Insert); }},
        Shot{"METHOD_DELETE",
             [] { return std::make_unique<MethodTextDialog>(MethodTextDialog::Purpose::Delete); }},
        Shot{"PARAMETERS",
             [] {
                 // The same limits as the axis texts of the default record, so the parameters
                 // shown agree with each other.
                 const AxisRange current = Range("-1", "1 uA", false);
                 HardwareInfo hardware{"+/- 2 V", "Input 2 (differential)", "+/- 500 mV", "1 uA/V"};
                 return std::make_unique<ParametersDialog>(
                     ParameterTextsOf(DefaultParameterRecord(), DefaultOptionsRecord(), current),
                     hardware);
             }}),
    [](const testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

} // namespace
