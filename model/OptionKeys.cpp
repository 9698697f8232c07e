// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OptionKeys.h"

#include "model/ValueRules.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

constexpr QStringView WinPos = u"WinPos";
constexpr QStringView Settei = u"settei";

OptionKey flag(QStringView name, bool Options::*field, bool on) {
    return {name, Settei, StoredForm::Flag, field, on};
}

// A default must have exactly its field's type, because setOptionValue skips a mismatch: a plain
// 0xFFFFFF would be an int and leave iroB at 0, hence the ColorValue casts. The array size must
// equal the number of rows, as a larger one would leave blank keys at the end.
const std::array<OptionKey, 21>& table() {
    // Built on the first call, so an Options constructed during static initialisation still finds
    // its defaults. The rows stay put afterwards, which keeps the span and pointers handed out
    // below valid.
    static const std::array<OptionKey, 21> keys{{
        {u"f1left", WinPos, StoredForm::Position, std::monostate{}, std::monostate{}},
        {u"f1top", WinPos, StoredForm::Position, std::monostate{}, std::monostate{}},
        {u"mode", Settei, StoredForm::Index, &Options::mode, 0, int(modeNames().size())},
        {u"iroS", Settei, StoredForm::Index, &Options::iroS, 0, int(schemeNames().size())},
        {u"iroB", Settei, StoredForm::Color, &Options::iroB, ColorValue(0xFFFFFF), 0, true},
        {u"iroF", Settei, StoredForm::Color, &Options::iroF, ColorValue(0x000000), 0, true},
        {u"time1", Settei, StoredForm::Text, &Options::time1, u"0"_s},
        {u"time2", Settei, StoredForm::Text, &Options::time2, u"0"_s},
        {u"jopen", Settei, StoredForm::Text, &Options::jopen, QString()},
        flag(u"loop", &Options::loop, false),
        flag(u"tover", &Options::tover, false),
        flag(u"jamiss", &Options::jamiss, false),
        flag(u"rirekae", &Options::rirekae, false),
        flag(u"anime", &Options::anime, true),
        flag(u"memo", &Options::memo, false),
        flag(u"kakunin", &Options::kakunin, true),
        flag(u"kndr", &Options::kndr, false),
        flag(u"reji", &Options::reji, false),
        flag(u"sorlm", &Options::sorlm, false),
        flag(u"jsaiten", &Options::jsaiten, false),
        {u"saisyuu", Settei, StoredForm::Text, &Options::saisyuu, u"No Data"_s},
    }};
    return keys;
}

// A stored number: the whole text must read as one (surrounding spaces allowed).
std::optional<double> storedNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number within [low, high], halves rounded to even.
std::optional<long long> storedWhole(const QString& text, long long low, long long high) {
    const auto value = storedNumber(text);
    if (!value)
        return std::nullopt;
    // Rounding comes before the range test: "-0.4" and "0.5" both read as 0, while "1.5" becomes
    // 2, which a flag refuses. The test must precede the cast, because converting a double that
    // long long cannot hold is undefined.
    const double rounded = std::nearbyint(*value);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return static_cast<long long>(rounded);
}

} // namespace

QString OptionKey::path() const {
    return section.toString() + u'/' + name.toString();
}

std::span<const OptionKey> optionKeys() {
    return table();
}

// Compares names with letter case and ignores the section, so a name must be unique across both
// sections.
const OptionKey* findOptionKey(QStringView name) {
    for (const OptionKey& key : table())
        if (key.name == name)
            return &key;
    return nullptr;
}

OptionValue optionValue(const OptionKey& key, const Options& options) {
    // The visit recovers the member pointer's real type, so options.*field reads the right member;
    // the result holds a copy of it.
    return std::visit(
        [&](auto field) -> OptionValue {
            if constexpr (std::is_same_v<decltype(field), std::monostate>)
                return std::monostate{};
            else
                return options.*field;
        },
        key.field);
}

void setOptionValue(const OptionKey& key, Options& options, const OptionValue& value) {
    std::visit(
        [&](auto field) {
            if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                using T = std::remove_reference_t<decltype(options.*field)>;
                // get_if gives null unless the value holds exactly T, so an int offered to a bool
                // field is dropped, not converted.
                if (const T* v = std::get_if<T>(&value))
                    options.*field = *v;
            }
        },
        key.field);
}

QString storedText(const OptionKey& key, const OptionValue& value) {
    switch (key.form) {
    case StoredForm::Position:
        // A monostate, the position's default, fails this test and gives an empty text.
        if (const double* v = std::get_if<double>(&value))
            return numberTextSingle(float(*v));
        return QString();
    case StoredForm::Index:
        if (const int* v = std::get_if<int>(&value))
            return numberText(*v);
        return QString();
    case StoredForm::Flag:
        if (const bool* v = std::get_if<bool>(&value))
            return *v ? u"1"_s : u"0"_s;
        return QString();
    case StoredForm::Color:
        // Red is the low byte, so pure red is stored as "255" and white as "16777215".
        if (const ColorValue* v = std::get_if<ColorValue>(&value))
            return QString::number(*v);
        return QString();
    case StoredForm::Text:
        if (const QString* v = std::get_if<QString>(&value))
            return *v;
        return QString();
    }
    return QString();
}

std::optional<OptionValue> readStoredText(const OptionKey& key, const QString& text) {
    switch (key.form) {
    case StoredForm::Position:
        if (const auto v = storedNumber(text))
            return OptionValue(*v);
        return std::nullopt;
    case StoredForm::Index:
        // Five modes give the range 0 to 4: "4.5" rounds to 4 and passes, "5" does not. With
        // choices left at 0, every text would be refused.
        if (const auto v = storedWhole(text, 0, key.choices - 1))
            return OptionValue(int(*v));
        return std::nullopt;
    case StoredForm::Flag:
        if (const auto v = storedWhole(text, 0, 1))
            return OptionValue(*v == 1);
        return std::nullopt;
    case StoredForm::Color:
        if (const auto v = storedWhole(text, 0, 0xFFFFFF))
            return OptionValue(ColorValue(*v));
        return std::nullopt;
    case StoredForm::Text:
        // Cannot fail: an empty stored text is a value too, not nullopt.
        return OptionValue(text);
    }
    return std::nullopt;
}

} // namespace tavrik
