// The dialog templates of the settings dialogs: name, caption, the texts the operator reads,
// every control the logic addresses, and a layout in which no control leaves the dialog or
// lies on top of another.

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>

#include "framework/qt/qt_convert.h"
#include <string>
#include <vector>

namespace {

// Holds each settings dialog template, a JSON file under resources/dialogs, against a table of
// expected texts and control numbers. Every table row passes through three parameterised tests,
// and each test loads the file afresh through Load and walks its "controls" array, so the tests
// share no state and may run in any order. The first compares texts and ids, the second works on
// rectangles, the third measures the texts in the dialog font. A row's name is at once the file
// name, the expected "name" entry and the suffix of the test name.
struct TemplateCase {
    const char* name;
    const char* caption;
    // Captions of labels and group boxes together, in the order of the "controls" array; moving a
    // control within the JSON file changes the expected list.
    std::vector<std::string> labels;
    std::vector<int> ids; // besides 1 and 2
};

// Reads from the source tree, so no installed copy is needed. The checks are EXPECT because ASSERT
// returns without a value and cannot stand in a function that returns one. After a failure the
// caller gets an empty object, whose lookups give empty texts and zeros.
QJsonObject Load(const std::string& name) {
    QFile file(QString::fromStdString(std::string(VELMORA_SOURCE_DIR) + "/resources/dialogs/" +
                                      name + ".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << name << ": " << error.errorString().toStdString();
    return doc.object();
}

// A rectangle whose right and lower edges, x + w and y + h, are the first positions no longer
// covered.
struct Box {
    int x, y, w, h;
    // Shared edges count as inside, so a control may end exactly where the dialog ends.
    bool inside(const Box& o) const {
        return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h;
    }
    // Strict comparisons let neighbours touch: with x 0, w 10 and x 10, w 5 the test 10 < 10
    // fails, so they do not overlap.
    bool overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// toInt gives 0 for a missing entry.
Box BoxOf(const QJsonObject& c) {
    return {c["x"].toInt(), c["y"].toInt(), c["w"].toInt(), c["h"].toInt()};
}

class SettingsTemplate : public testing::TestWithParam<TemplateCase> {};

TEST_P(SettingsTemplate, HasItsTextsAndControls) {
    const TemplateCase& t = GetParam();
    const QJsonObject dialog = Load(t.name);
    EXPECT_EQ(dialog["name"].toString().toStdString(), t.name);
    EXPECT_EQ(dialog["caption"].toString().toStdString(), t.caption);

    std::vector<std::string> labels;
    std::set<int> ids;
    std::map<int, std::string> buttons;
    for (const QJsonValue& v : dialog["controls"].toArray()) {
        const QJsonObject c = v.toObject();
        const std::string type = c["type"].toString().toStdString();
        // Group captions join the same list, which is why "Axes" comes before "Time min:" in the
        // PARAMETERS row.
        if (type == "label" || type == "group")
            labels.push_back(c["text"].toString().toStdString());
        // Controls without an id are passed over first; read as 0, a second one would look like a
        // duplicate.
        if (c.contains("id")) {
            EXPECT_TRUE(ids.insert(c["id"].toInt()).second) << "id twice: " << c["id"].toInt();
        }
        if (type == "button")
            buttons[c["id"].toInt()] = c["text"].toString().toStdString();
        if (type == "edit") {
            // Value texts fill 21-byte fields, description texts 64-byte ones.
            const int length = t.name == std::string("DESCRIPTION") ? 63 : 20;
            // The limit is one less than the field size, and a missing maxLength reads as 0 and
            // fails.
            EXPECT_EQ(c["maxLength"].toInt(), length) << t.name << " edit " << c["id"].toInt();
        }
    }
    EXPECT_EQ(labels, t.labels);
    // Only presence is asked for: an id in the file that the row does not list passes.
    for (int id : t.ids)
        EXPECT_TRUE(ids.count(id)) << t.name << " lacks control " << id;
    // A missing button makes operator[] insert an empty text, so it shows up as a mismatch.
    EXPECT_EQ(buttons[1], "&OK");
    EXPECT_EQ(buttons[2], "&Cancel");
}

TEST_P(SettingsTemplate, NoControlLeavesTheDialogOrCoversAnother) {
    const QJsonObject dialog = Load(GetParam().name);
    const Box whole{0, 0, dialog["width"].toInt(), dialog["height"].toInt()};
    // Group boxes are kept apart because other controls are meant to lie on them.
    std::vector<Box> groups, others;
    for (const QJsonValue& v : dialog["controls"].toArray()) {
        const QJsonObject c = v.toObject();
        const Box b = BoxOf(c);
        // A missing size reads as 0 and is caught here; a negative one could even pass the inside
        // check below.
        EXPECT_GT(b.w, 0);
        EXPECT_GT(b.h, 0);
        EXPECT_TRUE(b.inside(whole))
            << c["type"].toString().toStdString() << " at " << b.x << "," << b.y;
        (c["type"].toString() == "group" ? groups : others).push_back(b);
    }
    // Starting j at i + 1 takes each pair once and never sets a control against itself.
    for (std::size_t i = 0; i < others.size(); ++i)
        for (std::size_t j = i + 1; j < others.size(); ++j)
            EXPECT_FALSE(others[i].overlaps(others[j]))
                << "controls at " << others[i].x << "," << others[i].y << " and " << others[j].x
                << "," << others[j].y;
    // A control that touches a group box lies wholly inside it.
    for (const Box& g : groups)
        for (const Box& o : others)
            if (o.overlaps(g)) {
                // A group from x 10 to 110 and a control from 100 to 130 overlap, but 130 > 110,
                // so the control sticks out and fails.
                EXPECT_TRUE(o.inside(g)) << "control at " << o.x << "," << o.y;
            }
}

TEST_P(SettingsTemplate, EveryTextFitsItsControl) {
    // In the font the dialogs are built with, with room for a button's frame and a box's
    // inner margin.
    const QFontMetrics metrics(DialogFont());
    const QJsonObject dialog = Load(GetParam().name);
    for (const QJsonValue& v : dialog["controls"].toArray()) {
        const QJsonObject c = v.toObject();
        const QString type = c["type"].toString();
        QString text = c["text"].toString();
        if (text.isEmpty())
            continue;
        text.remove('&'); // the mnemonic marker is not drawn
        // Pixels added to the text width: a button whose text measures 40 needs a width of at
        // least 56.
        const int margin = type == "button" ? 16 : type == "group" ? 20 : 2;
        EXPECT_LE(metrics.horizontalAdvance(text) + margin, c["w"].toInt())
            << GetParam().name << ": '" << text.toStdString() << "' is cut";
        // The height is that of the font, the same for every text.
        EXPECT_LE(metrics.height(), c["h"].toInt())
            << GetParam().name << ": '" << text.toStdString() << "' too low";
    }
}

// The last argument names each test after its template; the framework accepts only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, SettingsTemplate,
    testing::Values(
        TemplateCase{"TIME_AXIS", "Time axis", {"Time", "[ms,s,min,h]", "min", "max"}, {101, 102}},
        TemplateCase{"CURRENT_AXIS",
                     "Current axis",
                     {"Current", "[pA,nA,uA,mA,A]", "min", "max"},
                     {101, 102}},
        TemplateCase{"POTENTIAL", "Potential", {"Electrode potential", "[mV,V]"}, {101}},
        TemplateCase{"SHIFT", "Current shift", {"Value of  shift"}, {101, 102}},
        TemplateCase{"DAMPING", "Damping", {"Value of damping:", "[%]"}, {101}},
        TemplateCase{"PERIOD", "Measurement period", {"Period [s]:", "(0.05 .. 100)"}, {101}},
        TemplateCase{"DESCRIPTION",
                     "Measurement description",
                     {"Date:", "Time:", "Name:", "Operator:"},
                     {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        TemplateCase{"METHOD_INSERT", "Insert method", {"Name of the method:"}, {101}},
        TemplateCase{"METHOD_DELETE", "Delete method", {"Number of the", "method deleted"}, {101}},
        TemplateCase{"PARAMETERS",
                     "Measurement parameters",
                     {"Axes", "Time min:", "Time max:", "Current min:", "Current max:", "Options",
                      "Electrodes:", "Off if pause:", "Stop if max:", "Measurement", "Potential:",
                      "Current shift:", "Damping [%]:", "Period [s]:", "Hardware info",
                      "ADC range:", "ADC input:", "DAC range:", "NORB range:"},
                     {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

} // namespace
