#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tavrik {

void describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(u"Tavrik: 暗記サポートツール (a memorisation support tool)"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"FILE"_s,
                                 u"The group file (.txt) to open in place of the start-up file."_s,
                                 u"[FILE]"_s);
}

bool asksForInformation(int argc, char** argv)
{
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

CommandLine readCommandLine(const QCommandLineParser& parser)
{
    CommandLine line;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        line.error = u"Only one FILE can be opened: %1"_s.arg(files.join(u' '));
    else if (files.size() == 1)
        // Made absolute once, so the group keeps its place whatever the working folder.
        line.file = QDir::current().absoluteFilePath(files.front());
    return line;
}

} // namespace tavrik
