#include "Cli.h"
#include "WatermarkCommand.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The command word: the first argument that is neither a global option nor
// its value.
int commandIndex(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--base-url" || word == "--token")
            ++i;
        else if (!word.startsWith("--"))
            return i;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[]) {
    // The watermark command draws text, so it runs with a GUI application of
    // its own; every service command needs only the core one.
    const int command = commandIndex(argc, argv);
    if (command > 0 && QByteArray(argv[command]) == "watermark") {
        QStringList args;
        for (int i = command + 1; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        return quillory::cli::runWatermarkCommand(args);
    }

    QCoreApplication app(argc, argv);
    // The same settings domain as the app's.
    QCoreApplication::setOrganizationName(u"Quillory"_s);
    QCoreApplication::setApplicationName(u"quillory"_s);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return quillory::cli::run(app.arguments().mid(1), out, err);
}
