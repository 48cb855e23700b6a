#pragma once
// A JSON document as velmora-tool prints it: objects with their keys in sorted order,
// indented by four spaces, whole numbers as integers and other reals with the shortest
// digits that read back to the same double. That is the layout Qt's indented JSON has, so
// scripts that read the tool's output before see the same bytes now. Texts are the records'
// single-byte characters read as Latin-1 and written as UTF-8.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tool {

class Json {
public:
    Json(int value) : kind_(Kind::Integer), integer_(value) {}
    Json(double value) : kind_(Kind::Real), real_(value) {}
    // A Latin-1 text.
    static Json Text(std::string latin1);
    static Json Array(std::vector<Json> items = {});
    static Json Object(std::initializer_list<std::pair<std::string, Json>> members = {});

    // Appends to an array, sets a member of an object (replacing one of the same key).
    void append(Json item);
    void set(const std::string& key, Json value);

    // The whole document, ending with a line end.
    std::string document() const;

private:
    enum class Kind { Integer, Real, Text, Array, Object };
    explicit Json(Kind kind) : kind_(kind) {}
    void write(std::string& out, int indent) const;

    Kind kind_;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;
    std::vector<std::string> keys_; // objects: kept in key order
    std::vector<Json> items_;       // array items, or the values of keys_
};

// A real as a JSON number: a whole number up to 2^53 as an integer, any other finite value
// with the shortest round-trip digits in fixed or exponent notation, whichever is shorter
// (fixed on a tie; exponents of at least two digits, "1e-07"); "null" when not finite.
std::string JsonNumber(double value);

// Prints the document on standard output.
void PrintJson(const Json& document);

} // namespace tool
