// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: `tavrik [FILE]`, with --help and --version.

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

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
// given the program's arguments (help and version are answered before this). argv holds the
// same arguments as the system gave them: a FILE whose name is not UTF-8, which the parser's
// text has lost, is taken from there by the bytes of its name.
CommandLine readCommandLine(const QCommandLineParser& parser, std::span<char* const> argv = {});

} // namespace tavrik
