// What a member feels while typing in the gallery's search field: one
// keystroke is the filter and the model update of the real gallery model, with
// a QML-like view attached (every row signal is delivered). Also the model
// update when 500 scattered photos are deleted from the store.
//
// Run: bench_gallery_keystroke [photos] [rounds]
#include "ChineseLibrary.h"
#include "library/GalleryModel.h"
#include "library/GallerySearch.h"
#include "platform/BiometricAuthenticator.h"
#include "service/APIClient.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

struct Figures {
    QList<double> ms;
    void report(const char *what, int photos) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-44s %6d photos: median %8.2f ms CPU  (min %.2f, max %.2f, %lld rounds)\n",
                    what, photos, ms[ms.size() / 2], ms.first(), ms.last(), qlonglong(ms.size()));
    }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The step's CPU time on this thread: on a shared machine the wall clock
// also counts the time other processes held the core.
double timed(const std::function<void()> &step) {
    const double start = threadCpuMs();
    step();
    return threadCpuMs() - start;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : (photos >= 100000 ? 5 : 21);

    APIClient client(u"https://api.quillory.example"_s);
    KeychainStore keychain(std::make_shared<MemoryCredentialBackend>());
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(u"prefs.ini"_s));
    NoBiometricAuthenticator biometrics;
    AppState state({&client, &keychain, &preferences, &biometrics});
    const QList<PhotoItem> library = bench::chineseLibrary(photos);
    state.setPhotos(library);

    GalleryModel gallery;
    gallery.setSource(state.photoModel());
    // A view reads the count and the first screenful after every change.
    qsizetype touched = 0;
    auto look = [&] {
        touched += gallery.rowCount();
        for (int r = 0; r < std::min(gallery.rowCount(), 12); ++r)
            touched += gallery.index(r).data(PhotoListModel::TitleRole).toString().size();
    };
    QObject::connect(&gallery, &QAbstractItemModel::modelReset, look);
    QObject::connect(&gallery, &QAbstractItemModel::rowsInserted, look);
    QObject::connect(&gallery, &QAbstractItemModel::rowsRemoved, look);

    struct Step {
        const char *what;
        QString text;
    };
    const QList<Step> sequences[] = {
        {{"type 1 char (海)", u"海"_s},
         {"type 2nd char (海边)", u"海边"_s},
         {"delete back to 1 char (海)", u"海"_s},
         {"delete back to empty", QString()}},
        {{"type 1 char (咖)", u"咖"_s},
         {"type 2nd char (咖啡)", u"咖啡"_s},
         {"delete back to 1 char (咖)", u"咖"_s},
         {"delete back to empty", QString()}},
        {{"type latin (h)", u"h"_s},
         {"type latin (hb), pinyin initials", u"hb"_s},
         {"delete back to latin (h)", u"h"_s},
         {"delete back to empty", QString()}},
        {{"type pinyin (ha)", u"ha"_s},
         {"type pinyin (hai)", u"hai"_s},
         {"delete back to pinyin (ha)", u"ha"_s},
         {"delete back to empty", QString()}},
    };
    for (const QList<Step> &sequence : sequences) {
        QList<Figures> figures(sequence.size());
        for (int round = 0; round < rounds; ++round)
            for (qsizetype s = 0; s < sequence.size(); ++s)
                figures[s].ms.append(timed([&] { gallery.setSearchText(sequence[s].text); }));
        for (qsizetype s = 0; s < sequence.size(); ++s)
            figures[s].report(sequence[s].what, photos);
    }

    // 500 photos spread over the whole list, deleted at once (a batch delete
    // ends with one removal from the store per id; the list shrinks the same).
    QSet<QString> doomed;
    const int step = std::max(1, photos / 500);
    for (int i = step / 2; i < photos && doomed.size() < 500; i += step)
        doomed.insert(library[i].id);
    // After a reload the store's list is its own (the reply that brought it
    // is gone): the bench hands it an unshared copy, or the first removal
    // would time the copy of `library` instead.
    auto ownCopy = [&] {
        QList<PhotoItem> own = library;
        own.detach();
        return own;
    };
    Figures remove;
    for (int round = 0; round < rounds; ++round) {
        state.setPhotos(ownCopy());
        state.photoModel()->searchIndex(); // made with the list, as a reload does
        remove.ms.append(timed([&] { state.removePhotos(doomed); }));
        if (gallery.count() != photos - doomed.size())
            qFatal("the gallery did not follow the deletion");
    }
    remove.report("delete 500 scattered (store + gallery)", photos);
    Figures storeOnly;
    for (int round = 0; round < rounds; ++round) {
        PhotoListModel list;
        list.setPhotos(ownCopy());
        list.searchIndex(); // made with the list, as a reload does
        storeOnly.ms.append(timed([&] { list.removeIds(doomed); }));
    }
    storeOnly.report("delete 500 scattered (store list only)", photos);

    // What preparing the search keys costs once per photo list, and what the
    // keys of the second tier (folding, pinyin) add in memory.
    QList<gallery::PreparedPhoto> prepared;
    const double prepareMs = timed([&] { prepared = gallery::preparePhotos(library); });
    qsizetype keyBytes = 0;
    for (const gallery::PreparedPhoto &p : std::as_const(prepared))
        keyBytes += gallery::chineseKeyBytes(p);
    std::printf("%-44s %6d photos: %8.2f ms CPU\n", "prepare the search keys (once per list)",
                photos, prepareMs);
    std::printf("%-44s %6d photos: %8.2f MB (%.2f MB per 10 000 photos)\n",
                "memory of the pinyin and folding keys", photos, keyBytes / 1048576.0,
                keyBytes / 1048576.0 * 10000.0 / photos);
    std::printf("(rows looked at: %lld)\n", qlonglong(touched));
    return 0;
}
