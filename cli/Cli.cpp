/*
 * Runs one quillory-cli command. The command line is split into positionals, options and flags,
 * and the command name is looked up in a static table. The argument count, unknown options and
 * required options are checked before any client or credential store is created. The token comes
 * from --token, then QUILLORY_TOKEN, then the credential store. The handler coroutine is then
 * awaited synchronously through waitForOutcome, and its JSON reply goes to `out` with exit status
 * 0. Usage problems print the usage text and return 2. Service, platform and other errors return
 * 1.
 */
#include "Cli.h"

#include "records/DateFormatters.h"
#include "service/APIClient.h"
#include "service/AppConfig.h"
#include "service/Outcome.h"
#include "state/AppState.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <functional>

namespace quillory::cli {

using namespace Qt::StringLiterals;

namespace {

// The session lives in the same credential store as the app's: `login` and
// `logout` go through the application state, and commands without --token
// use the stored session token.
struct Session {
    // The keychain gets a system credential backend built with a two-second duration. The state
    // receives pointers to the client and to this object's own members.
    Session(APIClient &client)
        : keychain(std::make_shared<SystemCredentialBackend>(std::chrono::seconds(2)))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {}

    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    // Declared after the keychain, preferences and biometrics so those are constructed before the
    // state that points to them.
    AppState state;
};

// Everything a handler needs for one run. The client and session references stay valid because run
// waits for the handler to finish before they go out of scope.
struct Context {
    APIClient &client;
    Session &session;
    QTextStream &err;
    QString token;
    ParsedArgs args;
    bool showToken = false;
    bool storedSession = false; // the token came from the credential store

    // Unchecked by design: run has already required exactly as many positionals as the command
    // lists, so every index below that count exists.
    const QString &arg(qsizetype i) const { return args.positionals.at(i); }
};

using Handler = std::function<QCoro::Task<QByteArray>(Context &)>;

// One row of the command table. needsToken is false only for login, which is the only command that
// runs without a token.
struct Command {
    QString name;
    QStringList positionals;     // shown in the usage text; all required
    QStringList options;         // accepted options, "name VALUE"
    QStringList requiredOptions; // options that must be given
    bool needsToken = true;
    Handler run;
};

// Awaits a service call and serialises its result with toJson, so most table rows need only one
// expression.
template <class T> QCoro::Task<QByteArray> written(QCoro::Task<T> task) {
    co_return toJson(co_await task);
}

// For calls with no result: prints "{}" so the standard output is still JSON.
QCoro::Task<QByteArray> emptyResult(QCoro::Task<> task) {
    co_await task;
    co_return QByteArray("{}");
}

// Only the exact lowercase words are accepted. For example, "True" or "1" throws a UsageError and
// the run exits with 2.
bool parseBool(const QString &text, const QString &option) {
    if (text == "true"_L1)
        return true;
    if (text == "false"_L1)
        return false;
    throw UsageError(u"--%1 takes true or false"_s.arg(option));
}

// An absent option returns the fallback, so saveSettings keeps the current value. For example,
// "--opacity 0.5" gives 0.5, while "--opacity half" throws a UsageError.
double parseNumber(const ParsedArgs &args, const QString &option, double fallback) {
    if (!args.has(option))
        return fallback;
    bool ok = false;
    const double v = args.option(option).toDouble(&ok);
    if (!ok)
        throw UsageError(u"--%1 takes a number"_s.arg(option));
    return v;
}

// Sign-in replies carry the session token: it is printed only on request.
QByteArray sessionJson(const OptString &token, const OptString &expiresAt,
                       const std::optional<Member> &member, bool showToken) {
    // The token key is left out entirely without --show-token. The other keys are always written.
    JsonWriter w;
    w.beginObject();
    if (showToken)
        w.member(u"token", token);
    w.member(u"expiresAt", expiresAt);
    if (member) {
        w.key(u"member");
        write(w, *member);
    }
    w.endObject();
    return w.take();
}

// "-" as a password reads it from the first line of standard input, so it
// need not appear in the process list.
QString passwordArgument(const QString &word) {
    // Only a single "-" is special. For example, "-x" or "--" is taken literally as the password.
    if (word != "-"_L1)
        return word;
    QTextStream in(stdin);
    return in.readLine();
}

// AppState::login signs in and tries to store the session. If storing did not happen, a warning
// goes to `err`, but the command still succeeds with exit status 0.
QCoro::Task<QByteArray> login(Context &c) {
    AppState &state = c.session.state;
    co_await state.login(c.arg(0), passwordArgument(c.arg(1)));
    if (!state.lastSessionSaved())
        c.err << u"会话未保存：凭据存储没有应答，之后的命令需要 --token。"_s << Qt::endl;
    co_return sessionJson(state.token(), std::nullopt, state.member(), c.showToken);
}

// The state is handed the resolved token first, so the session that is ended is the one from
// --token, QUILLORY_TOKEN or the store.
QCoro::Task<QByteArray> logout(Context &c) {
    c.session.state.setToken(c.token);
    co_await c.session.state.logout();
    co_return QByteArray("{}");
}

// Only the current password may be given as "-". The new password, arg(1), is always taken
// literally.
QCoro::Task<QByteArray> changePassword(Context &c) {
    const PasswordChangeResponse r =
        co_await c.client.changePassword(c.token, passwordArgument(c.arg(0)), c.arg(1));
    if (c.storedSession) {
        // Keep the stored session usable: the service may have issued a new
        // token, and biometric sign-in needs the new password.
        if (r.token)
            co_await c.session.keychain.save(*r.token, KeychainStore::Key::AuthToken);
        co_await c.session.keychain.save(c.arg(1), KeychainStore::Key::SavedPassword);
    }
    co_return sessionJson(r.token, r.expiresAt, r.member, c.showToken);
}

// A JPEG goes out as it is; any other image is decoded (upright) and encoded
// as a JPEG at quality 90.
QByteArray jpegBytes(const QString &path) {
    // Failures here throw std::runtime_error, which run's last catch turns into a one-line message
    // and exit status 1.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(u"无法读取文件：%1"_s.arg(path).toStdString());
    const QByteArray data = file.readAll();
    if (data.startsWith("\xFF\xD8\xFF"))
        return data;
    QBuffer input;
    input.setData(data);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(u"无法解码图片：%1"_s.arg(path).toStdString());
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(90);
    // Converting to RGB32 drops any alpha channel before the image is JPEG-encoded.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw std::runtime_error(u"无法编码图片：%1"_s.arg(path).toStdString());
    return output.data();
}

// The date defaults to today in yyyy-MM-dd form. The title defaults to the file's complete base
// name, e.g. "beach.final.png" gives "beach.final". The file name sent stays "beach.final.png"
// even when the bytes were re-encoded as JPEG.
QCoro::Task<QByteArray> upload(Context &c) {
    const QString path = c.arg(0);
    const QString date =
        c.args.option(u"date"_s, DateFormatters::ymd().format(QDate::currentDate()));
    // The date is checked before the file is read, so a bad --date is reported as a usage error
    // even when the file is missing.
    if (!DateFormatters::ymd().parseDate(date))
        throw UsageError(u"--date takes a date written yyyy-MM-dd"_s);
    QByteArray image = jpegBytes(path);
    const QFileInfo info(path);
    const QMap<QString, QString> fields{
        {u"title"_s, c.args.option(u"title"_s, info.completeBaseName())},
        {u"album"_s, c.args.option(u"album"_s)},
        {u"purchaseDate"_s, date},
        {u"note"_s, c.args.option(u"note"_s)},
    };
    co_return toJson(
        co_await c.client.uploadPhoto(c.token, std::move(image), info.fileName(), fields));
}

QCoro::Task<QByteArray> saveSettings(Context &c) {
    // Read-modify-write: the settings start from the service's current values, or the defaults,
    // normalised. Only the options given replace fields, and the whole set is saved, so omitted
    // fields keep their current values.
    const WatermarkSettingsResponse current = co_await c.client.fetchWatermarkSettings(c.token);
    WatermarkSettings s = current.settings.value_or(WatermarkSettings::defaults()).normalized();
    s.density = parseNumber(c.args, u"density"_s, s.density);
    s.titleSize = parseNumber(c.args, u"title-size"_s, s.titleSize);
    s.opacity = parseNumber(c.args, u"opacity"_s, s.opacity);
    s.angle = parseNumber(c.args, u"angle"_s, s.angle);
    s.color = c.args.option(u"color"_s, s.color);
    if (c.args.has(u"content-mode"_s)) {
        const QString mode = c.args.option(u"content-mode"_s);
        // A round trip rejects any spelling that does not map back to itself. For example, "Date"
        // or "foo" converts to some mode whose text differs from the input, so it is refused.
        if (toText(contentModeFromText(mode)) != mode)
            throw UsageError(u"--content-mode takes none, date, datetime or custom"_s);
        s.contentMode = contentModeFromText(mode);
    }
    s.contentText = c.args.option(u"content-text"_s, s.contentText);
    co_return toJson(co_await c.client.saveWatermarkSettings(c.token, s));
}

// Built once on first use. Row order is the order shown in the usage text. Each row gives name,
// positionals, accepted options, required options, needsToken and handler.
const QList<Command> &commands() {
    static const QList<Command> table = {
        {u"login"_s, {u"ACCOUNT"_s, u"PASSWORD"_s}, {}, {}, false, login},
        {u"me"_s, {}, {}, {}, true, [](Context &c) { return written(c.client.fetchMe(c.token)); }},
        {u"logout"_s, {}, {}, {}, true, logout},
        {u"update-profile"_s,
         {u"NAME"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.updateProfile(c.token, c.arg(0))); }},
        {u"change-password"_s, {u"CURRENT"_s, u"NEW"_s}, {}, {}, true, changePassword},
        {u"photos"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.fetchPhotos(c.token)); }},
        {u"update-photo"_s,
         {u"ID"_s},
         {u"title"_s, u"album"_s, u"date"_s, u"note"_s, u"star"_s, u"shop"_s},
         {u"title"_s, u"album"_s, u"date"_s, u"note"_s, u"star"_s, u"shop"_s},
         true,
         [](Context &c) {
             // All six options are required for this command, so each option() call returns a
             // value the user gave rather than the empty fallback.
             const ParsedArgs &a = c.args;
             return written(c.client.updatePhoto(
                 c.token, c.arg(0), a.option(u"title"_s), a.option(u"album"_s), a.option(u"date"_s),
                 a.option(u"note"_s), a.option(u"star"_s), a.option(u"shop"_s)));
         }},
        {u"delete-photo"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return emptyResult(c.client.deletePhoto(c.token, c.arg(0))); }},
        {u"storage"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.fetchStorage(c.token)); }},
        {u"upload"_s,
         {u"FILE"_s},
         {u"title"_s, u"album"_s, u"date"_s, u"note"_s},
         {},
         true,
         upload},
        {u"watermark-names"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.fetchWatermarkNames(c.token)); }},
        {u"add-watermark-name"_s,
         {u"NAME"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.addWatermarkName(c.token, c.arg(0))); }},
        {u"update-watermark-name"_s,
         {u"ID"_s},
         {u"name"_s, u"default"_s},
         {},
         true,
         [](Context &c) {
             // Absent options stay nullopt, which differs from given-but-empty. For example,
             // "--name=" yields an empty string.
             std::optional<QString> name;
             std::optional<bool> isDefault;
             if (c.args.has(u"name"_s))
                 name = c.args.option(u"name"_s);
             if (c.args.has(u"default"_s))
                 isDefault = parseBool(c.args.option(u"default"_s), u"default"_s);
             return written(c.client.updateWatermarkName(c.token, c.arg(0), name, isDefault));
         }},
        {u"delete-watermark-name"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.deleteWatermarkName(c.token, c.arg(0))); }},
        {u"select-watermark-name"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.selectWatermarkName(c.token, c.arg(0))); }},
        {u"watermark-settings"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.fetchWatermarkSettings(c.token)); }},
        {u"save-watermark-settings"_s,
         {},
         {u"density"_s, u"title-size"_s, u"opacity"_s, u"angle"_s, u"color"_s, u"content-mode"_s,
          u"content-text"_s},
         {},
         true,
         saveSettings},
        {u"team"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.fetchTeam(c.token)); }},
        {u"join-team"_s,
         {u"CODE"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.joinTeam(c.token, c.arg(0))); }},
        {u"leave-team"_s,
         {u"TENANT_ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.leaveTeam(c.token, c.arg(0))); }},
        {u"remove-team-member"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.removeTeamMember(c.token, c.arg(0))); }},
        {u"approve-request"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.approveTeamRequest(c.token, c.arg(0))); }},
        {u"reject-request"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.rejectTeamRequest(c.token, c.arg(0))); }},
        {u"cancel-request"_s,
         {u"ID"_s},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.cancelTeamRequest(c.token, c.arg(0))); }},
        {u"reset-team-code"_s,
         {},
         {},
         {},
         true,
         [](Context &c) { return written(c.client.resetTeamCode(c.token)); }},
    };
    return table;
}

// Option placeholders are upper-cased with dashes turned to underscores. For example, upload
// yields "  upload FILE [--title TITLE] [--album ALBUM] [--date DATE] [--note NOTE]". Required
// options drop the brackets.
QString usageLine(const Command &c) {
    QString line = u"  "_s + c.name;
    for (const QString &p : c.positionals)
        line += u' ' + p;
    for (const QString &o : c.options) {
        const bool required = c.requiredOptions.contains(o);
        line +=
            (required ? u" --%1 %2"_s : u" [--%1 %2]"_s).arg(o, o.toUpper().replace(u'-', u'_'));
    }
    return line;
}

QString usage() {
    QString text =
        u"usage: quillory-cli [--base-url URL] [--token TOKEN] [--show-token] COMMAND [ARGS...]\n"_s
        u"The base URL also comes from QUILLORY_BASE_URL, the token from QUILLORY_TOKEN\n"_s
        u"or else from the session that login saved in the credential store.\n"_s
        u"A password given as - is read from standard input.\n"_s
        u"commands:\n"_s;
    for (const Command &c : commands())
        text += usageLine(c) + u'\n';
    text += u"  watermark IN OUT [--title T] [--subtitle S] [--density D] [--title-size S] "_s
            u"[--opacity O] [--angle A] [--color C]\n"_s
            u"  watermark IN... FOLDER [the same options]\n"_s;
    return text;
}

// Options may appear anywhere, even before the command name. A repeated option keeps its last
// value, since QMap::insert replaces it. "--name=value" always counts as an option, so
// "--show-token=1" is later rejected as an option the command does not take.
ParsedArgs parse(const QStringList &arguments) {
    static const QStringList flags{u"show-token"_s};
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (optionsEnded || !word.startsWith("--"_L1) || word == "-"_L1) {
            parsed.positionals.append(word);
            continue;
        }
        // A bare "--" makes every later word positional, e.g. a password that begins with dashes.
        if (word == "--"_L1) {
            optionsEnded = true;
            continue;
        }
        QString name = word.mid(2);
        const qsizetype eq = name.indexOf(u'=');
        if (eq >= 0) {
            parsed.options.insert(name.left(eq), name.mid(eq + 1));
        } else if (flags.contains(name)) {
            parsed.flags.append(name);
        } else {
            // Without "=", the next word is the value whatever it looks like. For example,
            // "--title --note" sets the title to "--note". A trailing option with nothing after it
            // is a usage error.
            if (i + 1 >= arguments.size())
                throw UsageError(u"--%1 needs a value"_s.arg(name));
            parsed.options.insert(name, arguments[++i]);
        }
    }
    return parsed;
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    try {
        ParsedArgs args = parse(arguments);
        // base-url and token are taken out of the options before the per-command check, so every
        // command accepts them. take returns an empty string when the option is absent.
        const QString baseURL = args.options.take(u"base-url"_s);
        // --token takes precedence over QUILLORY_TOKEN. An empty "--token=" counts as no token, so
        // the stored session is used.
        QString token = args.options.contains(u"token"_s) ? args.options.take(u"token"_s)
                                                          : qEnvironmentVariable("QUILLORY_TOKEN");
        const bool showToken = args.flags.contains(u"show-token"_s);
        if (args.positionals.isEmpty())
            throw UsageError(u"no command given"_s);
        const QString name = args.positionals.takeFirst();

        const auto &table = commands();
        const auto it = std::find_if(table.begin(), table.end(),
                                     [&](const Command &c) { return c.name == name; });
        if (it == table.end())
            throw UsageError(u"unknown command: %1"_s.arg(name));
        const Command &command = *it;
        // Every listed positional is required, so the count must match exactly. For example, two
        // files after upload give "upload takes 1 argument(s)".
        if (args.positionals.size() != command.positionals.size())
            throw UsageError(
                u"%1 takes %2 argument(s)"_s.arg(name).arg(command.positionals.size()));
        for (auto o = args.options.cbegin(); o != args.options.cend(); ++o)
            if (!command.options.contains(o.key()))
                throw UsageError(u"%1 does not take --%2"_s.arg(name, o.key()));
        for (const QString &required : command.requiredOptions)
            if (!args.has(required))
                throw UsageError(u"%1 needs --%2"_s.arg(name, required));

        // The override is applied only after all usage checks have passed, and before
        // AppConfig::baseURL is read for the client.
        if (!baseURL.isEmpty())
            AppConfig::setBaseURLOverride(baseURL);
        APIClient client(AppConfig::baseURL());
        Session session(client);
        // The credential store is read only when the command needs a token and none was given, so
        // login never reads it.
        const bool storedSession = command.needsToken && token.isEmpty();
        if (storedSession) {
            const auto stored =
                waitForOutcome(session.keychain.read(KeychainStore::Key::AuthToken));
            // A failed read and an absent entry both leave the token empty, which the next check
            // turns into a usage error.
            token = stored.ok() ? stored.value->value_or(QString()) : QString();
        }
        if (command.needsToken && token.isEmpty())
            throw UsageError(
                u"%1 needs a session: sign in with login, or give --token or QUILLORY_TOKEN"_s.arg(
                    name));
        Context context{client, session, err, token, std::move(args), showToken, storedSession};
        // Exceptions from the handler arrive in outcome.error. Only APIError and PlatformError are
        // caught below and return 1. Any other type rethrown here leaves the inner try and reaches
        // the outer catches: a UsageError from parseBool exits with 2, and a runtime_error from
        // jpegBytes exits with 1.
        const Outcome<QByteArray> outcome = waitForOutcome(command.run(context));
        if (outcome.error) {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const APIError &e) {
                err << e.code << u" ("_s << e.statusCode << u"): "_s << e.message << Qt::endl;
            } catch (const PlatformError &e) {
                err << e.description << Qt::endl;
            }
            return 1;
        }
        out << QString::fromUtf8(*outcome.value) << Qt::endl;
        return 0;
    } catch (const UsageError &e) {
        err << QString::fromStdString(e.what()) << u'\n' << usage();
        err.flush();
        return 2;
    } catch (const std::exception &e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace quillory::cli
