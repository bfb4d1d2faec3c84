/*
 * Checks the gallery's photo search and filters: each query token scores a photo by its
 * best-matching field, the query is split into lowercased tokens, and filteredPhotos applies
 * search, album and month together and orders what is left. A second tier matches Chinese text
 * through pinyin, initials and simplified or traditional folding, and may only add photos after
 * the ranked ones. Album chips, month lists and scalar string order are checked on the fixed
 * kLibrary and kChinese photos. The last tests drive GalleryModel over a StateFixture's photo
 * model, checking it signals row removals and insertions rather than resets and keeps its
 * selection across filter changes.
 */
#include "../state/StateFixture.h"
#include "library/GalleryModel.h"
#include "library/GallerySearch.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <algorithm>

using namespace quillory;
using namespace quillory::gallery;
using namespace Qt::StringLiterals;

namespace {

// Fills only the fields that search and filters read; omitted ones stay empty.
PhotoItem photo(const QString &id, const QString &title, const QString &album = {},
                const QString &date = {}, const QString &note = {}) {
    PhotoItem p;
    p.id = id;
    p.title = title;
    p.album = album;
    p.purchaseDate = date;
    p.note = note;
    return p;
}

QStringList ids(const QList<PhotoItem> &photos) {
    QStringList out;
    for (const PhotoItem &p : photos)
        out.append(p.id);
    return out;
}

// Edge cases for the filters: albums with surrounding spaces (" Trip ") or only spaces, one photo
// with no album and no date, and two photos on one date (2 and 6) for ties.
const QList<PhotoItem> kLibrary = {
    photo(u"1"_s, u"Receipt"_s, u"收据"_s, u"2024-05-17"_s, u"receipt for lunch"_s),
    photo(u"2"_s, u"海边"_s, u" Trip "_s, u"2024-11-02"_s),
    photo(u"3"_s, u"山"_s, u"  "_s, u"2023-12-30"_s),
    photo(u"4"_s, u"夜市"_s, u"Trip"_s, u"2024-05-01"_s, u"receipts"_s),
    photo(u"5"_s, u"无日期"_s, QString(), QString()),
    photo(u"6"_s, u"同日"_s, u"收据"_s, u"2024-11-02"_s),
};

// Chinese titles for the second tier: simplified and traditional, a
// character with two readings (重: chóng, zhòng), and a Latin title.
const QList<PhotoItem> kChinese = {
    photo(u"c1"_s, u"海边日落"_s, u"旅行"_s, u"2024-06-01"_s),
    photo(u"c2"_s, u"咖啡小票"_s, u"收据"_s, u"2024-05-01"_s, u"报销"_s),
    photo(u"c3"_s, u"重庆火锅"_s, u"美食"_s, u"2024-03-01"_s),
    photo(u"c4"_s, u"海邊小屋"_s, QString(), u"2024-04-01"_s),
    photo(u"c5"_s, u"Afternoon tea"_s, QString(), u"2024-02-01"_s),
};

} // namespace

class TestGallerySearch : public QObject {
    Q_OBJECT

private slots:
    void scores_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("score");
        // Title exact (12.0) beats the note's containment (4.0); + 2 for the token.
        QTest::newRow("receipt") << u"RECEIPT"_s << 14.0;
        // A token that matches no field adds nothing, not even its 2.
        QTest::newRow("second token misses") << u"receipt zzz"_s << 14.0;
        // The full-width comma splits: receipt gives 12 + 2 on the title, 收据 matches the album
        // exactly for 9 + 2, and token scores add up to 25.
        QTest::newRow("two tokens") << u"receipt，收据"_s << 12.0 + 2 + 9.0 + 2;
        QTest::newRow("repeated token counts twice") << u"receipt receipt"_s << 28.0;
        QTest::newRow("contains only") << u"lunch"_s << 4.0 + 2;
        // The date holds "2024-05" for 3.2, plus 2 for the token.
        QTest::newRow("date contains") << u"2024-05"_s << 3.2 + 2;
        // A query of separators has no tokens, so nothing scores.
        QTest::newRow("separators only") << u",，、;；"_s << 0.0;
        QTest::newRow("no match") << u"夜"_s << 0.0;
        // The full stop is no separator, so "receipt.lunch" is one token that no field contains.
        QTest::newRow("full stop does not split") << u"receipt.lunch"_s << 0.0;
    }
    void scores() {
        QFETCH(QString, query);
        QFETCH(double, score);
        QCOMPARE(scorePhoto(kLibrary[0], query), score);
    }

    void tokens() {
        // Splits on spaces, tabs, line breaks, ASCII and full-width commas and semicolons and the
        // ideographic comma, then lowercases; a carriage return does not split, so "i\rj" stays
        // one token.
        QCOMPARE(queryTokens(u"A b,c，d、e;f；g\th\ni\rj"_s),
                 (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s,
                              u"i\rj"_s}));
        // Lowercasing reaches non-ASCII letters.
        QCOMPARE(queryTokens(u"ÉCOLE"_s), QStringList{u"école"_s});
    }

    void composedTextsMatch() {
        // A decomposed "é" in the query matches a composed one in the title.
        const PhotoItem p = photo(u"x"_s, u"Café"_s);
        // After normalization the query equals the title: an exact title match, 12 + 2.
        QCOMPARE(scorePhoto(p, u"cafe\u0301"_s), 14.0);
    }

    void filtering_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("expected");
        // Photos 2 and 6 share 2024-11-02 and keep library order; photo 5, with no date, comes
        // last.
        QTest::newRow("no filters: newest first, empty dates last, ties in order")
            << QString() << QString() << QString()
            << QStringList{u"2"_s, u"6"_s, u"1"_s, u"4"_s, u"3"_s, u"5"_s};
        QTest::newRow("blank search is no query")
            << u" \n "_s << QString() << QString()
            << QStringList{u"2"_s, u"6"_s, u"1"_s, u"4"_s, u"3"_s, u"5"_s};
        // Unlike a blank search, separators make a search with no tokens, so no photo scores above
        // zero.
        QTest::newRow("separators only match nothing")
            << u",，、"_s << QString() << QString() << QStringList{};
        // Photo 1 scores 14 on its title; photo 4 only contains the word in its note, so it ranks
        // lower.
        QTest::newRow("ranked") << u"receipt"_s << QString() << QString()
                                << QStringList{u"1"_s, u"4"_s};
        // Both match by album with equal scores; the newer date (2 before 4) decides.
        QTest::newRow("equal scores by date, not title")
            << u"trip"_s << QString() << QString() << QStringList{u"2"_s, u"4"_s};
        // The uncategorised filter takes photos whose album is empty or blank after trimming: 3
        // and 5.
        QTest::newRow("uncategorised")
            << QString() << u"未分类"_s << QString() << QStringList{u"3"_s, u"5"_s};
        QTest::newRow("album trimmed")
            << QString() << u"Trip"_s << QString() << QStringList{u"2"_s, u"4"_s};
        QTest::newRow("album is case-sensitive")
            << QString() << u"trip"_s << QString() << QStringList{};
        // The month matches the start of the purchase date.
        QTest::newRow("month") << QString() << QString() << u"2024-05"_s
                               << QStringList{u"1"_s, u"4"_s};
        QTest::newRow("all three") << u"夜市"_s << u"Trip"_s << u"2024-05"_s << QStringList{u"4"_s};
        // An album no photo has gives an empty list, not the whole library.
        QTest::newRow("vanished album yields nothing")
            << QString() << u"旧相册"_s << QString() << QStringList{};
    }
    void filtering() {
        QFETCH(QString, search);
        QFETCH(QString, album);
        QFETCH(QString, month);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(filteredPhotos(kLibrary, Filters{search, album, month})), expected);
    }

    void months() {
        QList<PhotoItem> photos = kLibrary;
        // "2024" has no month part and adds none, nor does photo 5 with no date; each month
        // appears once, newest first.
        photos.append(photo(u"7"_s, u"年"_s, {}, u"2024"_s));
        QCOMPARE(availableMonths(photos), (QStringList{u"2024-11"_s, u"2024-05"_s, u"2023-12"_s}));
    }

    void chips() {
        const QStringList albums{u"收据"_s, u"Trip"_s};
        // 全部 counts all six and 未分类 counts 3 and 5; " Trip " counts toward Trip; album chips then
        // follow the given album order.
        QCOMPARE(albumChips(kLibrary, albums), (QList<AlbumChip>{{u"全部 6"_s, QString()},
                                                                 {u"未分类 2"_s, u"未分类"_s},
                                                                 {u"收据 2"_s, u"收据"_s},
                                                                 {u"Trip 2"_s, u"Trip"_s}}));
        // No "未分类" chip when every photo has an album.
        QCOMPARE(albumChips({kLibrary[0]}, {u"收据"_s}).size(), 2);
        // Counts trim spaces and tabs only: a line break keeps an album apart.
        const QList<PhotoItem> odd{photo(u"a"_s, u"x"_s, u"Trip\n"_s)};
        // The chip still appears, with a count of 0.
        QCOMPARE(albumChips(odd, {u"Trip"_s}).last().title, u"Trip 0"_s);
        // A name is shown as it is, "%" sequences included.
        const QList<PhotoItem> percent{photo(u"p"_s, u"x"_s, u"50%2折"_s),
                                       photo(u"q"_s, u"y"_s, u"%1"_s)};
        // mid(1) skips the all chip; no photo is uncategorised, so the album chips follow
        // directly, their titles keeping % sequences as typed.
        QCOMPARE(albumChips(percent, {u"50%2折"_s, u"%1"_s}).mid(1),
                 (QList<AlbumChip>{{u"50%2折 1"_s, u"50%2折"_s}, {u"%1 1"_s, u"%1"_s}}));
    }

    void scalarOrder() {
        // U+1F600 (a surrogate pair) sorts after U+FF10 by scalar value.
        QVERIFY(compareScalars(u"\U0001F600", u"\uFF10") > 0);
        QVERIFY(compareScalars(u"2024-05", u"2024-11") < 0);
        QCOMPARE(compareScalars(u"a", u"a"), 0);
    }

    void chineseAwareSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("full pinyin") << u"kafei"_s << QStringList{u"c2"_s};
        // The last syllable may be a prefix: "kaf" still finds kafei.
        QTest::newRow("full pinyin, last syllable cut short") << u"kaf"_s << QStringList{u"c2"_s};
        QTest::newRow("full pinyin across fields' characters, upper case")
            << u"HaiBian"_s << QStringList{u"c1"_s, u"c4"_s};
        QTest::newRow("initials") << u"hbrl"_s << QStringList{u"c1"_s};
        QTest::newRow("initials, two letters") << u"kf"_s << QStringList{u"c2"_s};
        QTest::newRow("initials in the middle") << u"xp"_s << QStringList{u"c2"_s};
        // A match must start at a syllable boundary, and "afe" starts inside "ka".
        QTest::newRow("not from a syllable boundary") << u"afe"_s << QStringList{};
        QTest::newRow("one letter is no pinyin") << u"k"_s << QStringList{};
        QTest::newRow("letters across a Latin word do not join") << u"teah"_s << QStringList{};
        // 重 has two readings, and either one finds c3.
        QTest::newRow("two readings: chong") << u"chongqing"_s << QStringList{u"c3"_s};
        QTest::newRow("two readings: zhong") << u"zhongqing"_s << QStringList{u"c3"_s};
        QTest::newRow("two readings: both initials") << u"cq zq"_s << QStringList{u"c3"_s};
        // The album 旅行 read out is lvxing, with v standing for ü.
        QTest::newRow("pinyin of an album, ü typed as v") << u"lvxing"_s << QStringList{u"c1"_s};
        // The ranked search finds 海邊小屋 itself, first; folding adds 海边日落.
        QTest::newRow("traditional query finds simplified title")
            << u"海邊"_s << QStringList{u"c4"_s, u"c1"_s};
        QTest::newRow("simplified query finds traditional title")
            << u"海边"_s << QStringList{u"c1"_s, u"c4"_s};
        // 邊日 matches no title directly; folded to simplified it lies inside 海边日落.
        QTest::newRow("folded query, nothing direct") << u"邊日"_s << QStringList{u"c1"_s};
        // 海边 finds c1 directly (first tier); kf (c2) and the folded 海边
        // (c4) tie in the second tier and go by date.
        QTest::newRow("mixed Chinese and Latin tokens")
            << u"海边 kf"_s << QStringList{u"c1"_s, u"c2"_s, u"c4"_s};
        QTest::newRow("a Latin word still matches directly") << u"tea"_s << QStringList{u"c5"_s};
    }
    void chineseAwareSearch() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(filteredPhotos(kChinese, Filters{query, {}, {}})), expected);
    }

    void chineseScores_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("score");
        // The whole title read out is an exact match (12 + 2).
        QTest::newRow("whole title in pinyin") << u"haibianriluo"_s << 14.0;
        QTest::newRow("whole title in initials") << u"hbrl"_s << 14.0;
        // Part of the title scores 6.4, plus 2 for the token.
        QTest::newRow("part of the title") << u"haibian"_s << 6.4 + 2;
        // The album read out in full is an exact album match, 9 + 2.
        QTest::newRow("whole album in pinyin") << u"lvxing"_s << 9.0 + 2;
        // rl is part of the title's initials (6.4 + 2) and lx is the album's initials in full (9 +
        // 2): 19.4.
        QTest::newRow("two tokens") << u"rl lx"_s << 6.4 + 2 + 9.0 + 2;
        // The traditional query folds to the title exactly: 12 + 2.
        QTest::newRow("folded title, exact") << u"海邊日落"_s << 14.0;
        // kafei reads out another photo's title, so c1 scores 0.
        QTest::newRow("nothing") << u"kafei"_s << 0.0;
    }
    void chineseScores() {
        QFETCH(QString, query);
        QFETCH(double, score);
        QCOMPARE(scoreChinese(kChinese[0], query), score);
    }

    // For every query the ranked search answers, its photos come first, in its
    // own order; the second tier only adds photos after them.
    void rankedOrderUnchanged() {
        QList<PhotoItem> library = kLibrary + kChinese;
        const QStringList queries{u"receipt"_s, u"trip"_s, u"海边"_s, u"海"_s,
                                  u"2024"_s,    u"收据"_s, u"a b"_s,  u"tea haibian"_s};
        for (const QString &query : queries) {
            // Builds the first tier's order independently: photos scoring above 0, highest score
            // first, then newer date by compareScalars; stable_sort keeps library order for full
            // ties.
            QList<std::pair<double, qsizetype>> ranked;
            for (qsizetype i = 0; i < library.size(); ++i)
                if (const double score = scorePhoto(library[i], query); score > 0)
                    ranked.append({score, i});
            std::stable_sort(ranked.begin(), ranked.end(), [&](const auto &a, const auto &b) {
                if (a.first != b.first)
                    return a.first > b.first;
                return compareScalars(library[a.second].purchaseDate,
                                      library[b.second].purchaseDate) > 0;
            });
            QStringList expected;
            for (const auto &[score, i] : ranked)
                expected.append(library[i].id);
            const QStringList got = ids(filteredPhotos(library, Filters{query, {}, {}}));
            // The size is checked first so got.first has enough items; the query is the failure
            // message.
            QVERIFY2(got.size() >= expected.size(), qPrintable(query));
            QCOMPARE(got.first(expected.size()), expected);
        }
    }

    void modelFollowsFiltersWithMinimalChanges() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos(kLibrary);
        GalleryModel model;
        // The tester checks the model's invariants after every change and reports failures through
        // QtTest.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSource(f.state->photoModel());
        QCOMPARE(model.count(), 6);
        QCOMPARE(ids(model.filteredPhotos()),
                 (QStringList{u"2"_s, u"6"_s, u"1"_s, u"4"_s, u"3"_s, u"5"_s}));

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setSelectedAlbum(u"Trip"_s);
        QCOMPARE(ids(model.filteredPhotos()), (QStringList{u"2"_s, u"4"_s}));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 2); // two runs: "3","5" and "6","1"
        model.setSelectedAlbum(QString());
        QCOMPARE(model.count(), 6);
        QCOMPARE(reset.count(), 0);
        // Clearing the album puts both runs back: two insertions and no reset.
        QCOMPARE(inserted.count(), 2);

        // Deleting one photo from the store removes exactly one row.
        removed.clear();
        f.state->removePhotos({u"1"_s});
        // The model removes one row for the one photo instead of rebuilding.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.count(), 5);

        // A search that reorders the rows resets.
        model.setSearchText(u"山"_s);
        QCOMPARE(ids(model.filteredPhotos()), QStringList{u"3"_s});
        // resetFilters also clears the search text, so all five remaining photos come back.
        model.resetFilters();
        QCOMPARE(model.count(), 5);
        QVERIFY(model.searchText().isEmpty());
    }

    void selection() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos(kLibrary);
        GalleryModel model;
        model.setSource(f.state->photoModel());
        model.setSelectedAlbum(u"Trip"_s);
        QVERIFY(!model.allSelected());
        // Only the two photos the Trip filter shows are selected, not all six.
        model.toggleSelectAll(); // selects exactly the filtered photos
        QCOMPARE(model.selectedIds(), (QSet<QString>{u"2"_s, u"4"_s}));
        QVERIFY(model.allSelected());
        QVERIFY(model.index(0).data(GalleryModel::SelectedRole).toBool());
        model.toggleSelected(u"2"_s);
        QVERIFY(!model.allSelected());
        // Filter changes neither drop hidden selections nor add new ones.
        model.setSelectedAlbum(QString()); // the selection survives filter changes
        QCOMPARE(model.selectedIds(), QSet<QString>{u"4"_s});
        // With one of six selected, toggleSelectAll selects all six shown; the next call clears
        // them.
        model.toggleSelectAll();
        QCOMPARE(model.selectedCount(), 6);
        model.toggleSelectAll();
        QCOMPARE(model.selectedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGallerySearch)
#include "tst_gallery_search.moc"
