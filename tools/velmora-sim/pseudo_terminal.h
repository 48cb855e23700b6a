#pragma once
// The pseudo-terminal an emulated device answers on. The emulator keeps its own end of the
// terminal open too, so the device stays there between one program closing it and the next
// opening it, and sets it raw: no echo, no line translation. With a link, the link names it.

#include <string>

class Terminal {
public:
    bool Open(const std::string& link);
    void Close();
    ~Terminal() { Close(); }
    int fd() const { return master_; }
    std::string shownPath() const { return link_.empty() ? path_ : link_; }

private:
    int master_ = -1, slave_ = -1;
    std::string path_, link_;
};
