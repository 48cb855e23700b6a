#include "modules/adc_input_dialog.h"

void AdcInputDialog::setup(DialogHost& host) {
    host.setCaption(adc_.AdcModuleName().str());
    const int first = adc_.AdcFirstInput();
    const int last = adc_.AdcLastInput();
    host.clearList(inputList);
    for (int i = first; i <= last; ++i)
        host.addListItem(inputList, adc_.AdcInputName(static_cast<std::uint8_t>(i)).str());
    // A stored input the module does not have opens the list with nothing selected.
    const int position = input_ - first;
    host.setListSelection(inputList, position >= 0 && position <= last - first ? position : -1);
}

bool AdcInputDialog::ok(DialogHost& host) {
    // With nothing selected OK keeps the input it had: no input number is invented.
    const int position = host.listSelection(inputList);
    const int first = adc_.AdcFirstInput();
    const int last = adc_.AdcLastInput();
    if (position >= 0 && position <= last - first)
        input_ = static_cast<std::uint8_t>(first + position);
    return true;
}
