#pragma once
// The About box: the program's icons, its name and version, one OK button. Everything it
// shows is in its template (resources/dialogs/ABOUT.json); OK and Escape close it.

#include "framework/dialog.h"

class AboutDialog : public Dialog {
public:
    std::string templateName() const override { return "ABOUT"; }
};
