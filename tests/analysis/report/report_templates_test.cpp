// The templates of the report dialog and the cancel dialog carry the captions, texts and
// numbered controls their logic relies on.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/qt/dialog_template.h"

#include <map>
#include <string>

namespace {

// Reads each dialog's JSON from the source tree and compares it with the captions and control
// numbers expected of it. Load() first has the program's own parser accept the file, then reads
// the raw JSON again into a map from control number to Control, which the two tests look up.
struct Control {
    std::string type, text;
    bool multiline = false, readOnly = false;
};

std::pair<std::string, std::map<int, Control>> Load(const std::string& name) {
    QFile file(QString::fromStdString(std::string(VELMORA_SOURCE_DIR) + "/resources/dialogs/" +
                                      name + ".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray json = file.readAll();
    QString error;
    EXPECT_TRUE(ParseDialogTemplate(json, &error).has_value()) << error.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(root["name"].toString().toStdString(), name);
    std::map<int, Control> byId;
    // Every control must have a position and size, but only numbered ones enter the map. If a
    // number occurs twice, the later control replaces the earlier.
    for (const auto& value : root["controls"].toArray()) {
        const QJsonObject c = value.toObject();
        for (const char* key : {"x", "y", "w", "h"})
            EXPECT_TRUE(c.contains(key)) << name << " " << key;
        // A missing "multiline" or "readOnly" reads as false, since toBool() defaults to that.
        if (c.contains("id"))
            byId[c["id"].toInt()] = {c["type"].toString().toStdString(),
                                     c["text"].toString().toStdString(), c["multiline"].toBool(),
                                     c["readOnly"].toBool()};
    }
    return {root["caption"].toString().toStdString(), byId};
}

TEST(ReportTemplates, TheReportDialog) {
    const auto [caption, c] = Load("REPORT");
    EXPECT_EQ(caption, "Report");
    const std::pair<int, std::pair<const char*, const char*>> expected[] = {
        {101, {"edit", ""}},
        {102, {"edit", ""}},
        {103, {"group", "Peak height"}},
        {104, {"radio", "Maximum"}},
        {105, {"radio", "Calculated"}},
        {106, {"edit", ""}},
        {110, {"button", "&Remake"}},
        {111, {"button", "&Print"}},
        {112, {"button", "&Help"}},
        {1, {"button", "&Close"}}};
    for (const auto& [id, typeText] : expected) {
        // The test has to stop here if a number is missing, because at() below would throw.
        ASSERT_TRUE(c.count(id)) << id;
        EXPECT_EQ(c.at(id).type, typeText.first) << id;
        EXPECT_EQ(c.at(id).text, typeText.second) << id;
    }
    EXPECT_TRUE(c.at(106).multiline);
    EXPECT_FALSE(c.at(106).readOnly); // the operator may edit the table before printing
}

TEST(ReportTemplates, TheCancelDialog) {
    const auto [caption, c] = Load("PIABORT");
    EXPECT_EQ(caption, "Report printing");
    // A missing control makes at() throw, which GoogleTest reports as a failure of this test.
    EXPECT_EQ(c.at(101).text, "Printing in progress...");
    EXPECT_EQ(c.at(102).type, "button");
    EXPECT_EQ(c.at(102).text, "&Cancel");
}

} // namespace
