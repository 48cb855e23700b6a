#include "framework/qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>

#include "framework/program_settings.h"

std::optional<QRect> KeptPlace(const ProgramSettings& settings, const std::string& key) {
    const std::string text = settings.value(key);
    std::array<int, 4> v{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto [next, error] = std::from_chars(at, end, v[i]);
        if (error != std::errc() || (i + 1 < v.size() && (next == end || *next != ',')))
            return std::nullopt;
        at = i + 1 < v.size() ? next + 1 : next;
    }
    if (at != end || v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    const QRect place(v[0], v[1], v[2], v[3]);
    // A screen that has gone since (a laptop off its second monitor): the window would be
    // out of sight, so it goes beside its owner again.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(place))
            return place;
    return std::nullopt;
}

bool KeepPlace(ProgramSettings& settings, const std::string& key, const QRect& place) {
    std::string text;
    for (int v : {place.x(), place.y(), place.width(), place.height()}) {
        std::array<char, 16> digits{};
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), v);
        if (!text.empty())
            text += ',';
        text.append(digits.data(), result.ptr);
    }
    return settings.value(key) == text || settings.setValue(key, text);
}

QRect PlaceBeside(const QWidget& owner, QSize size) {
    const QRect frame = owner.frameGeometry();
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(frame.topLeft(), size);
    constexpr int gap = 8;
    const int top =
        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
    if (frame.right() + gap + size.width() <= room.right())
        return {QPoint(frame.right() + gap, top), size};
    if (frame.left() - gap - size.width() >= room.left())
        return {QPoint(frame.left() - gap - size.width(), top), size};
    // No room on either side: along the screen's right edge, over the owner's right end
    // rather than the middle of its graph.
    return {QPoint(std::max(room.left(), room.right() - size.width()), top), size};
}
