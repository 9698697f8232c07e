#include "storage/SettingsStore.h"

#include "model/ValueRules.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

const QString winPos = u"WinPos/"_s;
const QString settei = u"settei/"_s;

std::optional<QString> storedText(const QSettings& s, const QString& key) {
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    // A hand-written value with a bare comma reads as a list; keep the text as written.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

// A stored number: the whole text must read as one (surrounding spaces allowed).
std::optional<double> storedNumber(const QSettings& s, const QString& key) {
    const auto text = storedText(s, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number within [low, high], halves rounded to even.
std::optional<long long> storedWhole(const QSettings& s, const QString& key, long long low,
                                     long long high) {
    const auto value = storedNumber(s, key);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return static_cast<long long>(rounded);
}

void readIndex(const QSettings& s, const QString& key, int count, int& target) {
    if (auto v = storedWhole(s, settei + key, 0, count - 1))
        target = int(*v);
}

void readFlag(const QSettings& s, const QString& key, bool& target) {
    if (auto v = storedWhole(s, settei + key, 0, 1))
        target = *v == 1;
}

void readColor(const QSettings& s, const QString& key, ColorValue& target) {
    if (auto v = storedWhole(s, settei + key, 0, 0xFFFFFF))
        target = ColorValue(*v);
}

void readText(const QSettings& s, const QString& key, QString& target) {
    if (auto v = storedText(s, settei + key))
        target = *v;
}

QString flagText(bool on) {
    return on ? u"1"_s : u"0"_s;
}

// Where QSettings keeps the store, QSettings::setPath included, found without opening the
// store: QSettings reads a file when it is constructed, and a probe named inside
// "tavrik.conf" can exist only when that is a directory.
QString storeFilePath() {
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, u"tavrik.conf/probe"_s);
    return QFileInfo(probe.fileName()).path();
}

} // namespace

SettingsStore::SettingsStore() {
    // A pipe or a device in the store's place would hang the reading (no event loop runs yet,
    // so not even SIGTERM ends it), and a save would put a file over it: leave it alone and
    // run on the defaults.
    const QFileInfo file(storeFilePath());
    if (file.exists() && !file.isFile())
        return;
    settings_ =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
}

Options SettingsStore::loadOptions(const Options& defaults) const {
    Options o = defaults;
    if (!settings_)
        return o;
    const QSettings& s = *settings_;
    readIndex(s, u"mode"_s, modeNames().size(), o.mode);
    readIndex(s, u"iroS"_s, schemeNames().size(), o.iroS);
    readColor(s, u"iroB"_s, o.iroB);
    readColor(s, u"iroF"_s, o.iroF);
    readText(s, u"time1"_s, o.time1);
    readText(s, u"time2"_s, o.time2);
    readText(s, u"jopen"_s, o.jopen);
    readFlag(s, u"loop"_s, o.loop);
    readFlag(s, u"tover"_s, o.tover);
    readFlag(s, u"jamiss"_s, o.jamiss);
    readFlag(s, u"rirekae"_s, o.rirekae);
    readFlag(s, u"anime"_s, o.anime);
    readFlag(s, u"memo"_s, o.memo);
    readFlag(s, u"kakunin"_s, o.kakunin);
    readFlag(s, u"kndr"_s, o.kndr);
    readFlag(s, u"reji"_s, o.reji);
    readFlag(s, u"sorlm"_s, o.sorlm);
    readFlag(s, u"jsaiten"_s, o.jsaiten);
    readText(s, u"saisyuu"_s, o.saisyuu);
    return o;
}

StoredWindowPosition SettingsStore::loadWindowPosition() const {
    if (!settings_)
        return {};
    return {storedNumber(*settings_, winPos + u"f1left"_s),
            storedNumber(*settings_, winPos + u"f1top"_s)};
}

std::pair<ColorValue, ColorValue> SettingsStore::loadCustomColors() const {
    Options o;
    if (!settings_)
        return {o.iroB, o.iroF};
    readColor(*settings_, u"iroB"_s, o.iroB);
    readColor(*settings_, u"iroF"_s, o.iroF);
    return {o.iroB, o.iroF};
}

void SettingsStore::save(const Options& o, ColorValue schemeBack, ColorValue schemeFore,
                         double leftTwips, double topTwips) {
    if (!settings_)
        return;
    QSettings& s = *settings_;
    s.setValue(winPos + u"f1left"_s, numberTextSingle(float(leftTwips)));
    s.setValue(winPos + u"f1top"_s, numberTextSingle(float(topTwips)));
    s.setValue(settei + u"mode"_s, numberText(o.mode));
    s.setValue(settei + u"iroS"_s, numberText(o.iroS));
    if (o.iroS == 4) {
        s.setValue(settei + u"iroB"_s, QString::number(schemeBack));
        s.setValue(settei + u"iroF"_s, QString::number(schemeFore));
    }
    s.setValue(settei + u"time1"_s, o.time1);
    s.setValue(settei + u"time2"_s, o.time2);
    s.setValue(settei + u"jopen"_s, o.jopen);
    s.setValue(settei + u"loop"_s, flagText(o.loop));
    s.setValue(settei + u"tover"_s, flagText(o.tover));
    s.setValue(settei + u"jamiss"_s, flagText(o.jamiss));
    s.setValue(settei + u"rirekae"_s, flagText(o.rirekae));
    s.setValue(settei + u"anime"_s, flagText(o.anime));
    s.setValue(settei + u"memo"_s, flagText(o.memo));
    s.setValue(settei + u"kakunin"_s, flagText(o.kakunin));
    s.setValue(settei + u"kndr"_s, flagText(o.kndr));
    s.setValue(settei + u"reji"_s, flagText(o.reji));
    s.setValue(settei + u"sorlm"_s, flagText(o.sorlm));
    s.setValue(settei + u"jsaiten"_s, flagText(o.jsaiten));
    s.setValue(settei + u"saisyuu"_s, o.saisyuu);
    s.sync();
}

void SettingsStore::removeAll() {
    if (!settings_)
        return;
    settings_->clear();
    settings_->sync();
    // Only the store's own file: whatever has since taken its place stays.
    const QString path = settings_->fileName();
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

} // namespace tavrik
