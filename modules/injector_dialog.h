#pragma once
// "Setup > Injector...": what the program injects with. The drop-down list 101 holds
// "Manual", the rig's valve and the serial valve; the text 102 says what the choice does; for
// the serial valve the edit 103 holds its port and the list 104 the position, A or B, that
// the loop's plumbing makes inject. OK gives the choice; the command opens and keeps it.

#include "framework/dialog.h"
#include "instrument/injector.h"

class InjectorDialog : public Dialog {
public:
    static constexpr int kindList = 101;
    static constexpr int description = 102;
    static constexpr int portEdit = 103;
    static constexpr int injectList = 104;

    explicit InjectorDialog(InjectorChoice current) : choice_(std::move(current)) {}

    std::string templateName() const override { return "INJECTOR"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    const InjectorChoice& choice() const { return choice_; }

private:
    void ShowKind(DialogHost& host);
    InjectorKind Selected(const DialogHost& host) const;

    InjectorChoice choice_;
};
