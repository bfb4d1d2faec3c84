// Stand-alone entry for the watermark command until quillory-cli dispatches
// to it: quillory-watermark IN OUT [options].
#include "WatermarkCommand.h"

#include <QStringList>

int main(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return quillory::cli::runWatermarkCommand(args);
}
