// The method list in the configuration image: labels, insertion and deletion with their
// index and numbering rules.

#include <gtest/gtest.h>

#include "settings/methods.h"
#include "support/case_name.h"
#include "support/scripted_dialog.h"

namespace {

using namespace settings;

std::vector<std::string> Labels(const ConfigRecord& c) {
    // Top to bottom in the menu: highest index (number 0) first.
    std::vector<std::string> out;
    // The index k and the number in a label run in opposite directions: number = lastMethod - k.
    // With lastMethod 2 the loop visits 2, 1, 0 and the labels come out numbered 0, 1, 2.
    for (int k = c.lastMethod; k >= 0; --k)
        out.push_back(MethodLabel(c, k));
    return out;
}

// Only the potential differs from the defaults, so its text marks the record and shows to which
// index an insert has moved it.
ParameterRecord Named(const char* potential) {
    ParameterRecord p = DefaultParameterRecord();
    p.potentialText.set(potential);
    return p;
}

TEST(Methods, InsertKeepsTheNumbersOfTheExistingMethods) {
    ConfigRecord c = DefaultConfigRecord();
    EXPECT_EQ(Labels(c), std::vector<std::string>{"&0 - Standard"});
    ASSERT_TRUE(InsertMethodRecord(c, Named("1 V"), "A"));
    ASSERT_TRUE(InsertMethodRecord(c, Named("2 V"), "B"));
    EXPECT_EQ(Labels(c), (std::vector<std::string>{"&0 - Standard", "&1 - A", "&2 - B"}));
    // An insert does not choose the new method: the chosen index stays 0, although that index now
    // holds B instead of Standard.
    EXPECT_EQ(c.currentMethod, 0);
    // Each insert goes in at index 0 and pushes the others up by one. Standard, with its 100 mV,
    // ends at index 2 and keeps its number, 2 - 2 = 0.
    EXPECT_EQ(c.methods[0].potentialText.str(), "2 V");
    EXPECT_EQ(c.methods[1].potentialText.str(), "1 V");
    EXPECT_EQ(c.methods[2].potentialText.str(), "100 mV");
}

TEST(Methods, AnEleventhInsertChangesNothing) {
    ConfigRecord c = DefaultConfigRecord();
    // Together with the default method, nine inserts fill the indices 0 to 9.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(InsertMethodRecord(c, Named("1 V"), std::to_string(i)));
    EXPECT_EQ(c.lastMethod, 9);
    const ConfigRecord full = c;
    EXPECT_FALSE(InsertMethodRecord(c, Named("3 V"), "eleventh"));
    // Comparing the whole image catches a shifted record or a changed index that the return value
    // alone would not show.
    EXPECT_EQ(std::memcmp(&c, &full, sizeof c), 0);
}

TEST(Methods, NamesAreCutToTwentyCharacters) {
    ConfigRecord c = DefaultConfigRecord();
    InsertMethodRecord(c, DefaultParameterRecord(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(c.methodNames[0].str(), "abcdefghijklmnopqrst");
    // An empty name is accepted. The label then holds just the number, here 2 because the newest
    // of three methods is at index 0.
    InsertMethodRecord(c, DefaultParameterRecord(), "");
    EXPECT_EQ(MethodLabel(c, 0), "&2 - ");
}

// chosenIndex and currentMethod are indices into the image, while number is the text as typed,
// counted the other way round. chosenName is the name found at the chosen index afterwards.
struct DeleteCase {
    int chosenIndex;
    const char* number;
    bool deleted;
    std::vector<std::string> labels;
    int currentMethod;
    const char* chosenName;
};

class DeleteFromThree : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteFromThree, RenumbersAndKeepsTheChosenIndex) {
    const DeleteCase& c = GetParam();
    ConfigRecord config = DefaultConfigRecord();
    InsertMethodRecord(config, DefaultParameterRecord(), "A");
    InsertMethodRecord(config, DefaultParameterRecord(), "B");
    // At this point index 0 holds B, 1 holds A and 2 holds Standard.
    config.currentMethod = static_cast<std::uint8_t>(c.chosenIndex);
    EXPECT_EQ(DeleteMethodRecord(config, c.number), c.deleted);
    EXPECT_EQ(Labels(config), c.labels);
    EXPECT_EQ(config.currentMethod, c.currentMethod);
    EXPECT_EQ(config.methodNames[config.currentMethod].str(), c.chosenName);
}

const std::vector<std::string> three{"&0 - Standard", "&1 - A", "&2 - B"};

// Typing "2" removes index 0, so A and Standard move down to 0 and 1. A chosen index 2 would then
// lie past the end and becomes 1; a chosen index 1 stays and now means Standard. Texts that are no
// whole number from 0 to 2 leave everything as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteFromThree,
    testing::Values(DeleteCase{0, "1", true, {"&0 - Standard", "&1 - B"}, 0, "B"},
                    DeleteCase{2, "2", true, {"&0 - Standard", "&1 - A"}, 1, "Standard"},
                    DeleteCase{1, "2", true, {"&0 - Standard", "&1 - A"}, 1, "Standard"},
                    DeleteCase{0, "0", true, {"&0 - A", "&1 - B"}, 0, "B"},
                    DeleteCase{0, "12", false, three, 0, "B"},
                    DeleteCase{0, "-1", false, three, 0, "B"},
                    DeleteCase{0, "one", false, three, 0, "B"},
                    DeleteCase{0, "", false, three, 0, "B"},
                    DeleteCase{0, "1.0", false, three, 0, "B"}),
    [](const auto& info) {
        // The chosen index belongs in the name because "2" is typed in two cases and test names
        // must be unique within a suite.
        return "Current" + case_name::Of(info.param.chosenIndex) + "_Typed" +
               case_name::Of(info.param.number);
    });

TEST(Methods, TheLastMethodCannotBeDeleted) {
    ConfigRecord c = DefaultConfigRecord();
    // "0" does name the one existing method, so the refusal comes from the count and not from the
    // text.
    EXPECT_FALSE(DeleteMethodRecord(c, "0"));
    EXPECT_EQ(c.lastMethod, 0);
    EXPECT_EQ(c.methodNames[0].str(), "Standard");
}

TEST(MethodTextDialog, StartsEmptyAndHandsBackTheText) {
    for (auto purpose : {MethodTextDialog::Purpose::Insert, MethodTextDialog::Purpose::Delete}) {
        MethodTextDialog dialog(purpose);
        ScriptedDialog d;
        // The leftover text shows that the dialog empties the field itself when it opens.
        d.texts[101] = "left over";
        const int result = d.run(dialog, [&] {
            EXPECT_EQ(d.text(101), "");
            d.type(101, "Glucose 0.6 V");
            d.press(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.text(), "Glucose 0.6 V");
    }
    EXPECT_EQ(MethodTextDialog(MethodTextDialog::Purpose::Insert).templateName(), "METHOD_INSERT");
    EXPECT_EQ(MethodTextDialog(MethodTextDialog::Purpose::Delete).templateName(), "METHOD_DELETE");
}

} // namespace
