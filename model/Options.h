// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option record every window reads, held in one model that the settings window edits.

#include <QObject>
#include <QString>
#include <QStringList>

namespace tavrik {

// Colours are 24-bit values with red in bits 0-7, green 8-15, blue 16-23.
using ColorValue = quint32;

// One field per settings key; the constructor sets each to the default its key gives
// (optionKeys()).
struct Options {
    Options();

    int mode{};        // drill mode, 0..4 (modeNames)
    int iroS{};        // colour scheme, 0..4 (schemeNames)
    ColorValue iroB{}; // custom background, scheme 4 only
    ColorValue iroF{}; // custom text colour, scheme 4 only
    QString time1;
    QString time2;
    QString jopen;
    bool loop{};
    bool tover{};
    bool jamiss{};
    bool rirekae{};
    bool anime{};
    bool memo{};
    bool kakunin{};
    bool kndr{};
    bool reji{};
    bool sorlm{};
    bool jsaiten{};
    QString saisyuu;

    bool operator==(const Options&) const = default;
};

const QStringList& modeNames();   // "ストレート", "シャッフル", ...
const QStringList& schemeNames(); // "白(default)", "黒", ...

class OptionsModel : public QObject {
    Q_OBJECT
public:
    explicit OptionsModel(QObject* parent = nullptr);

    const Options& values() const { return values_; }
    void setValues(const Options& values);

    // The colours of the selected scheme (schemeBackColor, schemeForeColor).
    ColorValue schemeBackColor() const { return back_; }
    ColorValue schemeForeColor() const { return fore_; }
    void setSchemeColors(ColorValue back, ColorValue fore);

signals:
    void changed();

private:
    Options values_;
    ColorValue back_ = 0xFFFFFF;
    ColorValue fore_ = 0x000000;
};

} // namespace tavrik
