// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OptionKeys.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// A value of the key's kind that differs from its default.
OptionValue otherThanDefault(const OptionKey& key) {
    switch (key.form) {
    case StoredForm::Position:
        return 1234.5;
    case StoredForm::Index:
        return key.choices - 1;
    case StoredForm::Flag:
        return !std::get<bool>(key.defaultValue);
    case StoredForm::Color:
        return ColorValue(0x123456);
    case StoredForm::Text:
        return u"テキスト, 2"_s;
    }
    return std::monostate{};
}

} // namespace

class OptionKeysTest : public QObject {
    Q_OBJECT

private slots:
    // The store is written in this order, and every key but the window position holds a
    // field of its own: a key that misses its field, or two keys on one field, show here.
    void everyKeyInStoredOrderWithAFieldOfItsOwn() {
        QStringList names;
        QList<Options> changed;
        for (const OptionKey& key : optionKeys()) {
            names << key.name.toString();
            if (key.form == StoredForm::Position) {
                QVERIFY(std::holds_alternative<std::monostate>(key.field));
                continue;
            }
            Options o;
            setOptionValue(key, o, otherThanDefault(key));
            QVERIFY2(!(o == Options{}), qPrintable(key.name.toString()));
            QVERIFY2(optionValue(key, o) == otherThanDefault(key), qPrintable(key.name.toString()));
            QVERIFY2(!changed.contains(o), qPrintable(key.name.toString()));
            changed << o;
        }
        QCOMPARE(names,
                 (QStringList{u"f1left"_s,  u"f1top"_s,  u"mode"_s,    u"iroS"_s,  u"iroB"_s,
                              u"iroF"_s,    u"time1"_s,  u"time2"_s,   u"jopen"_s, u"loop"_s,
                              u"tover"_s,   u"jamiss"_s, u"rirekae"_s, u"anime"_s, u"memo"_s,
                              u"kakunin"_s, u"kndr"_s,   u"reji"_s,    u"sorlm"_s, u"jsaiten"_s,
                              u"saisyuu"_s}));
        QCOMPARE(findOptionKey(u"kndr")->path(), u"settei/kndr"_s);
        QCOMPARE(findOptionKey(u"f1top")->path(), u"WinPos/f1top"_s);
        QCOMPARE(findOptionKey(u"nothing"), nullptr);
    }

    // What each key stores reads back as the same value, defaults and other values alike.
    void storedTextReadsBack() {
        for (const OptionKey& key : optionKeys()) {
            const std::vector<OptionValue> values =
                key.form == StoredForm::Position
                    ? std::vector<OptionValue>{otherThanDefault(key), -150.0}
                    : std::vector<OptionValue>{key.defaultValue, otherThanDefault(key)};
            for (const OptionValue& value : values) {
                const QString text = storedText(key, value);
                const auto back = readStoredText(key, text);
                QVERIFY2(back && *back == value, qPrintable(key.name.toString() + u" "_s + text));
            }
        }
    }

    // A value of the wrong kind never reaches a field.
    void wrongKindChangesNothing() {
        Options o;
        setOptionValue(*findOptionKey(u"mode"), o, true);
        setOptionValue(*findOptionKey(u"loop"), o, 1);
        setOptionValue(*findOptionKey(u"jopen"), o, 2.0);
        QCOMPARE(o, Options{});
        QCOMPARE(storedText(*findOptionKey(u"mode"), u"3"_s), QString());
    }
};

QTEST_GUILESS_MAIN(OptionKeysTest)
#include "tst_optionkeys.moc"
