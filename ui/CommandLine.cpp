// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CommandLine.h"

#include "storage/FileName.h"

#include <QCommandLineParser>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(u"Tavrik: 暗記サポートツール (a memorisation support tool)"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        u"FILE"_s, u"The group file (.txt) to open in place of the start-up file."_s, u"[FILE]"_s);
}

bool asksForInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(arg, option) == 0)
                return true;
    }
    return false;
}

namespace {

// Qt decodes the arguments as UTF-8, which puts U+FFFD for every byte of a name in another
// encoding (a file from an older system, say): the name is taken again from its bytes.
QString asFileName(const QString& argument, std::span<char* const> argv) {
    if (!argument.contains(QChar::ReplacementCharacter))
        return argument;
    for (size_t i = 1; i < argv.size(); ++i)
        if (argv[i] && QString::fromLocal8Bit(argv[i]) == argument)
            return fileNameFromBytes(argv[i]);
    return argument;
}

// The working folder by its bytes, for the same reason.
QString currentFolder() {
    QByteArray bytes(4096, Qt::Uninitialized);
    while (!::getcwd(bytes.data(), size_t(bytes.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        bytes.resize(bytes.size() * 2);
    }
    return fileNameFromBytes(QByteArrayView(bytes.constData()));
}

} // namespace

CommandLine readCommandLine(const QCommandLineParser& parser, std::span<char* const> argv) {
    CommandLine line;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.error = u"Only one FILE can be opened: %1"_s.arg(files.join(u' '));
    } else if (files.size() == 1) {
        // Made absolute once, so the group keeps its place whatever the working folder.
        const QString file = asFileName(files.front(), argv);
        if (QDir::isAbsolutePath(file)) {
            line.file = file;
        } else {
            const QString folder = currentFolder();
            line.file = folder + (folder.endsWith(u'/') ? u""_s : u"/"_s) + file;
        }
    }
    return line;
}

} // namespace tavrik
