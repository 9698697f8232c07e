// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontWarmUp.h"
#include "MemoryPolicy.h"
#include "model/Clock.h"
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "storage/GroupReadAhead.h"
#include "storage/RecoveryCopy.h"
#include "storage/SettingsStore.h"
#include "ui/ColorChooser.h"
#include "ui/CommandLine.h"
#include "ui/FileChooser.h"
#include "ui/Form1.h"
#include "ui/ProgramIcon.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/SessionEnd.h"
#include "ui/SingleInstance.h"
#include "ui/TerminationWatcher.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <random>
#include <span>

using namespace tavrik;
using namespace Qt::StringLiterals;

namespace {

void nameTheProgram() {
    // Named here, not after the executable: the settings file and the window class keep
    // their names whatever the program is called on disk.
    QCoreApplication::setApplicationName(u"tavrik"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
}

} // namespace

int main(int argc, char* argv[]) {
    returnLargeBlocksWhenFreed();
    // Before any thread starts (they inherit the mask): a SIGTERM that comes before its
    // watcher is in waits for it instead of killing the program halfway through start-up.
    holdTerminationSignal();
    if (asksForInformation(argc, argv)) {
        // Answered on the terminal: no display is needed and nothing else is touched.
        QCoreApplication information(argc, argv);
        nameTheProgram();
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(information); // prints the help or the version and ends the program
        return 0;
    }

    nameTheProgram();
    // Taken before the display is opened, so that the start-up group can be read, and
    // fontconfig started, while Qt connects. A start that is refused reads no settings and
    // says why once the display is there.
    SingleInstance instance;
    GroupReadAhead readAhead;
    if (instance.tryAcquire() == InstanceLock::Held)
        readAhead.start(SettingsStore().loadOptions().jopen);
    FontWarmUp fonts;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(u"org.tavrik.tavrik"_s);
    QCommandLineParser parser;
    describeCommandLine(parser);
    // Qt's own options are gone from app.arguments() by now.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    const CommandLine commandLine = readCommandLine(parser, std::span(argv, size_t(argc)));
    if (!parsed || !commandLine.error.isEmpty()) {
        std::fprintf(stderr, "tavrik: %s\nTry 'tavrik --help'.\n",
                     qPrintable(parsed ? commandLine.error : parser.errorText()));
        return 1;
    }
    installJapaneseTranslations(app);
    app.setWindowIcon(programIcon());

    TerminationWatcher termination;
    // Until the main window is there, the system's close only ends the refusal's box, after
    // which the program ends anyway.
    const auto beforeTheWindow =
        QObject::connect(&termination, &TerminationWatcher::terminationRequested, &app, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                widget->hide();
        });

    MessageBoxPrompter prompter;
    if (!instance.acquireOrRefuse(prompter))
        return 1;

    DialogFileChooser files;
    DialogColorChooser colors;
    SystemClock clock;
    SeededRandomSource random(std::random_device{}());
    SettingsStore settings;
    Services services{prompter, files, colors, clock, random, settings};
    OptionsModel options;
    GroupDocument document;

    fonts.finish();
    Form1 window(services, options, document);
    // The system ending the program (SIGTERM) or the desktop session ending is the
    // system's close: no question, options stored.
    QObject::disconnect(beforeTheWindow);
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     [&window] { window.closeForSystem(); });
    SessionEnd session(app, window);
    window.keepRecoveryCopies(recoveryFolder());

    // The main window takes the group read ahead over at its place among the start-up steps
    // (a file named on the command line is read there instead).
    window.startUp(commandLine.file, &readAhead);
    // Ended while a start-up message was open: quit only ended that message's loop.
    if (window.isClosed())
        return 0;
    window.show();
    IdleMemoryRelease memory;
    memory.releaseSoon();
    return app.exec();
}
