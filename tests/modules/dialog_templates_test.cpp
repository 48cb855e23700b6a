// The templates of the About box, the module test and the ADC input carry the captions,
// texts and numbered controls their logic and the operator rely on.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>
#include <string>

namespace {

// Reads a dialog's JSON template into a small summary and compares it with what is expected of
// that dialog. Load checks the parts common to the templates, such as the name and the position
// and size keys, and sorts the controls by id, text, type and icon. Each test then loads one
// template and looks up the entries it needs.
struct Template {
    std::string caption;
    std::map<int, std::pair<std::string, std::string>> byId; // id -> type, text
    std::multiset<std::string> texts;                        // texts of every control
    std::multiset<std::string> types;
    std::set<std::string> icons;
    int defaultButton = 0;
};

// Uses EXPECT rather than ASSERT because ASSERT can only be used in a function returning void. A
// file that cannot be opened is reported and gives an empty template, and the caller goes on with
// that.
Template Load(const std::string& name) {
    QFile file(QString::fromStdString(std::string(VELMORA_SOURCE_DIR) + "/resources/dialogs/" +
                                      name + ".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root["name"].toString().toStdString(), name);
    Template t;
    t.caption = root["caption"].toString().toStdString();
    for (const auto& value : root["controls"].toArray()) {
        const QJsonObject c = value.toObject();
        const std::string type = c["type"].toString().toStdString();
        const std::string text = c["text"].toString().toStdString();
        for (const char* key : {"x", "y", "w", "h"})
            EXPECT_TRUE(c.contains(key)) << name << " " << type << " " << text << " " << key;
        t.types.insert(type);
        // Only texts that are not empty are counted. The multiset keeps repeats, so a count of 1
        // in the tests also rules out a second control with the same text.
        if (!text.empty())
            t.texts.insert(text);
        if (c.contains("id"))
            t.byId[c["id"].toInt()] = {type, text};
        if (type == "icon")
            t.icons.insert(c["resource"].toString().toStdString());
        // A missing key reads as false, so defaultButton stays 0 when no control is marked.
        if (c["default"].toBool())
            t.defaultButton = c["id"].toInt();
    }
    return t;
}

TEST(DialogTemplates, AboutShowsTheProgramIconsNameAndVersion) {
    const Template t = Load("ABOUT");
    EXPECT_EQ(t.caption, "About program");
    EXPECT_EQ(t.icons, (std::set<std::string>{"ICON_1", "ICON_2"}));
    EXPECT_EQ(t.texts.count("Measurement system and"), 1u);
    EXPECT_EQ(t.texts.count("program \"Velmora\""), 1u);
    EXPECT_EQ(t.texts.count("v. 3.0"), 1u);
    EXPECT_EQ(t.types.count("frame"), 1u);
    EXPECT_EQ(t.byId.at(1), (std::pair<std::string, std::string>{"button", "&OK"}));
    EXPECT_EQ(t.defaultButton, 1);
    EXPECT_EQ(t.byId.size(), 1u); // one button
}

TEST(DialogTemplates, ModuleTestHasFourRowsOfNameAndStatus) {
    const Template t = Load("DEVICE_TEST_0");
    EXPECT_EQ(t.caption, "Test of modules used");
    for (const char* label : {"ADC module:", "DAC module:", "NORB module:", "Timer module:"})
        EXPECT_EQ(t.texts.count(label), 1u) << label;
    // Two ids for each of the four modules, the name first and then the status.
    for (int id = 101; id <= 108; ++id) {
        // Stops before at(), which would throw for a missing id.
        ASSERT_TRUE(t.byId.count(id)) << id;
        EXPECT_EQ(t.byId.at(id).first, "static") << id;
        EXPECT_EQ(t.byId.at(id).second, "") << id; // empty until the first tick
    }
    EXPECT_EQ(t.byId.at(1), (std::pair<std::string, std::string>{"button", "&OK"}));
}

TEST(DialogTemplates, AdcInputHasItsListAndTwoButtons) {
    const Template t = Load("ADC_INPUT");
    EXPECT_EQ(t.caption, "ADC");
    EXPECT_EQ(t.texts.count("Select input"), 1u);
    EXPECT_EQ(t.byId.at(101).first, "combo");
    EXPECT_EQ(t.byId.at(1), (std::pair<std::string, std::string>{"button", "&OK"}));
    EXPECT_EQ(t.byId.at(2), (std::pair<std::string, std::string>{"button", "&Cancel"}));
    EXPECT_EQ(t.defaultButton, 1);
}

} // namespace
