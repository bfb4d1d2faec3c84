// How the gallery model and the store's photo list model move their rows:
// a table of before/after lists, each checked three ways: the model's rows,
// a copy of the rows rebuilt only from the signals (so a wrong block start or
// length shows), and the number of blocks or resets.
#include "../state/StateFixture.h"
#include "library/GalleryModel.h"
#include "library/PhotoListModel.h"

#include <QAbstractItemModelTester>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// Ids are single letters; the earlier the letter, the newer the photo, so the
// gallery (newest first) shows any list in alphabetical order.
PhotoItem photo(QChar id, const QString &title = {}) {
    PhotoItem p;
    p.id = id;
    p.title = title.isEmpty() ? u"照片 "_s + id : title;
    p.purchaseDate = u"2026-01-%1"_s.arg(60 - (id.unicode() - u'a'), 2, 10, QLatin1Char('0'));
    return p;
}

QList<PhotoItem> photos(const QString &ids) {
    QList<PhotoItem> out;
    for (const QChar id : ids)
        out.append(photo(id));
    return out;
}

// Rebuilds a model's rows (id and title) from its signals alone.
class Mirror {
public:
    explicit Mirror(QAbstractItemModel *model)
        : m_model(model) {
        m_rows = readAll();
        QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) {
                             ++removeBlocks;
                             m_rows.remove(first, last - first + 1);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int last) {
                             ++insertBlocks;
                             for (int r = first; r <= last; ++r)
                                 m_rows.insert(r, read(r));
                         });
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             ++changeBlocks;
                             for (int r = from.row(); r <= to.row(); ++r)
                                 m_rows[r] = read(r);
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] {
            ++resets;
            m_rows = readAll();
        });
    }

    const QStringList &rows() const { return m_rows; }
    int removeBlocks = 0;
    int insertBlocks = 0;
    int changeBlocks = 0;
    int resets = 0;

private:
    QString read(int row) const {
        const QModelIndex i = m_model->index(row, 0);
        return i.data(PhotoListModel::IdRole).toString() + u'=' +
               i.data(PhotoListModel::TitleRole).toString();
    }
    QStringList readAll() const {
        QStringList rows;
        for (int r = 0; r < m_model->rowCount(); ++r)
            rows.append(read(r));
        return rows;
    }

    QAbstractItemModel *m_model;
    QStringList m_rows;
};

QStringList expectedRows(const QList<PhotoItem> &list) {
    QStringList rows;
    for (const PhotoItem &p : list)
        rows.append(p.id + u'=' + p.title);
    return rows;
}

} // namespace

class TestRowUpdates : public QObject {
    Q_OBJECT

private slots:
    // The store's list goes from `before` to `after`; the gallery follows.
    void galleryFollowsTheStore_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removeBlocks");
        QTest::addColumn<int>("insertBlocks");
        QTest::addColumn<int>("resets");
        QTest::newRow("nothing changes") << u"abcd"_s << u"abcd"_s << 0 << 0 << 0;
        QTest::newRow("first and last go") << u"abcdef"_s << u"bcde"_s << 2 << 0 << 0;
        QTest::newRow("scattered removals in runs")
            << u"abcdefghij"_s << u"acdghj"_s << 3 << 0 << 0;
        QTest::newRow("insertions at the front, middle and end")
            << u"cfi"_s << u"abcdfghij"_s << 0 << 4 << 0;
        QTest::newRow("removals and insertions side by side")
            << u"abdeh"_s << u"acdfgh"_s << 2 << 2 << 0;
        QTest::newRow("replace the middle") << u"abefgh"_s << u"abcdgh"_s << 1 << 1 << 0;
        QTest::newRow("from empty") << QString() << u"abc"_s << 0 << 1 << 0;
        QTest::newRow("to empty") << u"abc"_s << QString() << 1 << 0 << 0;
        QTest::newRow("few blocks even when most rows go")
            << u"abcdefghij"_s << u"e"_s << 2 << 0 << 0;
        // Most rows go, from more than a few places: one reset.
        QTest::newRow("most rows change in many places")
            << u"abcdefghijklmnopqrstuvwxyz"_s << u"adgjmpsvy"_s << 0 << 0 << 1;
    }
    void galleryFollowsTheStore() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, removeBlocks);
        QFETCH(int, insertBlocks);
        QFETCH(int, resets);
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos(photos(before));
        GalleryModel model;
        model.setSource(f.state->photoModel());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);

        f.state->setPhotos(photos(after));
        QCOMPARE(expectedRows(model.filteredPhotos()), expectedRows(photos(after)));
        QCOMPARE(mirror.rows(), expectedRows(photos(after)));
        QCOMPARE(mirror.removeBlocks, removeBlocks);
        QCOMPARE(mirror.insertBlocks, insertBlocks);
        QCOMPARE(mirror.resets, resets);
    }

    void galleryReportsChangedPhotosByRuns() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos(photos(u"abcdef"_s));
        GalleryModel model;
        model.setSource(f.state->photoModel());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        // b and c retitled (one run), e gone, f retitled (a second run).
        QList<PhotoItem> next{photo(u'a'), photo(u'b', u"新 b"_s), photo(u'c', u"新 c"_s),
                              photo(u'd'), photo(u'f', u"新 f"_s)};
        f.state->setPhotos(next);
        QCOMPARE(mirror.rows(), expectedRows(next));
        QCOMPARE(mirror.changeBlocks, 2);
        QCOMPARE(mirror.removeBlocks, 1);
        QCOMPARE(mirror.resets, 0);
    }

    // A search keeps or drops rows; a new order or many scattered blocks reset.
    void gallerySearchChanges_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("resets");
        // Titles: a "海边", b "日落", c "海边日落", d "咖啡".
        QTest::newRow("narrowing keeps the order: blocks")
            << QString() << u"海边"_s << QStringList{u"a"_s, u"c"_s} << 0;
        QTest::newRow("widening back: blocks")
            << u"海边"_s << QString() << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 0;
        // c (22.4) stays first, b (14) joins after it.
        QTest::newRow("a photo joins behind the kept one: a block")
            << u"海边日落"_s << u"日落 海边日落"_s << QStringList{u"c"_s, u"b"_s} << 0;
        // "日落" ranks b (14) before c (8.4); "海边 日落" ranks c (16.8) first.
        QTest::newRow("a new order resets")
            << u"日落"_s << u"海边 日落"_s << QStringList{u"c"_s, u"a"_s, u"b"_s} << 1;
    }
    void gallerySearchChanges() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        QFETCH(int, resets);
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos({photo(u'a', u"海边"_s), photo(u'b', u"日落"_s),
                            photo(u'c', u"海边日落"_s), photo(u'd', u"咖啡"_s)});
        GalleryModel model;
        model.setSource(f.state->photoModel());
        model.setSearchText(from);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        model.setSearchText(to);
        QStringList ids;
        for (const PhotoItem &p : model.filteredPhotos())
            ids.append(p.id);
        QCOMPARE(ids, rows);
        QCOMPARE(mirror.rows(), expectedRows(model.filteredPhotos()));
        QCOMPARE(mirror.resets, resets);
    }

    // Deleting scattered photos from the store: the gallery keeps exactly the
    // rows a gallery built afresh on what is left shows, for searches that
    // read the search keys moved with the photos (text, pinyin initials, the
    // date order with ties), and the selection of the photos that stay.
    void deleteKeepsRowsKeysAndSelection_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("search");
        const QString scattered = u"bdhmqz"_s;
        const QString most = u"bcefhiklnoqrtuwxz"_s; // one reset in the store
        for (const QString &removed : {scattered, most, u"a"_s}) {
            for (const QString &search : {QString(), u"海"_s, u"hb"_s, u"日落 咖啡"_s}) {
                const QByteArray name = (removed + u" / "_s + search).toUtf8();
                QTest::newRow(name.constData()) << removed << search;
            }
        }
    }
    void deleteKeepsRowsKeysAndSelection() {
        QFETCH(QString, removed);
        QFETCH(QString, search);
        const QString titles[] = {u"海边"_s, u"日落"_s, u"咖啡"_s, u"山间小路"_s, u"海边日落"_s};
        QList<PhotoItem> list;
        for (const QChar id : u"abcdefghijklmnopqrstuvwxyz"_s) {
            const int n = id.unicode() - u'a';
            PhotoItem p = photo(id, titles[n % 5] + u' ' + id);
            // Pairs share a date, so the date order has ties to keep.
            p.purchaseDate = u"2026-02-%1"_s.arg(28 - n / 2, 2, 10, QLatin1Char('0'));
            list.append(p);
        }
        ScriptedServer server;
        StateFixture f(server.baseURL());
        f.state->setPhotos(list);
        GalleryModel model;
        model.setSource(f.state->photoModel());
        model.setSearchText(search);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        const QSet<QString> chosen{u"a"_s, u"b"_s, u"e"_s, u"m"_s, u"y"_s};
        for (const QString &id : chosen)
            model.toggleSelected(id);

        QSet<QString> doomed;
        for (const QChar id : removed)
            doomed.insert(id);
        f.state->removePhotos(doomed);

        QList<PhotoItem> left = list;
        left.removeIf([&](const PhotoItem &p) { return doomed.contains(p.id); });
        PhotoListModel fresh;
        fresh.setPhotos(left);
        GalleryModel expected;
        expected.setSource(&fresh);
        expected.setSearchText(search);
        QVERIFY(expected.count() > 0);
        QCOMPARE(expectedRows(model.filteredPhotos()), expectedRows(expected.filteredPhotos()));
        QCOMPARE(mirror.rows(), expectedRows(expected.filteredPhotos()));
        // The same search anew on the compacted keys.
        model.setSearchText(QString());
        model.setSearchText(search);
        QCOMPARE(expectedRows(model.filteredPhotos()), expectedRows(expected.filteredPhotos()));

        for (int row = 0; row < model.count(); ++row) {
            const QString id = model.index(row).data(PhotoListModel::IdRole).toString();
            QCOMPARE(model.index(row).data(GalleryModel::SelectedRole).toBool(),
                     chosen.contains(id));
        }
        for (const QString &id : chosen)
            if (!doomed.contains(id))
                QVERIFY(model.isSelected(id));
    }

    // A gallery moved to another list shows that list, even when the other
    // list's last change was a removal whose sizes match the rows it had.
    void gallerySwitchesLists() {
        PhotoListModel first;
        first.setPhotos(photos(u"abcdef"_s));
        PhotoListModel second;
        second.setPhotos(photos(u"uvwxyz"_s));
        second.removeIds({u"z"_s});
        GalleryModel model;
        model.setSource(&first);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        model.setSource(&second);
        QCOMPARE(expectedRows(model.filteredPhotos()), expectedRows(photos(u"uvwxy"_s)));
        QCOMPARE(mirror.rows(), expectedRows(photos(u"uvwxy"_s)));
        second.removeIds({u"v"_s, u"x"_s});
        QCOMPARE(mirror.rows(), expectedRows(photos(u"uwy"_s)));
    }

    void storeRemovesByBlocks_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("resets");
        QTest::newRow("one") << u"abcde"_s << u"c"_s << 1 << 0;
        QTest::newRow("absent ids change nothing") << u"abc"_s << u"xy"_s << 0 << 0;
        QTest::newRow("runs at both ends and inside") << u"abcdefgh"_s << u"abdgh"_s << 3 << 0;
        QTest::newRow("all of it in one block") << u"abc"_s << u"abc"_s << 1 << 0;
        QTest::newRow("most rows from many places: one reset")
            << u"abcdefghijklmnopqrstuvwxyz"_s << u"bcefhiklnoqrtuwxz"_s << 0 << 1;
    }
    // Each case twice: rows found by reading every record, and found from the
    // search index's id hashes (which must then follow the rows).
    void storeRemovesByBlocks() {
        QFETCH(QString, list);
        QFETCH(QString, removed);
        QFETCH(int, blocks);
        QFETCH(int, resets);
        for (const bool indexed : {false, true}) {
            PhotoListModel model;
            model.setPhotos(photos(list));
            if (indexed)
                model.searchIndex();
            QAbstractItemModelTester tester(&model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            Mirror mirror(&model);
            QSet<QString> ids;
            for (const QChar id : removed)
                ids.insert(id);
            QString left = list;
            left.removeIf([&](QChar c) { return removed.contains(c); });
            QCOMPARE(model.removeIds(ids), left != list);
            QCOMPARE(expectedRows(model.photos()), expectedRows(photos(left)));
            QCOMPARE(mirror.rows(), expectedRows(photos(left)));
            QCOMPARE(mirror.removeBlocks, blocks);
            QCOMPARE(mirror.resets, resets);
            if (indexed)
                compareIndexWithFresh(model);
        }
    }

    // Ids whose hashes share their low bits pass the hash filter together;
    // only the one asked for goes.
    void storeRemovesOnlyTheIdAskedForWhenHashesMeet() {
        QHash<size_t, QString> seen;
        QString kept;
        QString doomed;
        for (int i = 0; doomed.isEmpty(); ++i) {
            const QString id = u"photo-%1"_s.arg(i);
            const size_t low = gallery::idHash(id) & 0xffff;
            if (seen.contains(low)) {
                kept = seen.value(low);
                doomed = id;
            }
            seen.insert(low, id);
        }
        QList<PhotoItem> list = photos(u"abc"_s);
        list[0].id = kept;
        list[2].id = doomed;
        PhotoListModel model;
        model.setPhotos(list);
        model.searchIndex();
        QVERIFY(model.removeIds({doomed}));
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.photos().first().id, kept);
        QCOMPARE(model.indexOf(doomed), -1);
        compareIndexWithFresh(model);
    }

private:
    static void compareIndexWithFresh(const PhotoListModel &model) {
        const gallery::SearchIndex fresh = gallery::buildSearchIndex(model.photos());
        const gallery::SearchIndex &kept = model.searchIndex();
        QCOMPARE(kept.idHashes, fresh.idHashes);
        QCOMPARE(kept.dateOrder, fresh.dateOrder);
        QCOMPARE(kept.prepared.size(), fresh.prepared.size());
        for (qsizetype i = 0; i < fresh.prepared.size(); ++i)
            QCOMPARE(kept.prepared[i].fingerprint, fresh.prepared[i].fingerprint);
    }
};

QTEST_GUILESS_MAIN(TestRowUpdates)
#include "tst_row_updates.moc"
