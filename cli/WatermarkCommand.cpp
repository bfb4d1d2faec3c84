#include "WatermarkCommand.h"

#include "platform/JpegWriter.h"
#include "state/FailureText.h"
#include "watermark/ExportDecoder.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkText.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>

namespace quillory::cli {

using namespace Qt::StringLiterals;

namespace {

int usage(const QString &problem) {
    if (!problem.isEmpty())
        std::fprintf(stderr, "quillory-cli watermark: %s\n", qUtf8Printable(problem));
    const QString text =
        u"usage: quillory-cli "_s + watermarkSynopsis() +
        u"\nWrites a watermarked copy of the photo IN to OUT (JPEG, quality 92, at most 2400\n"_s
        u"pixels on the long side) and prints its size as WxH.\n"_s;
    std::fputs(qUtf8Printable(text), stderr);
    return 2;
}

int fail(const QString &message) {
    std::fprintf(stderr, "quillory-cli watermark: %s\n", qUtf8Printable(message));
    return 1;
}

struct Options {
    QString in;
    QString out;
    QString title;
    QString subtitle;
    WatermarkSettings settings;
};

// Parses the arguments; a text is the problem to report with the usage.
std::optional<QString> parse(const QStringList &args, Options &o) {
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(u"--"_s) || arg == u"--"_s) {
            positional.append(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return u"missing value for "_s + arg;
        const QString value = args.at(++i);
        const auto number = [&](double &field) -> std::optional<QString> {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok)
                return u"not a number for "_s + arg + u": "_s + value;
            field = v;
            return std::nullopt;
        };
        std::optional<QString> problem;
        if (arg == "--title"_L1)
            o.title = value;
        else if (arg == "--subtitle"_L1)
            o.subtitle = value;
        else if (arg == "--color"_L1)
            o.settings.color = value;
        else if (arg == "--density"_L1)
            problem = number(o.settings.density);
        else if (arg == "--title-size"_L1)
            problem = number(o.settings.titleSize);
        else if (arg == "--opacity"_L1)
            problem = number(o.settings.opacity);
        else if (arg == "--angle"_L1)
            problem = number(o.settings.angle);
        else
            return u"unknown option "_s + arg;
        if (problem)
            return problem;
    }
    if (positional.size() != 2)
        return u"expected IN and OUT"_s;
    o.in = positional.at(0);
    o.out = positional.at(1);
    return std::nullopt;
}

int run(const Options &o) {
    QFile input(o.in);
    if (!input.open(QIODevice::ReadOnly))
        return fail(o.in + u": "_s + input.errorString());
    const QByteArray data = input.readAll();
    input.close();

    // Decoding needs no fonts: it runs on a second core while this thread,
    // which draws the text later, sets up its fonts.
    auto decoding =
        std::async(std::launch::async, [&data] { return watermark::decodePhotoForExport(data); });
    watermark::warmUpFonts();
    QImage photo;
    try {
        photo = decoding.get();
    } catch (const watermark::ExportError &error) {
        return fail(o.in + u": "_s + failureText(error));
    }
    const QImage output =
        watermark::composeWatermarkedImage(std::move(photo), o.title, o.subtitle, o.settings);

    // Written beside OUT and renamed into place, so a failed run leaves no
    // half-written file.
    QSaveFile file(o.out);
    if (!file.open(QIODevice::WriteOnly))
        return fail(o.out + u": "_s + file.errorString());
    QString problem;
    if (!writeJpeg(&file, output, kExportJpegQuality, &problem)) {
        file.cancelWriting();
        return fail(o.out + u": "_s + problem);
    }
    if (!file.commit())
        return fail(o.out + u": "_s + file.errorString());

    std::printf("%dx%d\n", output.width(), output.height());
    return 0;
}

// The command's stderr is its one-line error; the platform's own notices
// (a missing runtime directory under the offscreen platform, say) stay out.
void dropQtNotices(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

} // namespace

QString watermarkSynopsis() {
    return u"watermark IN OUT [--title T] [--subtitle S] [--density D] [--title-size S] "_s
           u"[--opacity O] [--angle A] [--color C]"_s;
}

int runWatermarkCommand(const QStringList &args) {
    const QtMessageHandler previousHandler = qInstallMessageHandler(dropQtNotices);
    const auto restoreHandler = qScopeGuard([&] { qInstallMessageHandler(previousHandler); });
    Options options;
    if (const auto problem = parse(args, options))
        return usage(*problem);

    // Fonts and text drawing need a GUI application; without a display the
    // offscreen platform serves.
    std::unique_ptr<QGuiApplication> ownApp;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quillory-cli";
        static char *argv[] = {name, nullptr};
        ownApp = std::make_unique<QGuiApplication>(argc, argv);
    } else if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return fail(u"needs a QGuiApplication"_s);
    }
    return run(options);
}

} // namespace quillory::cli
