#pragma once

// The reference service as its own process, for benchmarks that must not
// share their event loop with it.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace bench {

struct ServiceProcess {
    QProcess process;
    QString baseUrl;
};

// Creates an account in the service's data folder; the password goes in on
// standard input, as the command asks for it.
inline bool addAccount(const QString &program, const QString &dataDir, const QString &account,
                       const QString &password) {
    QProcess add;
    add.start(program, {QStringLiteral("add-account"), QStringLiteral("--data"), dataDir, account});
    add.write(password.toUtf8() + '\n');
    add.closeWriteChannel();
    return add.waitForFinished(60'000) && add.exitStatus() == QProcess::NormalExit &&
           add.exitCode() == 0;
}

// Starts `serve` on a free port and reads the base URL it prints first.
inline bool startService(ServiceProcess &s, const QString &program, const QString &dataDir,
                         const QStringList &extra = {}) {
    s.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{
        QStringLiteral("serve"),    QStringLiteral("--data"),      dataDir,
        QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--quiet")};
    s.process.start(program, args + extra);
    if (!s.process.waitForStarted(10'000))
        return false;
    while (!s.process.canReadLine())
        if (!s.process.waitForReadyRead(30'000))
            return false;
    s.baseUrl = QString::fromUtf8(s.process.readLine()).trimmed();
    return s.baseUrl.startsWith(QStringLiteral("http://"));
}

} // namespace bench
