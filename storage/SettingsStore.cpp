// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SettingsStore.h"

#include "model/OptionKeys.h"
#include "storage/FileName.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The bytes of `key`'s value as the file holds them, when it is written plainly (no quotes, no
// escapes): QSettings reads a file as UTF-8 and gives U+FFFD for any other byte, so a name
// written by hand in another encoding would be lost. Empty when no such line is found.
std::optional<QByteArray> plainStoredBytes(const QString& file, const QString& key) {
    const qsizetype slash = key.indexOf(u'/');
    const QByteArray section = '[' + key.left(slash).toUtf8() + ']';
    const QByteArray name = key.mid(slash + 1).toUtf8();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inSection = false;
    std::optional<QByteArray> found;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == section;
        } else if (inSection) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed() == name)
                found = line.mid(equals + 1).trimmed(); // the last one wins, as in QSettings
        }
    }
    // Only a plain value (QSettings' quotes, escapes and "@" forms are its own), and only when
    // it is not UTF-8: a UTF-8 value QSettings has read as it stands.
    if (!found || found->contains('"') || found->contains('\\') || found->startsWith('@') ||
        QString::fromUtf8(*found).toUtf8() == *found)
        return std::nullopt;
    return found;
}

std::optional<QString> storedString(const QSettings& s, const QString& key, bool mayBeAName) {
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    // A hand-written value with a bare comma reads as a list; keep the text as written.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    // A text that UTF-8 cannot hold (a file name in another encoding) is stored as its bytes.
    if (v.metaType().id() == QMetaType::QByteArray)
        return fileNameFromBytes(v.toByteArray());
    QString text = v.toString();
    if (mayBeAName && text.contains(QChar::ReplacementCharacter))
        if (const auto bytes = plainStoredBytes(s.fileName(), key))
            text = fileNameFromBytes(*bytes);
    return text;
}

// What a text-valued key is stored as: the text itself, or, when UTF-8 has no room for it (the
// bytes of a file name that is not UTF-8), those bytes, which the store writes escaped.
QVariant storableText(const QString& text) {
    if (QString::fromUtf8(text.toUtf8()) == text)
        return text;
    return fileNameBytes(text);
}

// A section header ending in "/" or "\\" (a hand-edited file) gives keys with an empty part,
// "settei//mode", which QSettings can neither read nor remove by name, and which would come
// back as a value never stored.
bool unaddressable(const QString& key) {
    return key.isEmpty() || key.startsWith(u'/') || key.endsWith(u'/') || key.contains(u"//");
}

std::optional<OptionValue> storedValue(const QSettings& s, const OptionKey& key) {
    if (const auto text = storedString(s, key.path(), key.form == StoredForm::Text))
        return readStoredText(key, *text);
    return std::nullopt;
}

void readInto(const QSettings& s, const OptionKey& key, Options& target) {
    if (const auto value = storedValue(s, key))
        setOptionValue(key, target, *value);
}

std::optional<double> storedPosition(const QSettings& s, QStringView name) {
    const auto value = storedValue(s, *findOptionKey(name));
    if (const double* v = value ? std::get_if<double>(&*value) : nullptr)
        return *v;
    return std::nullopt;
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
    // QSettings parses a section when a key in it is first asked for, and a hand-edited header
    // such as "[settei/" then hides the real section's keys, depending on which key came
    // first. Parsed whole at once, every key that can be read is read.
    (void)settings_->allKeys();
}

Options SettingsStore::loadOptions(const Options& defaults) const {
    Options o = defaults;
    if (!settings_)
        return o;
    for (const OptionKey& key : optionKeys())
        readInto(*settings_, key, o);
    return o;
}

StoredWindowPosition SettingsStore::loadWindowPosition() const {
    if (!settings_)
        return {};
    return {storedPosition(*settings_, u"f1left"), storedPosition(*settings_, u"f1top")};
}

std::pair<ColorValue, ColorValue> SettingsStore::loadCustomColors() const {
    Options o;
    if (settings_)
        for (const OptionKey& key : optionKeys())
            if (key.customSchemeOnly)
                readInto(*settings_, key, o);
    return {o.iroB, o.iroF};
}

void SettingsStore::save(const Options& o, ColorValue schemeBack, ColorValue schemeFore,
                         double leftTwips, double topTwips) {
    if (!settings_)
        return;
    // The custom colours stored are the scheme's own, and only while the custom scheme is
    // in use: another scheme leaves the stored pair alone.
    Options stored = o;
    stored.iroB = schemeBack;
    stored.iroF = schemeFore;
    rewriteAsRead();
    for (const OptionKey& key : optionKeys()) {
        if (key.customSchemeOnly && o.iroS != 4)
            continue;
        OptionValue value = optionValue(key, stored);
        if (key.form == StoredForm::Position)
            value = key.name == u"f1left" ? leftTwips : topTwips;
        const QString text = storedText(key, value);
        settings_->setValue(key.path(),
                            key.form == StoredForm::Text ? storableText(text) : QVariant(text));
    }
    settings_->sync();
}

void SettingsStore::rewriteAsRead() {
    // The file is written afresh from what was read of it: every other key as QSettings reads
    // it, so a hand-edited file (a key twice, a header such as "[settei/") reads back after the
    // save exactly as it was read before it.
    std::vector<std::pair<QString, QVariant>> kept;
    for (const QString& key : settings_->allKeys())
        if (!unaddressable(key))
            kept.emplace_back(key, settings_->value(key));
    settings_->clear();
    for (const auto& [key, value] : kept)
        settings_->setValue(key, value);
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
