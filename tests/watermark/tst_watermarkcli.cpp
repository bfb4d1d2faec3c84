/*
 * Runs the watermark command-line tool as a child process and checks its exit status, its standard
 * output and error lines, and the images it writes. Every test goes through run(), which puts the
 * "watermark" subcommand in front and waits up to a minute. initTestCase must run first: it writes
 * the even 3000 x 2000 photo into the temporary folder that the later tests read from and write
 * into. Status 0 means success, 1 a failing photo reported in one error line, and 2 an argument
 * error with the usage text.
 */
#include "ImageBytes.h"

#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one tool run. status is the exit code, or -1 when the process crashed or did not
// finish in time; out and err are the decoded standard output and error.
struct Run {
    int status;
    QString out;
    QString err;
};

// Starts the tool at the build-time path with "watermark" in front of args, so callers pass only
// files and options.
Run run(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral(QUILLORY_WATERMARK_EXE), QStringList{u"watermark"_s} + args);
    // After 60000 ms the run counts as status -1, which no test expects, so a hung tool fails its
    // test instead of blocking it.
    if (!process.waitForFinished(60000))
        return {-1, {}, u"did not finish"_s};
    // A crash maps to -1 rather than to whatever exit code Qt reports, so a crashing tool can
    // never pass as status 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestWatermarkCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_photo;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // QImageWriter takes the JPEG format from the .jpg suffix.
        m_photo = m_dir.filePath(u"photo.jpg"_s);
        // 3000 is above the 2400 cap on the long side, so every export of this photo is reduced to
        // 2400 x 1600.
        QImage image(3000, 2000, QImage::Format_RGB32);
        image.fill(QColor(90, 110, 130));
        QImageWriter writer(m_photo);
        writer.setQuality(90);
        QVERIFY(writer.write(image));
    }

    void writesTheExport() {
        const QString out = m_dir.filePath(u"out.jpg"_s);
        const Run r = run({m_photo, out, u"--title"_s, u"青檀影像"_s, u"--subtitle"_s,
                           u"2026-12-15"_s, u"--opacity"_s, u"0.7"_s, u"--color"_s, u"#000000"_s});
        QCOMPARE(r.status, 0);
        // The tool prints the written size as WIDTHxHEIGHT on a single line.
        QCOMPARE(r.out, u"2400x1600\n"_s);
        const QImage written(out);
        QCOMPARE(written.size(), QSize(2400, 1600));
        // Black text at 0.7 over the even photo: the watermark is there.
        int dark = 0;
        // Samples every fourth pixel, 600 x 400 of them. The fill's grey, qGray(90, 110, 130) =
        // 3400 / 32 = 106, is well above 60, so only drawn text counts as dark.
        for (int y = 0; y < written.height(); y += 4) {
            for (int x = 0; x < written.width(); x += 4)
                dark += qGray(written.pixel(x, y)) < 60;
        }
        QVERIFY(dark > 500);
    }

    // JPEGs take the decoder that needs no image plugin, other formats the
    // image reader; a JPEG that asks to be turned comes out upright.
    void writesEveryKindOfInput_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("size");
        QImage photo(3000, 2000, QImage::Format_RGB32);
        photo.fill(QColor(90, 110, 130));
        QTest::newRow("jpeg") << testimages::encoded(photo) << u"2400x1600"_s;
        // This row expects width and height swapped, 1600 x 2400, so the tool must turn the pixels
        // and not only copy the tag.
        QTest::newRow("jpeg turned right")
            << testimages::withOrientation(testimages::encoded(photo), 6) << u"1600x2400"_s;
        QTest::newRow("png") << testimages::encoded(photo, "png") << u"2400x1600"_s;
    }
    void writesEveryKindOfInput() {
        QFETCH(QByteArray, data);
        QFETCH(QString, size);
        // Every row overwrites the same input and output files, and the input name carries no
        // image suffix.
        const QString in = m_dir.filePath(u"kind.img"_s);
        const QString out = m_dir.filePath(u"kind.jpg"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        const Run r = run({in, out, u"--title"_s, u"青檀"_s});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, size + u'\n');
        // Reads the written file back so the printed size is checked against the real image.
        QCOMPARE(u"%1x%2"_s.arg(QImage(out).width()).arg(QImage(out).height()), size);
    }

    // Several photos into one folder: each written under its own name, a
    // clash of names resolved, a failing photo reported while the rest go on.
    void writesSeveralIntoAFolder() {
        // A copy under the same file name in another folder forces a name clash inside the output
        // folder.
        QTemporaryDir other;
        const QString twin = other.filePath(u"photo.jpg"_s);
        QVERIFY(QFile::copy(m_photo, twin));
        // batch/out does not exist yet; with several inputs, the last argument is still taken as
        // the target folder.
        const QString folder = m_dir.filePath(u"batch/out"_s);
        const Run r =
            run({m_photo, m_dir.filePath(u"missing.jpg"_s), twin, folder, u"--title"_s, u"青檀"_s});
        // Status 1 although two photos succeed: the single failure sets the exit status, and err
        // holds exactly its one line.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(r.err.contains(u"missing.jpg"_s));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(u"photo.jpg 2400x1600"_s));
        // The clashing second photo gets "-2" before the extension, and outputs are printed in
        // input order.
        QVERIFY(lines.at(1).endsWith(u"photo-2.jpg 2400x1600"_s));
        QCOMPARE(QImage(folder + u"/photo.jpg"_s).size(), QSize(2400, 1600));
        QCOMPARE(QImage(folder + u"/photo-2.jpg"_s).size(), QSize(2400, 1600));

        // One photo and an existing folder: the copy goes into the folder.
        const Run single = run({m_photo, folder});
        QCOMPARE(single.status, 0);
        QVERIFY(single.out.endsWith(u"/out/photo.jpg 2400x1600\n"_s));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        const QString out = m_dir.filePath(u"x.jpg"_s);
        QTest::newRow("missing input") << QStringList{m_dir.filePath(u"none.jpg"_s), out} << 1;
        // The executable itself serves as a file that exists but is not an image.
        QTest::newRow("undecodable input")
            << QStringList{QStringLiteral(QUILLORY_WATERMARK_EXE), out} << 1;
        // The missing parent folders of a single output are not created, so the write fails with
        // status 1.
        QTest::newRow("unwritable output")
            << QStringList{m_photo, m_dir.filePath(u"no/such/dir/x.jpg"_s)} << 1;
        QTest::newRow("no arguments") << QStringList{} << 2;
        QTest::newRow("one argument") << QStringList{m_photo} << 2;
        QTest::newRow("unknown option") << QStringList{m_photo, out, u"--size"_s, u"3"_s} << 2;
        QTest::newRow("option without value") << QStringList{m_photo, out, u"--title"_s} << 2;
        QTest::newRow("not a number") << QStringList{m_photo, out, u"--angle"_s, u"steep"_s} << 2;
    }
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        const Run r = run(args);
        QCOMPARE(r.status, status);
        // No failing row may print anything to standard output.
        QVERIFY(r.out.isEmpty());
        if (status == 1)
            QCOMPARE(r.err.count(u'\n'), 1);
        else
            QVERIFY(r.err.contains(u"usage:"_s));
        // No row may leave x.jpg behind, not even a partial file.
        QVERIFY(!QFile::exists(m_dir.filePath(u"x.jpg"_s)));
    }
};

QTEST_GUILESS_MAIN(TestWatermarkCli)
#include "tst_watermarkcli.moc"
