// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings keys, described once: name, section, stored form and default. Reading and
// writing the store, the defaults of Options and those a settings window offers all come
// from this table.

#include "model/Options.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <variant>

namespace tavrik {

enum class StoredForm {
    Position, // a window edge in 1/1440 inch, as numberText of the single-precision value
    Index,    // an entry of a list, as numberText of the whole number
    Flag,     // "0" or "1"
    Color,    // the decimal text of the colour value
    Text,     // the text itself
};

// The Options field a key holds; std::monostate for the window position, which is no option.
using OptionField = std::variant<std::monostate, int Options::*, bool Options::*,
                                 ColorValue Options::*, QString Options::*>;

// A key's value: int (Index), bool (Flag), ColorValue (Color), QString (Text), double
// (Position); std::monostate for the position's default, which is the centred window.
using OptionValue = std::variant<std::monostate, int, bool, ColorValue, QString, double>;

struct OptionKey {
    QStringView name;    // "mode"
    QStringView section; // "settei"
    StoredForm form;
    OptionField field;
    OptionValue defaultValue;
    int choices = 0; // Index: the number of entries
    // iroB and iroF: written only while the custom scheme is in use, from the scheme colours.
    bool customSchemeOnly = false;

    // "section/name", the address in the store.
    QString path() const;
};

// Every key, in the order the store is written.
std::span<const OptionKey> optionKeys();
// The key called `name`; nullptr when there is none.
const OptionKey* findOptionKey(QStringView name);

// The key's value in `options` (std::monostate for a position key).
OptionValue optionValue(const OptionKey& key, const Options& options);
// Sets the key's field in `options`; a value of another type, or a position, changes nothing.
void setOptionValue(const OptionKey& key, Options& options, const OptionValue& value);

// How the value is stored.
QString storedText(const OptionKey& key, const OptionValue& value);
// A stored text read back; nullopt when it does not convert (not a number, a fraction's
// rounding outside the range, an index outside its list), which leaves the default.
std::optional<OptionValue> readStoredText(const OptionKey& key, const QString& text);

} // namespace tavrik
