/*
 * Turns the bytes of a JSON dialog description into plain template structs, without creating a
 * widget. The document is checked from the outside in: syntax, top-level object, dialog size, then
 * each control in list order. The first fault ends the parse, so a caller gets either a complete
 * template or none. Optional keys that are absent take Qt's defaults (0, false or empty text), and
 * unknown keys are ignored.
 */
#include "framework/qt/dialog_template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// The match is exact and case-sensitive: "Edit" is refused. The set is built once, on the first
// call.
const QSet<QString>& KnownTypes() {
    static const QSet<QString> types{"label",  "static", "edit",  "group", "radio",
                                     "check",  "list",   "combo", "icon",  "frame",
                                     "custom", "button", "table"};
    return types;
}

} // namespace

// On success *error is left untouched, so test the returned optional and not the text.
std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<DialogTemplate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull())
        return fail("not JSON: " + parseError.errorString());
    if (!doc.isObject())
        return fail("not a JSON object");
    const QJsonObject root = doc.object();
    DialogTemplate t;
    t.name = root.value("name").toString();
    t.caption = root.value("caption").toString();
    t.width = root.value("width").toInt();
    t.height = root.value("height").toInt();
    // toInt() gives 0 for a missing or non-numeric value, so this test catches those as well as
    // negative sizes.
    if (t.width <= 0 || t.height <= 0)
        return fail("the dialog needs a positive width and height");
    t.resizable = root.value("resizable").toBool();
    t.ownerKeys = root.value("ownerKeys").toBool();
    t.remember = root.value("remember").toString();
    const QJsonValue controls = root.value("controls");
    if (!controls.isArray())
        return fail("\"controls\" must be a list");
    int index = 0;
    for (const QJsonValue& v : controls.toArray()) {
        // Counted from 1 for the messages: the first control is "control 1".
        ++index;
        // An entry that is not an object becomes an empty one here and fails the type check below.
        const QJsonObject o = v.toObject();
        ControlTemplate c;
        c.type = o.value("type").toString();
        if (!KnownTypes().contains(c.type))
            return fail(QString("control %1: unknown type \"%2\"").arg(index).arg(c.type));
        // Checked before reading because toInt() would turn a missing position into a
        // valid-looking 0. A quoted number such as "12" is refused too.
        for (const char* key : {"x", "y", "w", "h"})
            if (!o.value(key).isDouble())
                return fail(QString("control %1: \"%2\" missing").arg(index).arg(key));
        c.id = o.value("id").toInt();
        c.text = o.value("text").toString();
        c.x = o.value("x").toInt();
        c.y = o.value("y").toInt();
        c.w = o.value("w").toInt();
        c.h = o.value("h").toInt();
        // A negative limit becomes 0, which means no limit.
        c.maxLength = std::max(0, o.value("maxLength").toInt());
        c.multiline = o.value("multiline").toBool();
        c.readOnly = o.value("readOnly").toBool();
        c.frame = o.value("frame").toBool();
        c.groupStart = o.value("groupStart").toBool();
        c.isDefault = o.value("default").toBool();
        c.disabled = o.value("disabled").toBool();
        c.stretch = o.value("stretch").toBool();
        c.resource = o.value("resource").toString();
        for (const QJsonValue& column : o.value("columns").toArray())
            c.columns << column.toString();
        if (c.type == "table" && c.columns.isEmpty())
            return fail(QString("control %1 (table): \"columns\" missing").arg(index));
        const bool needsId =
            c.type != "label" && c.type != "group" && c.type != "icon" && c.type != "frame";
        // A "static" may go without an id, unlike an "edit" or "button".
        if (needsId && c.id == 0 && c.type != "static")
            return fail(QString("control %1 (%2): \"id\" missing").arg(index).arg(c.type));
        t.controls.push_back(std::move(c));
    }
    return t;
}
