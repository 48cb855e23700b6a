// velmora-tool writes its JSON without Qt; scripts read it as Qt's indented JSON used to be
// written. The same bytes: every number as Qt writes that double, every document as Qt
// writes it again after reading it (keys in order, indentation, escapes, UTF-8).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

#include "core/number_text.h"
#include "json.h"
#include "record_json.h"
#include "settings/config_file.h"

namespace {

std::string QtNumber(double value) {
    const QByteArray json =
        QJsonDocument(QJsonArray{QJsonValue(value)}).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString(); // inside "[...]"
}

TEST(ToolJson, NumbersAsQtWritesThem) {
    std::vector<double> values = {0.0,          -0.0,
                                  1.0,          -1.0,
                                  0.5,          1e-7,
                                  1.5e-7,       1e-4,
                                  1e-3,         0.000123,
                                  0.1,          123.456,
                                  1e15,         1e16,
                                  1e21,         1e22,
                                  1e100,        1e-100,
                                  DBL_MAX,      DBL_MIN,
                                  DBL_TRUE_MIN, 0x1p53,
                                  0x1p53 + 2,   -0x1p53,
                                  0x1p54,       12345678901234567890.0,
                                  1.2e16,       1.23e16,
                                  1.2345e20};
    for (int e = -30; e <= 30; ++e)
        for (double m : {1.0, 1.5, 2.25, 1.234567, 9.99})
            values.push_back(m * std::pow(10.0, e));
    std::mt19937_64 rng(18);
    for (int i = 0; i < 100'000; ++i) {
        // Any double, and what a 6-byte real holds (39 fraction bits, exponents +-128).
        const double any = std::bit_cast<double>(rng());
        if (std::isfinite(any))
            values.push_back(any);
        std::uint8_t bytes[6];
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        values.push_back(Real6::fromBytes(bytes).value());
    }
    int differences = 0;
    for (double v : values)
        if (tool::JsonNumber(v) != QtNumber(v) && ++differences <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": " << tool::JsonNumber(v) << ", Qt "
                          << QtNumber(v);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(tool::JsonNumber(NAN), "null");
}

// Every number of a value read by Qt as the double it is. Qt's reader keeps a whole number
// of the 64-bit range as an integer, even one written as 6.82340795337e+18, and writes it
// again with all its digits; a tool that builds its document of doubles, as Qt's writer is
// given them, writes the double's own shortest form.
QJsonValue AsDoubles(const QJsonValue& v) {
    if (v.isDouble())
        return QJsonValue(v.toDouble());
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& item : v.toArray())
            a.append(AsDoubles(item));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o;
        const QJsonObject in = v.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            o.insert(it.key(), AsDoubles(it.value()));
        return o;
    }
    return v;
}

// The document as Qt writes it after reading it, its numbers as doubles.
std::string QtRewritten(const std::string& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonValue numbers =
        AsDoubles(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    const QJsonDocument again =
        numbers.isArray() ? QJsonDocument(numbers.toArray()) : QJsonDocument(numbers.toObject());
    return again.toJson(QJsonDocument::Indented).toStdString();
}

template <std::size_t N> void Fill(FixedText<N>& t, std::mt19937_64& rng) {
    std::string text;
    for (std::size_t i = rng() % (N + 1); i > 0; --i)
        text += static_cast<char>(1 + rng() % 255); // every byte but the terminator
    t.set(text);
}

TEST(ToolJson, RecordsAsQtWritesThem) {
    std::mt19937_64 rng(21);
    for (int round = 0; round < 200; ++round) {
        ConfigRecord c = DefaultConfigRecord();
        auto* raw = reinterpret_cast<std::uint8_t*>(&c);
        if (round > 0) // every byte at random: texts, reals, colours, indexes
            for (std::size_t i = 0; i < sizeof c; ++i)
                raw[i] = static_cast<std::uint8_t>(rng());
        ParameterRecord p = c.methods[0];
        Fill(p.nameText, rng);
        Fill(p.descriptionLines[3], rng);
        const std::string config = tool::ConfigRecordJson(c).document();
        const std::string parameters = tool::ParameterRecordJson(p).document();
        EXPECT_EQ(config, QtRewritten(config));
        EXPECT_EQ(parameters, QtRewritten(parameters));
        // The texts read back are the record's bytes as Latin-1.
        const QJsonObject o =
            QJsonDocument::fromJson(QByteArray::fromStdString(parameters)).object();
        EXPECT_EQ(o["nameText"].toString().toLatin1().toStdString(), p.nameText.str());
        EXPECT_EQ(o["descriptionLines"].toArray()[3].toString().toLatin1().toStdString(),
                  p.descriptionLines[3].str());
        // A real is the shortest decimal that reads back to the stored 6-byte value (the
        // same bytes, or any zero for a zero).
        const double shift = o["currentShift"].toDouble();
        ASSERT_TRUE(Real6::fromDouble(shift).has_value()) << shift;
        EXPECT_TRUE(*Real6::fromDouble(shift) == p.currentShift) << shift;
        EXPECT_EQ(shift, ReadPointNumber(ShortestDecimal(p.currentShift)).value_or(std::nan("")));
    }
}

TEST(ToolJson, EmptyContainersAndReplacedKeys) {
    tool::Json o = tool::Json::Object({{"b", tool::Json::Array()}, {"a", tool::Json::Object()}});
    o.set("c", 1);
    o.set("c", 2.5);
    EXPECT_EQ(o.document(), QtRewritten(o.document()));
    EXPECT_EQ(o.document(), "{\n    \"a\": {\n    },\n    \"b\": [\n    ],\n    \"c\": 2.5\n}\n");
}

} // namespace
