#include "Cli.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return quillory::cli::run(app.arguments().mid(1), out, err);
}
