/*
 * Holds the signed-in session and everything loaded for it as properties: member, tenant, photos,
 * watermark names and style, storage and team. Each setter emits its signal only on a real change.
 * Session operations and loaders call the APIClient through attempt() and apply a reply only if
 * m_generation still equals the value read before their first wait. resetSession increments that
 * counter, so replies that land after a sign-out or expiry are dropped. refreshAll runs the five
 * loaders together under a RefreshMark, and failures become toasts through handleError.
 */
#include "AppState.h"

#include "FailureText.h"
#include "library/GallerySearch.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <QSet>
#include <QTimer>

namespace quillory {

using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

const QString AppState::kBiometricReason = u"验证面容 ID 以登录青檀集"_s;

AppState::AppState(AppStateDeps deps, QObject *parent)
    : QObject(parent)
    , m_deps(deps) {
    Q_ASSERT(m_deps.client && m_deps.keychain && m_deps.preferences && m_deps.biometrics);
    // The preference is read once here. After that, setFaceIDEnabled keeps the stored value and
    // this field in step.
    m_biometricLoginEnabled = m_deps.preferences->biometricLoginEnabled();
}

AppState::~AppState() = default;

// --- Fields -------------------------------------------------------------------

QVariant AppState::qmlMember() const {
    // With no member this returns an invalid QVariant; the same pattern is used for the tenant.
    return m_member ? QVariant::fromValue(*m_member) : QVariant();
}

QVariant AppState::qmlTenant() const {
    return m_tenant ? QVariant::fromValue(*m_tenant) : QVariant();
}

QVariantList AppState::qmlWatermarkNames() const {
    QVariantList list;
    list.reserve(m_watermarkNames.size());
    for (const WatermarkNameItem &item : m_watermarkNames)
        list.append(QVariant::fromValue(item));
    return list;
}

void AppState::setToken(const OptString &token) {
    if (m_token == token)
        return;
    m_token = token;
    emit tokenChanged();
}

void AppState::setMember(const std::optional<Member> &member) {
    if (m_member == member)
        return;
    // The title is captured before the change because activeWatermarkTitle falls back to member
    // fields. noteTitleInputs then emits activeWatermarkTitleChanged only if the shown title
    // actually differs.
    const QString before = activeWatermarkTitle();
    m_member = member;
    emit memberChanged();
    noteTitleInputs(before);
}

void AppState::setTenant(const std::optional<Tenant> &tenant) {
    if (m_tenant == tenant)
        return;
    m_tenant = tenant;
    emit tenantChanged();
}

void AppState::setPhotos(QList<PhotoItem> photos, std::optional<gallery::SearchIndex> keys) {
    // Only the records are compared. New search keys that arrive with an unchanged list are
    // ignored.
    if (m_photos.photos() == photos)
        return;
    m_photos.setPhotos(std::move(photos), std::move(keys));
    emit photosChanged();
}

void AppState::removePhotos(const QSet<QString> &ids) {
    // removeIds reports whether any of the ids was present; the signal goes out only then.
    if (m_photos.removeIds(ids))
        emit photosChanged();
}

void AppState::setWatermarkNames(const QList<WatermarkNameItem> &names) {
    if (m_watermarkNames == names)
        return;
    const QString before = activeWatermarkTitle();
    m_watermarkNames = names;
    emit watermarkNamesChanged();
    noteTitleInputs(before);
}

void AppState::setActiveWatermarkNameId(const OptString &id) {
    if (m_activeWatermarkNameId == id)
        return;
    const QString before = activeWatermarkTitle();
    m_activeWatermarkNameId = id;
    emit activeWatermarkNameIdChanged();
    noteTitleInputs(before);
}

void AppState::setWatermarkSettings(const WatermarkSettings &settings) {
    if (m_watermarkSettings == settings)
        return;
    m_watermarkSettings = settings;
    emit watermarkSettingsChanged();
}

void AppState::setStorage(const StorageInfo &storage) {
    if (m_storage == storage)
        return;
    m_storage = storage;
    emit storageChanged();
}

void AppState::setTeam(const TeamInfo &team) {
    if (m_team == team)
        return;
    m_team = team;
    emit teamChanged();
}

void AppState::setFaceIDEnabled(bool enabled) {
    // Every assignment is written, even of the value already held.
    m_deps.preferences->setBiometricLoginEnabled(enabled);
    if (m_biometricLoginEnabled == enabled)
        return;
    m_biometricLoginEnabled = enabled;
    emit faceIDEnabledChanged();
}

void AppState::setIsRestoringSession(bool restoring) {
    if (m_isRestoringSession == restoring)
        return;
    m_isRestoringSession = restoring;
    emit isRestoringSessionChanged();
}

void AppState::setIsLoadingPhotos(bool loading) {
    if (m_isLoadingPhotos == loading)
        return;
    m_isLoadingPhotos = loading;
    emit isLoadingPhotosChanged();
}

void AppState::setToastMessage(const OptString &message) {
    if (m_toastMessage == message)
        return;
    m_toastMessage = message;
    emit toastMessageChanged();
}

void AppState::noteTitleInputs(const QString &before) {
    if (activeWatermarkTitle() != before)
        emit activeWatermarkTitleChanged();
}

QStringList AppState::uniqueAlbums() const {
    return gallery::uniqueAlbums(photos());
}

// The order is: the name whose id is selected, then the first default-flagged name, then the first
// name, then the member's non-empty activeWatermarkName, then the nickname, then fixed text.
// Example: the selected id is missing from [A, B] and neither is default, so A's name is returned.
QString AppState::activeWatermarkTitle() const {
    if (m_activeWatermarkNameId) {
        for (const WatermarkNameItem &item : m_watermarkNames)
            if (item.id == *m_activeWatermarkNameId)
                return item.name;
    }
    for (const WatermarkNameItem &item : m_watermarkNames)
        if (item.isDefault)
            return item.name;
    if (!m_watermarkNames.isEmpty())
        return m_watermarkNames.first().name;
    if (m_member && m_member->activeWatermarkName && !m_member->activeWatermarkName->isEmpty())
        return *m_member->activeWatermarkName;
    if (m_member && m_member->nickname)
        return *m_member->nickname;
    return u"水印"_s;
}

// --- Session ------------------------------------------------------------------

QString AppState::normalizedAccount(const QString &account) {
    // Example: "ab12" becomes "AB12". The same form is used both for signing in and for the saved
    // account.
    return text::trimmed(account).toUpper();
}

bool AppState::isSessionExpired(const std::exception_ptr &error) {
    if (!error)
        return false;
    try {
        // Only an APIError can signal expiry, through an AUTH code or a 401 status. Transport and
        // other failures count as not expired.
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.isSessionExpired();
    } catch (...) {
    }
    return false;
}

QCoro::Task<> AppState::restoreSession() {
    const quint64 generation = m_generation;
    const OptString before = m_token;
    const std::optional<QString> stored = co_await keychain().read(Key::AuthToken);
    // A sign-in or sign-out that finished while the store answered wins over
    // the stored token.
    if (!stored || stored->isEmpty() || generation != m_generation || m_token != before) {
        setIsRestoringSession(false);
        co_return;
    }
    // The token is set before fetchMe because refreshAll's loaders read m_token and return early
    // without it.
    setToken(*stored);
    const auto me = co_await attempt(client().fetchMe(*stored));
    if (generation == m_generation) {
        if (me.ok()) {
            setMember(me.value->member);
            setTenant(me.value->tenant);
            co_await refreshAll();
        } else if (isSessionExpired(me.error)) {
            // clearSession increments the generation, so the check below still sets the restoring
            // flag to false. Every path through this method ends with that flag cleared.
            clearSession();
        }
        // Any other failure (no network, say) keeps the token: the member
        // sees the main screen and can pull to refresh later.
    }
    setIsRestoringSession(false);
}

QCoro::Task<> AppState::login(QString account, QString password) {
    const QString normalized = normalizedAccount(account);
    const quint64 generation = m_generation;
    const auto reply = co_await attempt(client().login(normalized, password));
    if (generation != m_generation)
        co_return;
    // A failed sign-in throws to the caller only while its generation is current. A sign-in
    // overtaken by a reset ends silently.
    reply.rethrow();
    const LoginResponse &signedIn = *reply.value;
    setToken(signedIn.token);
    setMember(signedIn.member);
    // The three writes start in this order, and the reload starts with them:
    // a slow or prompting store must not hold the gallery empty.
    auto tokenSave = keychain().save(signedIn.token, Key::AuthToken);
    auto accountSave = keychain().save(normalized, Key::SavedAccount);
    auto passwordSave = keychain().save(password, Key::SavedPassword);
    auto reload = refreshAll();
    const bool tokenSaved = co_await tokenSave;
    const bool accountSaved = co_await accountSave;
    const bool passwordSaved = co_await passwordSave;
    if (generation == m_generation)
        m_lastSessionSaved = tokenSaved && accountSaved && passwordSaved;
    co_await reload;
}

QCoro::Task<> AppState::logout() {
    const quint64 generation = m_generation;
    if (m_token) {
        const QString token = *m_token;
        co_await attempt(client().logout(token)); // a failed sign-out still signs out here
        // The session already ended (expired, say) while the service answered;
        // whatever holds the state now is not this sign-out's to end.
        if (generation != m_generation)
            co_return;
    }
    // Incrementing the generation here makes loaders that are still waiting drop their replies.
    resetSession();
    // Waited for here, so a short-lived process (the CLI) ends only after
    // the stored token is really gone.
    co_await keychain().remove(Key::AuthToken);
}

void AppState::clearSession() {
    resetSession();
    keychain().remove(Key::AuthToken); // runs on by itself
}

void AppState::resetSession() {
    // Incremented before the fields are emptied. Any task a change signal starts, and any reply
    // already in flight, is then judged against the new value.
    ++m_generation;
    setToken(std::nullopt);
    setMember(std::nullopt);
    setTenant(std::nullopt);
    setPhotos({});
    setWatermarkNames({});
    setActiveWatermarkNameId(std::nullopt);
    setStorage(StorageInfo::empty());
    setTeam(TeamInfo::empty());
    // The saved account and password stay, so biometric sign-in still works.
}

AppState::RefreshMark::RefreshMark(AppState *state)
    : m_state(state) {
    // The post-increment emits only on the step from 0 to 1, and the destructor emits only on the
    // step from 1 to 0. Overlapping refreshes therefore keep isRefreshing true until the last one
    // ends.
    if (m_state && m_state->m_refreshes++ == 0)
        emit m_state->isRefreshingChanged();
}

AppState::RefreshMark::~RefreshMark() {
    if (m_state && --m_state->m_refreshes == 0)
        emit m_state->isRefreshingChanged();
}

QCoro::Task<> AppState::refreshAll() {
    // The mark lives in the coroutine frame, so it ends only after all five loaders have been
    // awaited.
    const RefreshMark mark(this);
    // Started together (tasks run at once until their first wait); awaited all.
    auto me = loadMe();
    auto photos = loadPhotos();
    auto watermarks = loadWatermarks();
    auto storage = loadStorage();
    auto team = loadTeam();
    // The loaders are awaited in order but are already running, so the whole refresh takes as long
    // as the slowest one.
    co_await me;
    co_await photos;
    co_await watermarks;
    co_await storage;
    co_await team;
}

QCoro::Task<> AppState::loadMe() {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    const auto me = co_await attempt(client().fetchMe(*m_token));
    if (generation != m_generation)
        co_return;
    if (me.ok()) {
        setMember(me.value->member);
        setTenant(me.value->tenant);
    } else if (isSessionExpired(me.error)) {
        clearSession();
    }
}

QCoro::Task<> AppState::loginWithFaceID() {
    const quint64 generation = m_generation;
    const OptString before = m_token;
    // Another sign-in finished, or a session ended, while this one waited:
    // replaying the saved credentials now would sign in over it.
    const auto overtaken = [this, generation, before] {
        // The generation alone is not enough: login changes the token without incrementing it.
        return generation != m_generation || m_token != before;
    };
    const std::optional<QString> account = co_await keychain().read(Key::SavedAccount);
    if (overtaken())
        co_return;
    if (!account)
        throw APIError(u"NO_SAVED_CRED"_s, u"请先使用 App 账号和密码登录一次"_s, 0);
    const std::optional<QString> password = co_await keychain().read(Key::SavedPassword);
    if (overtaken())
        co_return;
    if (!password)
        throw APIError(u"NO_SAVED_CRED"_s, u"请先使用 App 账号和密码登录一次"_s, 0);
    if (!m_deps.biometrics->canEvaluate())
        throw APIError(u"NO_BIOMETRICS"_s, u"当前设备未启用面容 ID 或触控 ID"_s, 0);
    const QString reason = kBiometricReason;
    const BiometricResult result = co_await m_deps.biometrics->evaluate(reason);
    if (overtaken())
        co_return;
    switch (result.outcome) {
    case BiometricResult::Outcome::Failed:
        throw PlatformError(PlatformError::Kind::Biometric, 0, result.description);
    case BiometricResult::Outcome::NoSuccess:
        // Ends without an error and without signing in.
        co_return;
    case BiometricResult::Outcome::Success:
        co_await login(*account, *password);
        co_return;
    }
}

// --- Library ------------------------------------------------------------------

QCoro::Task<> AppState::loadPhotos() {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    // Set only after the token check. It is cleared at the end on every path that reaches here,
    // even when the reply is dropped.
    setIsLoadingPhotos(true);
    // The search keys of thousands of photos take tens of milliseconds to
    // make: they are made on the worker that reads the list, and arrive with
    // the records.
    auto keys = std::make_shared<gallery::SearchIndex>();
    std::function<void(const PhotosListResponse &)> prepare = [keys](const PhotosListResponse &r) {
        *keys = gallery::buildSearchIndex(r.photos);
    };
    QString token = *m_token;
    const auto reply = co_await attempt(client().fetchPhotos(std::move(token), std::move(prepare)));
    if (generation == m_generation) {
        if (reply.ok()) {
            // The keys are moved in only on success. The tenant is replaced only when the reply
            // carries one.
            setPhotos(reply.value->photos, std::move(*keys));
            if (reply.value->tenant)
                setTenant(reply.value->tenant);
        } else {
            handleError(reply.error, u"照片加载失败"_s);
        }
    }
    setIsLoadingPhotos(false);
}

QCoro::Task<> AppState::loadStorage() {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    const auto reply = co_await attempt(client().fetchStorage(*m_token));
    // Failures are dropped without a toast.
    if (generation == m_generation && reply.ok() && reply.value->storage)
        setStorage(*reply.value->storage);
}

// --- Watermarks and team ------------------------------------------------------

QCoro::Task<> AppState::loadWatermarks() {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    // Both requests go out now; the names are applied first whichever reply
    // comes back first.
    auto namesTask = attempt(client().fetchWatermarkNames(*m_token));
    auto settingsTask = attempt(client().fetchWatermarkSettings(*m_token));

    const auto names = co_await namesTask;
    // If the names fail, the settings reply is never applied.
    if (generation != m_generation || !names.ok())
        co_return; // the settings reply is abandoned with this frame's task
    const WatermarkNamesResponse &n = *names.value;
    setWatermarkNames(n.names);
    OptString active = n.activeId;
    // Example: names [A, B with isDefault] and no activeId from the service, so B becomes active.
    // If there are no names, the active id is cleared.
    if (!active) {
        const auto def = std::find_if(n.names.begin(), n.names.end(),
                                      [](const WatermarkNameItem &i) { return i.isDefault; });
        if (def != n.names.end())
            active = def->id;
        else if (!n.names.isEmpty())
            active = n.names.first().id;
    }
    setActiveWatermarkNameId(active);

    const auto settings = co_await settingsTask;
    if (generation != m_generation || !settings.ok())
        co_return;
    if (settings.value->settings)
        setWatermarkSettings(settings.value->settings->normalized());
}

QCoro::Task<> AppState::selectWatermarkName(WatermarkNameItem item) {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    const OptString previous = m_activeWatermarkNameId;
    // The previous id is kept so a refusal can restore it.
    setActiveWatermarkNameId(item.id); // every watermark on screen switches at once
    const auto reply = co_await attempt(client().selectWatermarkName(*m_token, item.id));
    if (generation != m_generation)
        co_return;
    if (!reply.ok()) {
        // The service refused the name: nothing may carry it any longer.
        setActiveWatermarkNameId(previous);
        handleError(reply.error, u"切换失败"_s);
        co_return;
    }
    setWatermarkNames(reply.value->names);
    // The service's activeId is preferred; the chosen item's id is used only when the reply has
    // none.
    setActiveWatermarkNameId(reply.value->activeId ? reply.value->activeId : OptString(item.id));
    showToast(u"已切换水印："_s + item.name);
}

QCoro::Task<> AppState::loadTeam() {
    if (!m_token)
        co_return;
    const quint64 generation = m_generation;
    const auto reply = co_await attempt(client().fetchTeam(*m_token));
    // Failures here, expiry included, are not reported.
    if (generation != m_generation || !reply.ok())
        co_return;
    // The team reply may also carry a fresh member record.
    if (reply.value->member)
        setMember(reply.value->member);
    if (reply.value->team)
        setTeam(*reply.value->team);
}

// --- Reporting ----------------------------------------------------------------

QString AppState::errorMessage(const std::exception_ptr &error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.message;
    } catch (const watermark::ExportError &e) {
        return failureText(e);
    } catch (const std::exception &e) {
        return describeError(e);
    } catch (...) {
    }
    return {};
}

void AppState::handleError(const std::exception_ptr &error, const QString &fallback) {
    if (!error)
        return;
    // Expiry takes precedence over the failure's own message.
    if (isSessionExpired(error)) {
        clearSession();
        showToast(u"登录已过期，请重新登录"_s);
        return;
    }
    const QString message = errorMessage(error);
    showToast(message.isEmpty() ? fallback : message);
}

void AppState::showToast(const QString &message) {
    setToastMessage(message);
    // QTimer runs on a monotonic clock. An older toast's timer finds a newer
    // text in place and leaves it alone.
    QTimer::singleShot(m_deps.toastDuration, this, [this, message] {
        if (m_toastMessage == message)
            setToastMessage(std::nullopt);
    });
}

} // namespace quillory
