// The gallery's per-keystroke search over 10 000 photos, and removing one
// photo from the store's list model.
#include "library/GallerySearch.h"
#include "library/PhotoListModel.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Builds the list without randomness: albums cycle through five entries by index, every seventh
// photo from index 0 has a shop, and month and day cycle by i % 12 and i % 28.
QList<PhotoItem> library(int count) {
    static const char16_t *albums[] = {u"旅行", u"收据", u"美食", u"", u"家人"};
    QList<PhotoItem> photos;
    photos.reserve(count);
    for (int i = 0; i < count; ++i) {
        PhotoItem p;
        p.id = QStringLiteral("photo-%1").arg(i);
        p.title = QStringLiteral("照片 %1 Receipt").arg(i);
        p.album = QString::fromUtf16(albums[i % 5]);
        p.purchaseDate = QStringLiteral("2026-%1-%2")
                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        p.dateShort = p.purchaseDate.right(5);
        p.note = QStringLiteral("第 %1 张的备注，午餐 lunch").arg(i);
        p.shop = i % 7 ? QString() : QStringLiteral("便利店");
        photos.append(p);
    }
    return photos;
}

void BM_SearchKeystroke(benchmark::State &state) {
    const QList<PhotoItem> photos = library(int(state.range(0)));
    // Preparation sits outside the loop, so each iteration times filteredRows alone.
    const QList<gallery::PreparedPhoto> prepared = gallery::preparePhotos(photos);
    const gallery::Filters filters{QStringLiteral("旅行 lunch"), {}, {}};
    for (auto _ : state) {
        auto rows = gallery::filteredRows(photos, prepared, filters);
        benchmark::DoNotOptimize(rows);
    }
}
// Arg(10000) is what state.range(0) returns, the number of photos.
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);

// Preparing the search texts happens once per photo list, not per keystroke.
void BM_PreparePhotos(benchmark::State &state) {
    const QList<PhotoItem> photos = library(int(state.range(0)));
    for (auto _ : state) {
        auto prepared = gallery::preparePhotos(photos);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PreparePhotos)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RemoveOnePhoto(benchmark::State &state) {
    const QList<PhotoItem> photos = library(int(state.range(0)));
    PhotoListModel model;
    for (auto _ : state) {
        // The model is refilled untimed on each iteration, because after the first removal
        // photo-5000 would no longer be there to remove.
        state.PauseTiming();
        model.setPhotos(photos);
        state.ResumeTiming();
        // photo-5000 sits in the middle of the 10000-photo list.
        model.removeIds({QStringLiteral("photo-5000")});
    }
}
BENCHMARK(BM_RemoveOnePhoto)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
