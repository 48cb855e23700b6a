#pragma once
// The menu bar as a model addressed by command number: texts, check marks, greyed items,
// items inserted before another or removed. The window layer shows it and follows every
// change. Built from a menu resource in this form (texts exactly as shown, padding kept):
//
//   POPUP "&File"
//       MENUITEM "&New", 101
//       MENUITEM SEPARATOR
//   END

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MenuItem {
    int command = 0; // 0 for a separator
    std::string text;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
};

struct MenuPopup {
    std::string text;
    std::vector<MenuItem> items;
};

class Menu {
public:
    // The menu of a resource text, or nullopt with the reason in *error.
    static std::optional<Menu> parse(std::string_view resource, std::string* error = nullptr);

    const std::vector<MenuPopup>& popups() const { return popups_; }
    const MenuItem* find(int command) const;
    bool exists(int command) const { return find(command) != nullptr; }
    bool isChecked(int command) const;
    bool isGrayed(int command) const;
    std::string text(int command) const;

    // Each gives false, and changes nothing, when the command has no item.
    bool setText(int command, std::string text);
    bool check(int command, bool checked);
    bool gray(int command, bool grayed);
    bool insertBefore(int beforeCommand, int newCommand, std::string text);
    // A separator and a new item after the last item of a popup (lastCommand must be that
    // last item): the program's own additions to a menu come after the items it always had.
    bool appendAfter(int lastCommand, int newCommand, std::string text);
    bool remove(int command);

    // Called after every change, so the window layer can show it.
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    MenuItem* findMutable(int command);
    void changed() const;

    std::vector<MenuPopup> popups_;
    std::function<void()> observer_;
};
