// quillory-devservice: the reference service for running the client and for
// end-to-end tests.

#include "Accounts.h"
#include "Context.h"
#include "DemoSeed.h"
#include "DevService.h"
#include "Http.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

using namespace quillory::dev;
using namespace Qt::StringLiterals;

namespace {

// Shared help text: usage() sends it to standard error after a problem, and the help command sends
// it to standard output.
const char kUsage[] =
    "usage:\n"
    "  quillory-devservice serve --data DIR [--listen HOST:PORT] [--seed-demo] [--quirks]\n"
    "                            [--quota-mb N] [--quiet]\n"
    "  quillory-devservice add-account --data DIR ACCOUNT [--nickname N] [--space NAME]\n"
    "\n"
    "serve listens on 127.0.0.1:8765 unless --listen says otherwise.\n"
    "add-account reads the password from standard input.\n"
    "--seed-demo creates the accounts DEMO, PARTNER and VISITOR (whose application to\n"
    "DEMO's space waits); their passwords come from QUILLORY_DEMO_PASSWORD,\n"
    "QUILLORY_PARTNER_PASSWORD and QUILLORY_VISITOR_PASSWORD, or are generated and\n"
    "printed once.\n";

// Exits with 2 for bad usage, which callers return directly, so bad usage is told apart from the 1
// used for runtime failures.
int usage(const char *problem = nullptr) {
    if (problem)
        std::fprintf(stderr, "quillory-devservice: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Options of the form "--name value" and bare arguments, in order.
struct Args {
    // Bare arguments, in the order they came.
    QStringList positional;
    // Because insert replaces, a repeated option keeps its last value.
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// Fails at the first problem and leaves out partly filled. An option listed in valued takes the
// next token as its value whatever that token is, so "--data --quiet" sets the data directory to
// "--quiet". Single-dash tokens such as "-h" do not start with "--", so they count as bare
// arguments.
bool parseArgs(const QStringList &raw, const QSet<QString> &valued, const QSet<QString> &flags,
               Args &out, QString &problem) {
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString &a = raw[i];
        if (valued.contains(a)) {
            // A valued option given as the last token has no value to take.
            if (i + 1 >= raw.size()) {
                problem = a + u" needs a value"_s;
                return false;
            }
            out.values.insert(a, raw[++i]);
        } else if (flags.contains(a)) {
            out.flags.insert(a);
        } else if (a.startsWith(u"--"_s)) {
            problem = u"unknown option "_s + a;
            return false;
        } else {
            out.positional.append(a);
        }
    }
    return true;
}

// Splits at the last colon, so "[::1]:8765" gives host "[::1]", which becomes "::1", and port
// 8765. A colon at position 0 (":8765") or no colon at all is rejected. config is written only
// when everything parses.
bool parseListen(const QString &text, ServiceConfig &config) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // toUInt fails on an empty or non-numeric port, and the upper bound keeps the narrowing to
    // quint16 below exact. Port 0 passes.
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535)
        return false;
    QHostAddress address;
    // setAddress accepts only numeric addresses, so the one host name allowed is mapped by hand.
    if (host == "localhost"_L1)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return false;
    config.address = address;
    config.port = quint16(port);
    return true;
}

// One line from standard input, without echo when it is a terminal.
QString readPassword() {
    // Echo is switched off only for a terminal. The saved settings are put back after the read,
    // and a newline is written because the Enter key was not echoed.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs("密码: ", stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    // Drops a trailing carriage return, so input piped with CRLF line ends gives the same
    // password. End of input gives an empty string.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// The password is read only after the arguments pass, so bad usage never prompts. Any exception
// from building the context or creating the account is reported and gives exit 1; a Refusal also
// shows its code.
int addAccount(const QStringList &raw) {
    Args args;
    QString problem;
    if (!parseArgs(raw, {u"--data"_s, u"--nickname"_s, u"--space"_s}, {}, args, problem))
        return usage(qPrintable(problem));
    if (!args.values.contains(u"--data"_s) || args.positional.size() != 1)
        return usage("add-account needs --data DIR and one ACCOUNT");

    ServiceConfig config;
    config.dataDir = args.values.value(u"--data"_s);
    const QString password = readPassword();
    try {
        ServiceContext ctx(config);
        createAccount(ctx, NewAccount{args.positional.front(), password,
                                      args.values.value(u"--nickname"_s),
                                      args.values.value(u"--space"_s)});
        // Prints the normalized form, which may differ from what was typed.
        std::printf("account %s created\n", qPrintable(normalizedAccount(args.positional.front())));
        return 0;
    } catch (const Refusal &r) {
        std::fprintf(stderr, "quillory-devservice: %s (%s)\n", qPrintable(r.message),
                     qPrintable(r.code));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillory-devservice: %s\n", e.what());
    }
    return 1;
}

int serve(QCoreApplication &app, const QStringList &raw) {
    Args args;
    QString problem;
    if (!parseArgs(raw, {u"--data"_s, u"--listen"_s, u"--quota-mb"_s},
                   {u"--seed-demo"_s, u"--quirks"_s, u"--quiet"_s}, args, problem))
        return usage(qPrintable(problem));
    // serve takes no bare arguments.
    if (!args.values.contains(u"--data"_s) || !args.positional.isEmpty())
        return usage("serve needs --data DIR");

    ServiceConfig config;
    config.dataDir = args.values.value(u"--data"_s);
    config.quirks = args.flags.contains(u"--quirks"_s);
    config.logRequests = !args.flags.contains(u"--quiet"_s);
    if (args.values.contains(u"--listen"_s) && !parseListen(args.values[u"--listen"_s], config))
        return usage("--listen expects HOST:PORT, for example 127.0.0.1:8765");
    if (args.values.contains(u"--quota-mb"_s)) {
        bool ok = false;
        const qint64 mb = args.values[u"--quota-mb"_s].toLongLong(&ok);
        if (!ok || mb <= 0)
            return usage("--quota-mb expects a positive number");
        // Megabytes become bytes, e.g. 2 gives 2 × 1024 × 1024 = 2097152.
        config.quotaBytes = mb * 1024 * 1024;
    }
    // Room for the connection cap: the soft descriptor limit (often 1024)
    // goes up to what the system allows.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Warns for any address that is not loopback, e.g. 0.0.0.0.
    if (!config.address.isLoopback())
        std::fprintf(stderr, "warning: listening on %s, reachable from other machines\n",
                     qPrintable(config.address.toString()));

    try {
        DevService service(config);
        // Seeding runs before start(), so the accounts exist before the base URL is printed.
        if (args.flags.contains(u"--seed-demo"_s)) {
            const DemoSeedResult seeded =
                seedDemo(service.context(), qEnvironmentVariable("QUILLORY_DEMO_PASSWORD"),
                         qEnvironmentVariable("QUILLORY_PARTNER_PASSWORD"),
                         qEnvironmentVariable("QUILLORY_VISITOR_PASSWORD"));
            // The one place a secret is printed: a generated demo password,
            // shown once when its account is created.
            if (!seeded.generatedDemoPassword.isEmpty())
                std::printf("demo account DEMO, generated password: %s\n",
                            qPrintable(seeded.generatedDemoPassword));
            if (!seeded.generatedPartnerPassword.isEmpty())
                std::printf("demo account PARTNER, generated password: %s\n",
                            qPrintable(seeded.generatedPartnerPassword));
            if (!seeded.generatedVisitorPassword.isEmpty())
                std::printf("demo account VISITOR, generated password: %s\n",
                            qPrintable(seeded.generatedVisitorPassword));
            // All three flags false means every demo account was already there.
            if (!seeded.demoCreated && !seeded.partnerCreated && !seeded.visitorCreated)
                std::printf("demo accounts already present\n");
        }
        service.start();
        // The base URL goes alone on one line and is flushed, so a process reading standard output
        // gets it before the event loop takes over.
        std::printf("%s\n", qPrintable(service.baseUrl()));
        std::fflush(stdout);
        // The event loop's exit code becomes the process's.
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillory-devservice: %s\n", e.what());
        return 1;
    }
}

} // namespace

// Drops the program name; the first argument picks the command, and the rest go to that command's
// own parser.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == "serve"_L1)
        return serve(app, args);
    if (command == "add-account"_L1)
        return addAccount(args);
    // Help asked for on purpose goes to standard output with status 0, unlike usage errors.
    if (command == "--help"_L1 || command == "-h"_L1 || command == "help"_L1) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return usage("unknown command");
}
