#pragma once
// The program's command line: `tavrik [FILE]`, with --help and --version.

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;

namespace tavrik {

// Describes the options and the FILE argument to the parser.
void describeCommandLine(QCommandLineParser& parser);

// True when the arguments ask for --help or --version (before "--"): the program then
// answers without a window, without the settings store and without the lock.
bool asksForInformation(int argc, char** argv);

struct CommandLine {
    // The group to open at start-up in place of the stored start-up file.
    std::optional<QString> file;
    // Empty when the arguments are sound; otherwise what to tell the user.
    QString error;
};

// Reads the arguments of a parser already described by describeCommandLine and
// given the program's arguments (help and version are answered before this).
CommandLine readCommandLine(const QCommandLineParser& parser);

} // namespace tavrik
