// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Options.h"

#include "model/OptionKeys.h"

using namespace Qt::StringLiterals;

namespace tavrik {

// Building the key table must never construct an Options, as that would re-enter the table's own
// initialisation.
Options::Options() {
    for (const OptionKey& key : optionKeys())
        setOptionValue(key, *this, key.defaultValue);
}

const QStringList& modeNames() {
    // An entry's position is the number stored, so reordering the names would change what saved
    // settings mean.
    static const QStringList names{u"ストレート"_s, u"シャッフル"_s, u"アシスト"_s,
                                   u"パスチェック"_s, u"ヌックスルー"_s};
    return names;
}

const QStringList& schemeNames() {
    static const QStringList names{u"白(default)"_s, u"黒"_s, u"青"_s, u"桃"_s, u"オリジナル"_s};
    return names;
}

OptionsModel::OptionsModel(QObject* parent) : QObject(parent) {}

void OptionsModel::setValues(const Options& values) {
    if (values == values_)
        return;
    // Assigned before the signal, so a slot that calls values() sees the new record.
    values_ = values;
    emit changed();
}

void OptionsModel::setSchemeColors(ColorValue back, ColorValue fore) {
    if (back == back_ && fore == fore_)
        return;
    back_ = back;
    fore_ = fore;
    emit changed();
}

} // namespace tavrik
