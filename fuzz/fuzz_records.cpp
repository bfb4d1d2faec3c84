// Feeds arbitrary reply bodies through the envelope reader with every payload
// record, and writes back whatever was read: nothing may crash or hang.
#include "records/AccountRecords.h"
#include "records/Envelope.h"
#include "records/PhotoRecords.h"
#include "records/TeamRecords.h"
#include "records/WatermarkRecords.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

using namespace quillory;

namespace {

// Reads the body as an envelope carrying T. Only when both the envelope and its payload are
// present is the payload written back to JSON, so the reader and the writer both run on whatever
// parsed. Results are thrown away; only crashing or hanging matters.
template <class T> void exercise(const QByteArray &body, const ReadContext &ctx) {
    const auto env = readEnvelope<T>(body, ctx);
    if (env && env->data)
        (void)toJson(*env->data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Wraps the fuzzer's bytes without any change.
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same base URL is used for every input, so only the body varies.
    const ReadContext ctx{QStringLiteral("https://svc.example")};
    // Each record type reads the same body independently of the others.
    exercise<EmptyData>(body, ctx);
    exercise<Member>(body, ctx);
    exercise<Tenant>(body, ctx);
    exercise<LoginResponse>(body, ctx);
    exercise<MeResponse>(body, ctx);
    exercise<PasswordChangeResponse>(body, ctx);
    exercise<PhotoItem>(body, ctx);
    exercise<PhotosListResponse>(body, ctx);
    exercise<PhotoSingleResponse>(body, ctx);
    exercise<StoragePlan>(body, ctx);
    exercise<StorageInfo>(body, ctx);
    exercise<StorageResponse>(body, ctx);
    exercise<WatermarkNamesResponse>(body, ctx);
    exercise<WatermarkSettingsResponse>(body, ctx);
    exercise<TeamInfo>(body, ctx);
    exercise<TeamResponse>(body, ctx);

    // The derived texts read graphemes and trim: run them on whatever arrived.
    if (const auto env = readEnvelope<PhotoItem>(body, ctx); env && env->data)
        (void)env->data->subtitleLine();
    if (const auto env = readEnvelope<Member>(body, ctx); env && env->data) {
        (void)env->data->avatarChar();
        (void)env->data->displayAccount();
    }
    if (const auto env = readEnvelope<WatermarkSettings>(body, ctx); env && env->data) {
        // Normalization runs first, and the subtitle is resolved at the fixed time 0 (the epoch),
        // so a result never depends on the clock.
        const WatermarkSettings n = env->data->normalized();
        (void)n.resolvedSubtitle(QDateTime::fromSecsSinceEpoch(0));
        (void)toJson(n);
    }
    if (const auto env = readEnvelope<TeamJoinRequest>(body, ctx); env && env->data)
        (void)env->data->avatarChar();
    // libFuzzer expects 0 here; other values are reserved.
    return 0;
}
