#pragma once
// Methods: up to ten named parameter sets kept in the configuration image.
//
// Method index k (0 .. lastMethod) is the position in the record; the operator sees the
// method number lastMethod - k, so method 0 is the oldest and a new method takes the highest
// number while it is stored at index 0. Method k has the menu command 519 - k; the items
// stand in the Methods menu by number from the top (commands 519 - lastMethod .. 519).
//
// These routines change only the configuration image; the menu items and the working
// parameters are the main window's (RebuildMethodsMenu).

#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "settings/records.h"

namespace settings {

// The number of methods in use; an image whose index byte is out of bounds counts as full.
int MethodCount(const ConfigRecord& config);

// "&" + number + " - " + name, e.g. "&0 - Standard".
std::string MethodLabel(const ConfigRecord& config, int index);

// Stores the working parameters as a new method at index 0 under the name (first 20
// characters), moving every method one index up, and makes it the chosen one. False, and
// nothing changed, when ten methods exist already.
bool InsertMethodRecord(ConfigRecord& config, const ParameterRecord& working,
                        std::string_view name);

// Deletes the method the operator typed the number of. False, and nothing changed, when
// only one method exists or the text is no whole number from 0 to lastMethod.
bool DeleteMethodRecord(ConfigRecord& config, std::string_view numberText);

// What a deletion that found no method says: "There is no method number 12." with the text
// as typed (without its outer spaces); empty for a text of spaces alone.
std::string NoSuchMethodText(std::string_view numberText);

// "METHOD_INSERT" (name) and "METHOD_DELETE" (number): one empty edit field of at most 20
// characters; OK hands back its text unchecked.
class MethodTextDialog : public Dialog {
public:
    enum class Purpose { Insert, Delete };
    static constexpr int idText = 101;

    explicit MethodTextDialog(Purpose purpose) : purpose_(purpose) {}

    std::string templateName() const override;
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    const std::string& text() const { return text_; }

private:
    Purpose purpose_;
    std::string text_;
};

} // namespace settings
