/*
 * Stands in for the window system in tests of a window's logic. The constructor reads the menu and
 * accelerator files from the source tree; after that the test's actions become events sent to the
 * attached client, and what the client does with controls, drawing, message boxes and dialogs is
 * recorded for the test to check. Message boxes take their answers from a queue, and dialogs run
 * at once against a ScriptedDialog with the script stored under their template name, so nothing
 * waits for an operator.
 */
#include "support/scripted_window_host.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// A missing file throws, so a wrong resource name stops the test at once. Binary mode keeps the
// line ends as they are in the file.
std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("no resource file " + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ColorText(Color c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

std::string RectText(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

// A modeless dialog that stays "open" as long as the handle lives.
class ScriptedModeless : public ModelessDialog {
public:
    // host_ is already built when the constructor body runs, so setup can fill it. No script is
    // run on this dialog.
    explicit ScriptedModeless(Dialog& dialog) { dialog.setup(host_); }

private:
    ScriptedDialog host_;
};
} // namespace

// ---- RecordingDrawContext ----

void RecordingDrawContext::setPen(PenStyle style, int width, Color c) {
    log_.push_back("setPen " + std::to_string(static_cast<int>(style)) + " " +
                   std::to_string(width) + " " + ColorText(c));
}
void RecordingDrawContext::setBrush(Color c) {
    log_.push_back("setBrush " + ColorText(c));
}
void RecordingDrawContext::setFont(const FontSpec& f) {
    log_.push_back("setFont " + f.face + " " + std::to_string(f.height));
}
void RecordingDrawContext::setTextColor(Color c) {
    log_.push_back("setTextColor " + ColorText(c));
}
void RecordingDrawContext::setBackgroundColor(Color c) {
    log_.push_back("setBackgroundColor " + ColorText(c));
}
void RecordingDrawContext::moveTo(int x, int y) {
    pen_ = {x, y};
    log_.push_back("moveTo " + std::to_string(x) + " " + std::to_string(y));
}
void RecordingDrawContext::lineTo(int x, int y) {
    pen_ = {x, y};
    log_.push_back("lineTo " + std::to_string(x) + " " + std::to_string(y));
}
void RecordingDrawContext::rectangle(const Rect& r) {
    log_.push_back("rectangle " + RectText(r));
}
void RecordingDrawContext::fillRect(const Rect& r, Color c) {
    log_.push_back("fillRect " + RectText(r) + " " + ColorText(c));
}
void RecordingDrawContext::invertRect(const Rect& r) {
    log_.push_back("invertRect " + RectText(r));
}
// The text comes last because it may contain spaces itself.
void RecordingDrawContext::textOut(int x, int y, const std::string& text) {
    log_.push_back("textOut " + std::to_string(x) + " " + std::to_string(y) + " " + text);
}
void RecordingDrawContext::opaqueTextBox(const Rect& box, const std::string& text, TextAlign a) {
    log_.push_back("opaqueTextBox " + RectText(box) + " " + std::to_string(static_cast<int>(a)) +
                   " " + text);
}
void RecordingDrawContext::setClip(const Rect& r) {
    log_.push_back("setClip " + RectText(r));
}

// ---- ScriptedWindowHost ----

ScriptedWindowHost::ScriptedWindowHost() {
    // Both files must parse or the constructor throws with the resource name and the parser's
    // message, so a host that exists has a menu and keys.
    std::string error;
    auto parsed = Menu::parse(loadResource("MENU_1"), &error);
    if (!parsed)
        throw std::runtime_error("MENU_1: " + error);
    menu_ = std::move(*parsed);
    auto keys = ParseAccelerators(loadResource("MAIN_ACCEL"), &error);
    if (!keys)
        throw std::runtime_error("MAIN_ACCEL: " + error);
    accelerators_ = std::move(*keys);
}

std::string ScriptedWindowHost::loadResource(const std::string& name) {
    if (name == "MENU_1")
        return ReadSourceFile("resources/MENU_1.menu");
    if (name == "MAIN_ACCEL")
        return ReadSourceFile("resources/MAIN_ACCEL.accel");
    // Any other name is taken for a dialog template: "X" is read from resources/dialogs/X.json.
    return ReadSourceFile("resources/dialogs/" + name + ".json");
}

void ScriptedWindowHost::send(const Event& event) {
    if (!client_)
        throw std::logic_error("no window attached to the scripted host");
    client_->dispatch(event);
}

bool ScriptedWindowHost::chooseMenu(int command) {
    const MenuItem* item = menu_.find(command);
    if (!item || item->grayed)
        return false;
    send(Event::command(command));
    return true;
}

bool ScriptedWindowHost::pressKey(const std::string& key) {
    // The first entry with this key wins. Its command goes out without the grayed check that
    // chooseMenu makes.
    for (const auto& a : accelerators_)
        if (a.key == key) {
            send(Event::command(a.command));
            return true;
        }
    return false;
}

void ScriptedWindowHost::clickButton(int id) {
    send(Event::controlNotification(id));
}

// Only a timer listed in `timers` can tick. The tick itself leaves it there, so it can be repeated
// until the timer is removed.
bool ScriptedWindowHost::tickTimer(int id) {
    if (!timers.count(id))
        return false;
    Event e = Event::message(Message::Timer);
    e.timerId = id;
    send(e);
    return true;
}

void ScriptedWindowHost::closeBox() {
    if (!client_)
        throw std::logic_error("no window attached to the scripted host");
    client_->closeRequested();
}

// Frames are stored with id -1 and are skipped, so looking for -1 does not find one. With a
// duplicate id the control created first is returned.
RecordedControl* ScriptedWindowHost::findControl(int id) {
    for (auto& c : controls)
        if (c.kind != ControlKind::Frame && c.id == id)
            return &c;
    return nullptr;
}

const RecordedControl* ScriptedWindowHost::control(int id) const {
    return const_cast<ScriptedWindowHost*>(this)->findControl(id);
}

std::vector<const RecordedControl*> ScriptedWindowHost::frames() const {
    std::vector<const RecordedControl*> result;
    for (const auto& c : controls)
        if (c.kind == ControlKind::Frame)
            result.push_back(&c);
    return result;
}

void ScriptedWindowHost::createStatic(int id, const Rect& r, const std::string& text) {
    controls.push_back({ControlKind::Static, id, r, text});
}

void ScriptedWindowHost::createFrame(const Rect& r) {
    controls.push_back({ControlKind::Frame, -1, r, ""});
}

void ScriptedWindowHost::createButton(int id, const Rect& r, const std::string& text) {
    controls.push_back({ControlKind::Button, id, r, text});
}

void ScriptedWindowHost::setControlText(int id, const std::string& text) {
    // Counted before the search, so writes to an unknown id and rewrites of the same text count
    // too.
    ++textWrites[id];
    if (auto* c = findControl(id))
        c->text = text;
}

std::string ScriptedWindowHost::controlText(int id) const {
    const auto* c = control(id);
    return c ? c->text : std::string();
}

std::unique_ptr<DrawContext> ScriptedWindowHost::windowDC() {
    if (makeWindowDC)
        return makeWindowDC();
    return std::make_unique<RecordingDrawContext>(drawLog, size);
}

int ScriptedWindowHost::messageBox(const std::string& text, const std::string& caption_,
                                   MessageIcon icon, MessageButtons buttons) {
    // Recorded before whileShown, so the callback gets the finished entry. The queue is read after
    // it, so the callback can still add the answer to this box.
    messages.push_back({text, caption_, icon, buttons});
    if (whileShown)
        whileShown(messages.back());
    if (answers.empty())
        return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedWindowHost::runDialog(Dialog& dialog) {
    auto host = std::make_unique<ScriptedDialog>();
    const std::string name = dialog.templateName();
    auto script = dialogScripts.find(name);
    ScriptedDialog& d = *host;
    // Without a script nothing acts on the dialog; if it stays open, run gives -1 and the result
    // becomes IDCANCEL.
    int result = d.run(dialog, [&] {
        if (script != dialogScripts.end())
            script->second(d);
    });
    // A dialog the script left open is closed as by its close box.
    if (result < 0)
        result = IDCANCEL;
    // Added once the dialog is over, so a dialog opened from within it comes earlier in the list.
    dialogs.push_back({name, result, std::move(host)});
    return result;
}

std::unique_ptr<ModelessDialog> ScriptedWindowHost::openModeless(Dialog& dialog) {
    modelessOpened.push_back(dialog.templateName());
    return std::make_unique<ScriptedModeless>(dialog);
}

void ScriptedWindowHost::setWaitCursor(bool waiting) {
    waitCursor = waiting;
    // The count shows a cursor that was set and put back: true then false leaves the flag false
    // but adds 2.
    ++waitCursorChanges;
}
