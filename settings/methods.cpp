#include "settings/methods.h"

#include <cstdint>

#include "core/units.h"
#include "settings/dialog_texts.h"

namespace settings {

int MethodCount(const ConfigRecord& config) {
    if (config.lastMethod >= ConfigRecord::methodCount)
        return ConfigRecord::methodCount;
    return config.lastMethod + 1;
}

std::string MethodLabel(const ConfigRecord& config, int index) {
    return "&" + std::to_string(config.lastMethod - index) + " - " +
           config.methodNames[index].str();
}

bool InsertMethodRecord(ConfigRecord& config, const ParameterRecord& working,
                        std::string_view name) {
    if (MethodCount(config) >= ConfigRecord::methodCount)
        return false;
    config.lastMethod = static_cast<std::uint8_t>(config.lastMethod + 1);
    // Move up from the top, so that no method is overwritten before it has moved; the
    // existing methods keep their numbers.
    for (int k = config.lastMethod; k >= 1; --k) {
        config.methods[k] = config.methods[k - 1];
        config.methodNames[k] = config.methodNames[k - 1];
    }
    config.methods[0] = working;
    config.methodNames[0].set(FirstChars(name, valueTextLength));
    config.currentMethod = 0;
    return true;
}

bool DeleteMethodRecord(ConfigRecord& config, std::string_view numberText) {
    if (config.lastMethod == 0 || config.lastMethod >= ConfigRecord::methodCount)
        return false;
    std::int16_t number = 0;
    if (!ReadInteger(numberText, number) || number < 0 || number > config.lastMethod)
        return false;
    const int doomed = config.lastMethod - number;
    // Methods numbered below the deleted one keep their numbers; those above move down one.
    for (int k = doomed; k < config.lastMethod; ++k) {
        config.methods[k] = config.methods[k + 1];
        config.methodNames[k] = config.methodNames[k + 1];
    }
    config.lastMethod = static_cast<std::uint8_t>(config.lastMethod - 1);
    // The chosen index stays unless it fell off the end (then it moves down to the new last
    // one); it may now hold another method than before.
    if (config.currentMethod > config.lastMethod)
        config.currentMethod = config.lastMethod;
    return true;
}

std::string NoSuchMethodText(std::string_view numberText) {
    const auto first = numberText.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = numberText.find_last_not_of(' ');
    return "There is no method number " + std::string(numberText.substr(first, last - first + 1)) +
           ".";
}

std::string MethodTextDialog::templateName() const {
    return purpose_ == Purpose::Insert ? "METHOD_INSERT" : "METHOD_DELETE";
}

void MethodTextDialog::setup(DialogHost& host) {
    host.setText(idText, "");
}

bool MethodTextDialog::ok(DialogHost& host) {
    text_ = FirstChars(host.text(idText), valueTextLength);
    return true;
}

} // namespace settings
