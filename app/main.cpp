#include "model/Clock.h"
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "storage/SettingsStore.h"
#include "ui/ColorChooser.h"
#include "ui/FileChooser.h"
#include "ui/Form1.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/SingleInstance.h"
#include "ui/TerminationWatcher.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QSessionManager>
#include <random>

using namespace tavrik;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installJapaneseTranslations(app);

    MessageBoxPrompter prompter;
    // Before anything touches the settings: a refused start reads and writes none.
    SingleInstance instance;
    if (!instance.acquireOrRefuse(prompter))
        return 1;

    TerminationWatcher termination;
    DialogFileChooser files;
    DialogColorChooser colors;
    SystemClock clock;
    SeededRandomSource random(std::random_device{}());
    SettingsStore settings;
    Services services{prompter, files, colors, clock, random, settings};
    OptionsModel options;
    GroupDocument document;

    Form1 window(services, options, document);
    // The system ending the program (SIGTERM) or the desktop session ending is the
    // system's close: no question, options stored.
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     [&window] { window.closeForSystem(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.closeForSystem(); });

    window.startUp();
    // Ended while a start-up message was open: quit only ended that message's loop.
    if (window.isClosed())
        return 0;
    window.show();
    return app.exec();
}
