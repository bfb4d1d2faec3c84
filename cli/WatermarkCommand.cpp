#include "WatermarkCommand.h"

#include "platform/JpegWriter.h"
#include "state/FailureText.h"
#include "watermark/ExportDecoder.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <variant>

namespace quillory::cli {

using namespace Qt::StringLiterals;

namespace {

int usage(const QString &problem) {
    if (!problem.isEmpty())
        std::fprintf(stderr, "quillory-cli watermark: %s\n", qUtf8Printable(problem));
    const QString text =
        u"usage: quillory-cli "_s + watermarkSynopsis() +
        u"\nWrites a watermarked copy of the photo IN to OUT (JPEG, quality 92, at most 2400\n"_s
        u"pixels on the long side) and prints its size as WxH. With several inputs, or an\n"_s
        u"existing folder as the last argument, each copy goes into that folder as NAME.jpg\n"_s
        u"(created when missing) and each line printed is \"PATH WxH\"; a photo that fails\n"_s
        u"is reported and the others are still written.\n"_s;
    std::fputs(qUtf8Printable(text), stderr);
    return 2;
}

int fail(const QString &message) {
    std::fprintf(stderr, "quillory-cli watermark: %s\n", qUtf8Printable(message));
    return 1;
}

struct Options {
    QStringList in;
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
    if (positional.size() < 2)
        return u"expected IN and OUT"_s;
    o.out = positional.takeLast();
    o.in = positional;
    return std::nullopt;
}

// A photo read and decoded for export, or why not.
struct Decoded {
    std::optional<QImage> image; // empty: not a JPEG, for the general reader
    QString problem;
};

// Decodes `in` if it is a JPEG. Runs on a worker thread, also before the GUI
// application exists: the JPEG path needs neither it nor an image plugin.
Decoded decodeJpegFile(const QString &in) {
    QFile input(in);
    if (!input.open(QIODevice::ReadOnly))
        return {std::nullopt, in + u": "_s + input.errorString()};
    try {
        return {watermark::decodeJpegForExport(&input), {}};
    } catch (const watermark::ExportError &error) {
        return {std::nullopt, in + u": "_s + failureText(error)};
    }
}

std::future<Decoded> startDecoding(const QString &in) {
    return std::async(std::launch::async, [in] { return decodeJpegFile(in); });
}

// Writes the watermarked copy of the photo that `decoding` reads from `in` to
// `out`; its size, or the one-line problem.
std::variant<QSize, QString> writeOne(std::future<Decoded> decoding, const QString &in,
                                      const QString &out, const Options &o) {
    Decoded decoded = decoding.get();
    if (!decoded.problem.isEmpty())
        return decoded.problem;
    QImage photo;
    if (decoded.image) {
        photo = *std::move(decoded.image);
    } else {
        // Another format: the image plugins, on this thread, which owns the
        // application.
        QFile input(in);
        if (!input.open(QIODevice::ReadOnly))
            return in + u": "_s + input.errorString();
        try {
            photo = watermark::decodePhotoForExport(&input);
        } catch (const watermark::ExportError &error) {
            return in + u": "_s + failureText(error);
        }
    }
    const QImage output =
        watermark::composeWatermarkedImage(std::move(photo), o.title, o.subtitle, o.settings);

    // Written beside OUT and renamed into place, so a failed run leaves no
    // half-written file.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return out + u": "_s + file.errorString();
    QString problem;
    if (!writeJpeg(&file, output, kExportJpegQuality, &problem)) {
        file.cancelWriting();
        return out + u": "_s + problem;
    }
    if (!file.commit())
        return out + u": "_s + file.errorString();
    return output.size();
}

// NAME.jpg in `folder` for each input, with "-2", "-3", ... where two inputs
// share a name; an input is never overwritten.
QStringList outputPaths(const QStringList &inputs, const QString &folder) {
    QStringList paths;
    QSet<QString> taken;
    for (const QString &in : inputs)
        taken.insert(QFileInfo(in).absoluteFilePath());
    const QDir dir(folder);
    for (const QString &in : inputs) {
        const QString stem = QFileInfo(in).completeBaseName();
        QString path = dir.absoluteFilePath(stem + u".jpg"_s);
        for (int n = 2; taken.contains(path); ++n)
            path = dir.absoluteFilePath(u"%1-%2.jpg"_s.arg(stem).arg(n));
        taken.insert(path);
        paths.append(path);
    }
    return paths;
}

// `first` decodes o.in.first(); each later photo starts decoding while the
// one before it is composed and written.
int run(const Options &o, std::future<Decoded> first) {
    const bool toFolder = o.in.size() > 1 || QFileInfo(o.out).isDir();
    if (!toFolder) {
        const auto result = writeOne(std::move(first), o.in.first(), o.out, o);
        if (const QString *problem = std::get_if<QString>(&result))
            return fail(*problem);
        const QSize size = std::get<QSize>(result);
        std::printf("%dx%d\n", size.width(), size.height());
        return 0;
    }
    if (!QDir().mkpath(o.out)) {
        first.wait();
        return fail(o.out + u": cannot create the folder"_s);
    }
    const QStringList outputs = outputPaths(o.in, o.out);
    int failures = 0;
    std::future<Decoded> next = std::move(first);
    for (qsizetype i = 0; i < o.in.size(); ++i) {
        std::future<Decoded> current = std::move(next);
        current.wait();
        if (i + 1 < o.in.size())
            next = startDecoding(o.in.at(i + 1));
        const auto result = writeOne(std::move(current), o.in.at(i), outputs.at(i), o);
        if (const QString *problem = std::get_if<QString>(&result)) {
            std::fprintf(stderr, "quillory-cli watermark: %s\n", qUtf8Printable(*problem));
            ++failures;
            continue;
        }
        const QSize size = std::get<QSize>(result);
        std::printf("%s %dx%d\n", qUtf8Printable(QDir::toNativeSeparators(outputs.at(i))),
                    size.width(), size.height());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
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
           u"[--opacity O] [--angle A] [--color C]\n"_s
           u"  watermark IN... FOLDER [the same options]"_s;
}

int runWatermarkCommand(const QStringList &args) {
    const QtMessageHandler previousHandler = qInstallMessageHandler(dropQtNotices);
    const auto restoreHandler = qScopeGuard([&] { qInstallMessageHandler(previousHandler); });
    Options options;
    if (const auto problem = parse(args, options))
        return usage(*problem);

    // This thread claims to be Qt's main thread before a worker touches a
    // QObject, then the first photo decodes on that worker while the GUI
    // application and the fonts start up here.
    (void)QThread::currentThread();
    std::future<Decoded> first = startDecoding(options.in.first());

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
        first.wait();
        return fail(u"needs a QGuiApplication"_s);
    }
    watermark::warmUpFonts();
    return run(options, std::move(first));
}

} // namespace quillory::cli
