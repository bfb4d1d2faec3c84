// Reading a photo-list reply of 10 000 photos, as the gallery's refresh does.
#include "records/Envelope.h"
#include "records/PhotoRecords.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Builds the reply by hand as one UTF-8 byte string: a tenant, then `count` photo objects, each
// with its own id, title, note and file paths derived from its index.
QByteArray photoListReply(int count) {
    QByteArray body =
        R"({"ok":true,"data":{"tenant":{"id":"t1","name":"我的空间","teamCode":"K7M2QX"},"photos":[)";
    for (int i = 0; i < count; ++i) {
        // A comma before every photo but the first keeps the array valid JSON.
        if (i)
            body += ',';
        const QByteArray n = QByteArray::number(i);
        // rightJustified zero-pads to two digits, so day 7 becomes "07".
        const QByteArray day = QByteArray::number(1 + i % 28).rightJustified(2, '0');
        const QByteArray month = QByteArray::number(1 + i % 12).rightJustified(2, '0');
        // An index divisible by 3 gets 收据 and the rest get 旅行; sizeBytes is 100000 plus the index.
        body += R"({"id":"photo-)" + n + R"(","title":"照片 )" + n + R"(","album":")" +
                (i % 3 ? QByteArray("旅行") : QByteArray("收据")) +
                R"(","star":"","shop":"","purchaseDate":"2026-)" + month + "-" + day +
                R"(","dateShort":")" + month + "-" + day + R"(","note":"第 )" + n +
                R"( 张的备注","url":"/files/)" + n + R"(.jpg","thumbUrl":"/files/)" + n +
                R"(_t.jpg","sizeBytes":)" + QByteArray::number(100000 + i) +
                R"(,"createdAt":"2026-01-01T00:00:00Z"})";
    }
    body += "]}}";
    return body;
}

void BM_ReadPhotoList(benchmark::State &state) {
    const QByteArray body = photoListReply(int(state.range(0)));
    const ReadContext ctx{QStringLiteral("https://api.quillory.example")};
    for (auto _ : state) {
        auto env = readEnvelope<PhotosListResponse>(body, ctx);
        benchmark::DoNotOptimize(env);
        // A failed read, or a photo count other than the one asked for, marks the run as failed
        // instead of timing a broken parse.
        if (!env || !env->data || env->data->photos.size() != state.range(0))
            state.SkipWithError("reply not read");
        // The records live on in the app; freeing them is not part of reading.
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    // Iterations times reply size lets the library report throughput in bytes per second.
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadPhotoList)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the JSON parse alone, before any record is read.
void BM_ParseOnly(benchmark::State &state) {
    const QByteArray body = photoListReply(int(state.range(0)));
    for (auto _ : state) {
        auto object = parseEnvelopeObject(body);
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_ParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
