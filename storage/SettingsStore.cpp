#include "storage/SettingsStore.h"

#include "model/OptionKeys.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

std::optional<QString> storedString(const QSettings& s, const QString& key) {
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    // A hand-written value with a bare comma reads as a list; keep the text as written.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

std::optional<OptionValue> storedValue(const QSettings& s, const OptionKey& key) {
    if (const auto text = storedString(s, key.path()))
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
    for (const OptionKey& key : optionKeys()) {
        if (key.customSchemeOnly && o.iroS != 4)
            continue;
        OptionValue value = optionValue(key, stored);
        if (key.form == StoredForm::Position)
            value = key.name == u"f1left" ? leftTwips : topTwips;
        settings_->setValue(key.path(), storedText(key, value));
    }
    settings_->sync();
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
