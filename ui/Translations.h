// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (dialog buttons, file and colour dialogs) in Japanese.

class QCoreApplication;

namespace tavrik {

// Loads Qt's Japanese catalogue from Qt's translations directory, whatever the
// locale, so that message box buttons read はい(Y), いいえ(N), キャンセル and OK, and
// makes Japanese the default locale (the dates of the file dialog).
// Returns false (and leaves Qt's English) when the catalogue is not installed.
bool installJapaneseTranslations(QCoreApplication& app);

} // namespace tavrik
