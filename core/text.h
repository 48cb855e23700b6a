#pragma once
// Texts as the records and the instrument modules hold them.
//
// FixedText<N>: a zero-terminated character array of N bytes inside a record; it holds at
// most N - 1 characters. Longer input is cut, never written past the field; a field read
// from a file without any terminator is read as its first N - 1 characters.
//
// CountedString: one length byte and at most 255 characters, as the module interfaces pass
// names.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N> struct FixedText {
    static_assert(N >= 1);
    char data[N]{};

    static constexpr std::size_t capacity = N - 1;

    std::string str() const {
        const std::size_t len = strnlen(data, capacity);
        return std::string(data, len);
    }
    // Copies at most N - 1 characters and clears the rest of the field.
    void set(std::string_view text) {
        const std::size_t len = std::min(text.size(), capacity);
        std::memcpy(data, text.data(), len);
        std::memset(data + len, 0, N - len);
    }
    bool empty() const { return data[0] == 0; }
};

class CountedString {
public:
    static constexpr std::size_t maxLength = 255;

    CountedString() = default;
    CountedString(std::string_view text) { assign(text); } // NOLINT: names read naturally
    CountedString(const char* text) : CountedString(std::string_view(text)) {}

    void assign(std::string_view text) { text_ = std::string(text.substr(0, maxLength)); }
    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t length() const { return text_.size(); }

    friend bool operator==(const CountedString&, const CountedString&) = default;

private:
    std::string text_;
};
