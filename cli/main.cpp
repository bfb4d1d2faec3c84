#include "Cli.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same settings domain as the app's.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillory"));
    QCoreApplication::setApplicationName(QStringLiteral("quillory"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return quillory::cli::run(app.arguments().mid(1), out, err);
}
