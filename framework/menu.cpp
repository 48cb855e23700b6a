/*
 * Reads the menu's text form line by line into popups and items, then answers questions and makes
 * changes by command number. The parser holds at most one open popup, which END closes, so popups
 * don't nest. Queries and the simple setters share one linear search in menu order, so the first
 * item with a number is the one found. Inserting and removing search for themselves because they
 * need the position. A successful change calls the observer last, once the model already holds its
 * new state.
 */
#include "framework/menu.h"

#include <cctype>
#include <iterator>

#include "framework/resource_text.h"

namespace {

// Reads a "quoted text" at the start of s; \" and \\ stand for themselves.
bool readQuoted(std::string_view& s, std::string& out) {
    // On success s is left just behind the closing quote, so the caller can go on with the rest of
    // the line, such as the comma and number.
    if (s.empty() || s.front() != '"')
        return false;
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        // A backslash takes the next character as it is, whichever it is; one at the very end of
        // the line has nothing to escape and is kept as text.
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            s.remove_prefix(i + 1);
            return true;
        } else {
            out += s[i];
        }
    }
    // The line ended before a closing quote; s has not been moved.
    return false;
}

// Takes digits only, so a sign or trailing text fails. " 101" is trimmed and builds up as 1, 10,
// 101.
bool readNumber(std::string_view s, int& n) {
    s = TrimSpaces(s);
    if (s.empty())
        return false;
    n = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        n = n * 10 + (c - '0');
        // Testing after each digit also keeps n from overflowing: it is at most 65535 before the
        // next step, so it never exceeds 655359. "65536" fails on its last digit.
        if (n > 65535)
            return false;
    }
    return true;
}

} // namespace

std::optional<Menu> Menu::parse(std::string_view resource, std::string* error) {
    Menu menu;
    MenuPopup* popup = nullptr;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) -> std::optional<Menu> {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (!resource.empty()) {
        std::string_view line = TrimSpaces(NextLine(resource));
        // Blank and comment lines are counted too, so an error gives the line's place in the whole
        // resource.
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.rfind("POPUP", 0) == 0) {
            if (popup)
                return fail("POPUP inside a popup");
            std::string_view rest = TrimSpaces(line.substr(5));
            MenuPopup p;
            if (!readQuoted(rest, p.text))
                return fail("POPUP needs a quoted text");
            menu.popups_.push_back(std::move(p));
            // This points into popups_, and a further push_back could move the elements. The
            // pointer holds because a new POPUP is refused until END has cleared it.
            popup = &menu.popups_.back();
        } else if (line == "END") {
            if (!popup)
                return fail("END without POPUP");
            popup = nullptr;
        } else if (line.rfind("MENUITEM", 0) == 0) {
            if (!popup)
                return fail("MENUITEM outside a popup");
            std::string_view rest = TrimSpaces(line.substr(8));
            MenuItem item;
            // A separator keeps command 0 and takes no number.
            if (rest == "SEPARATOR") {
                item.separator = true;
            } else {
                if (!readQuoted(rest, item.text))
                    return fail("MENUITEM needs a quoted text");
                rest = TrimSpaces(rest);
                if (rest.empty() || rest.front() != ',' ||
                    !readNumber(rest.substr(1), item.command))
                    return fail("MENUITEM needs a command number after its text");
            }
            popup->items.push_back(std::move(item));
        } else {
            return fail("unknown line");
        }
    }
    if (popup)
        return fail("popup without END");
    return menu;
}

// The pointer is into an item list, so it can dangle after an insertion or removal. Separators are
// skipped, so looking for 0 doesn't land on one.
const MenuItem* Menu::find(int command) const {
    for (const auto& p : popups_)
        for (const auto& i : p.items)
            if (!i.separator && i.command == command)
                return &i;
    return nullptr;
}

MenuItem* Menu::findMutable(int command) {
    // The cast only drops the const that find adds: this method needs a non-const Menu, whose
    // items are not const either.
    return const_cast<MenuItem*>(find(command));
}

bool Menu::isChecked(int command) const {
    const auto* i = find(command);
    return i && i->checked;
}

bool Menu::isGrayed(int command) const {
    const auto* i = find(command);
    return i && i->grayed;
}

std::string Menu::text(int command) const {
    const auto* i = find(command);
    return i ? i->text : std::string();
}

void Menu::changed() const {
    if (observer_)
        observer_();
}

bool Menu::setText(int command, std::string text) {
    auto* i = findMutable(command);
    if (!i)
        return false;
    i->text = std::move(text);
    changed();
    return true;
}

bool Menu::check(int command, bool checked) {
    auto* i = findMutable(command);
    if (!i)
        return false;
    // The observer is called even if the mark already had this value.
    i->checked = checked;
    changed();
    return true;
}

bool Menu::gray(int command, bool grayed) {
    auto* i = findMutable(command);
    if (!i)
        return false;
    i->grayed = grayed;
    changed();
    return true;
}

bool Menu::insertBefore(int beforeCommand, int newCommand, std::string text) {
    for (auto& p : popups_)
        for (auto it = p.items.begin(); it != p.items.end(); ++it)
            if (!it->separator && it->command == beforeCommand) {
                MenuItem item;
                item.command = newCommand;
                item.text = std::move(text);
                // Inserting invalidates the loop's iterators, so the search must end here.
                p.items.insert(it, std::move(item));
                changed();
                return true;
            }
    return false;
}

bool Menu::appendAfter(int lastCommand, int newCommand, std::string text) {
    for (auto& p : popups_)
        for (auto it = p.items.begin(); it != p.items.end(); ++it)
            if (!it->separator && it->command == lastCommand) {
                // Only the popup's last item qualifies. With items 101 and 102, appending 900
                // after 102 gives 101, 102, separator, 900; a second append after 102 is then
                // refused, as the separator follows it.
                if (std::next(it) != p.items.end())
                    return false;
                MenuItem separator;
                separator.separator = true;
                MenuItem item;
                item.command = newCommand;
                item.text = std::move(text);
                p.items.push_back(std::move(separator));
                p.items.push_back(std::move(item));
                changed();
                return true;
            }
    return false;
}

bool Menu::remove(int command) {
    for (auto& p : popups_)
        for (auto it = p.items.begin(); it != p.items.end(); ++it)
            if (!it->separator && it->command == command) {
                // Only the item goes; separators around it stay. The return keeps the loop from
                // using the erased iterator.
                p.items.erase(it);
                changed();
                return true;
            }
    return false;
}
