#pragma once
// "Setup > Instrument...": the choice of the instrument driver and, for a driver that
// needs one, its port. The drop-down list 101 holds the drivers in the registry's order;
// the text 102 says what the driver needs and which ranges it has; the edit 103 holds the
// port, which the list 104 of the ports found fills when one is chosen there (a port the
// system does not list, such as a pseudo-terminal, is typed). OK gives the choice; the
// command connects it.

#include "framework/dialog.h"
#include "instrument/driver.h"

class InstrumentDialog : public Dialog {
public:
    static constexpr int driverList = 101;
    static constexpr int description = 102;
    static constexpr int portEdit = 103;
    static constexpr int portList = 104;

    InstrumentDialog(const DriverRegistry& drivers, InstrumentChoice current)
        : drivers_(drivers), choice_(std::move(current)) {}

    std::string templateName() const override { return "INSTRUMENT"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    const InstrumentChoice& choice() const { return choice_; }

private:
    void ShowDriver(DialogHost& host);
    const InstrumentDriver* Selected(const DialogHost& host) const;

    const DriverRegistry& drivers_;
    InstrumentChoice choice_;
    std::vector<std::string> ports_;
};
