#pragma once

#include <QString>
#include <QStringList>

namespace quillory::cli {

// The command's words and options, as both usage texts show them.
QString watermarkSynopsis();

// `args` are the words after "watermark". Runs the app's export path (decode,
// compose, JPEG at quality 92), writes OUT and prints its size as "WxH"; with
// several inputs or a folder, writes FOLDER/NAME.jpg for each and prints
// "PATH WxH" per photo written.
// Returns 0, 1 for a failure (one line on stderr) or 2 for bad usage.
// Text drawing needs a QGuiApplication; one is created here when the process
// has no application object yet.
int runWatermarkCommand(const QStringList &args);

} // namespace quillory::cli
