/*
 * Builds `count` PhotoItem records by drawing from fixed word, album and note tables with one
 * Mersenne Twister seeded with a constant, so a given count always yields the same list. Each
 * photo takes its draws in a fixed order (two title words, album, note, shop, month, day), so
 * inserting a draw shifts every value after it.
 */
#pragma once
// A made-up photo library with Chinese titles, albums and notes, the same for
// every run of a given size, for the gallery and reload benchmarks.
#include "records/PhotoRecords.h"

#include <QList>
#include <QString>

#include <random>

namespace quillory::bench {

inline QList<PhotoItem> chineseLibrary(int count) {
    static const char16_t *words[] = {
        u"海边", u"日落", u"咖啡", u"小票", u"山间", u"晨雾", u"星空", u"露营", u"早午餐",
        u"夜市", u"外婆", u"院子", u"生日", u"聚会", u"彩色", u"午后", u"抹茶", u"千层",
        u"远山", u"夜航", u"春日", u"野餐", u"护照", u"发票", u"城市", u"灯光", u"湖畔",
        u"桂花", u"蛋糕", u"蜡烛", u"草地", u"格子", u"火车", u"站台", u"雪山", u"长城"};
    static const char16_t *albums[] = {u"旅行", u"美食", u"家人", u"收据", u"", u"工作", u"宠物"};
    static const char16_t *notes[] = {u"傍晚的湖面，风很轻。",   u"六点起床等到的雾。",
                                      u"第一次拍到这么多星星。", u"松饼配蓝莓酱。",
                                      u"和爸妈一起看海。",       u"院子里的桂花开了。",
                                      u"报销用，别弄丢。",       u""};
    constexpr int wordCount = int(std::size(words));
    std::mt19937 rng(20261215);
    QList<PhotoItem> photos;
    photos.reserve(count);
    for (int i = 0; i < count; ++i) {
        PhotoItem p;
        p.id = QStringLiteral("photo-%1").arg(i);
        p.title = QString::fromUtf16(words[rng() % wordCount]) +
                  QString::fromUtf16(words[rng() % wordCount]);
        p.album = QString::fromUtf16(albums[rng() % std::size(albums)]);
        p.note = QString::fromUtf16(notes[rng() % std::size(notes)]);
        // Only a draw divisible by 5 gives a shop, so about one photo in five has one.
        p.shop = rng() % 5 ? QString() : QStringLiteral("山野咖啡");
        const int month = 1 + int(rng() % 12);
        // Days stop at 28 so that the date exists in every month.
        const int day = 1 + int(rng() % 28);
        p.purchaseDate = QStringLiteral("2026-%1-%2")
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
        // The last five characters drop the year: "2026-03-07" gives "03-07".
        p.dateShort = p.purchaseDate.right(5);
        p.url = QStringLiteral("https://files.example/%1.jpg").arg(i);
        p.thumbUrl = QStringLiteral("https://files.example/%1_t.jpg").arg(i);
        photos.append(p);
    }
    return photos;
}

} // namespace quillory::bench
