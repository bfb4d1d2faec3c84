/*
 * Seeds a data folder with three demo accounts. Each is created only when its account name is
 * absent, so running the seed again leaves existing accounts as they are. An empty password is
 * replaced by a generated one, which is reported back only for an account made in this run. A
 * newly made visitor also gets a join request into the demo account's own tenant. Only a newly
 * created demo account receives the sample photos and watermark names, so these are never added
 * twice.
 */
#include "DemoSeed.h"

#include "Accounts.h"
#include "Database.h"
#include "Images.h"
#include "Photos.h"
#include "Secrets.h"
#include "Watermarks.h"

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// One sample photo. The text fields become its details, daysAgo dates it back from now, and size
// is the size of the picture drawn for it.
struct DemoPhoto {
    const char *title;
    const char *album;
    const char *shop;
    const char *note;
    int daysAgo;
    QSize size;
};

const DemoPhoto kDemoPhotos[] = {
    {"海边日落", "旅行", "", "傍晚的海面，风很轻。", 3, {1600, 1067}},
    {"山间晨雾", "旅行", "", "六点起床等到的雾。", 9, {1200, 1600}},
    {"星空露营", "旅行", "", "第一次拍到这么多星星。", 17, {1600, 900}},
    {"周末早午餐", "美食", "山野咖啡", "松饼配蓝莓酱。", 26, {1080, 1080}},
    {"海边小屋", "家人", "", "和爸妈一起看海。", 38, {1400, 1050}},
    {"咖啡小票", "", "山野咖啡", "早午餐的小票，留着报销。", 45, {900, 1200}},
    {"外婆的院子", "家人", "", "院子里的桂花开了。", 59, {1600, 1200}},
    {"抹茶千层", "美食", "青禾甜品", "层层分明，不太甜。", 66, {1000, 1250}},
    {"远山", "", "", "", 80, {1920, 800}},
    {"生日聚会", "家人", "", "蛋糕上插了七根蜡烛。", 94, {1280, 960}},
    {"夜航", "", "", "飞机落地前的城市灯光。", 103, {1200, 1500}},
    {"春日野餐", "家人", "", "草地上铺了格子布。", 121, {1500, 1000}},
};

// created is only ever set to true here, never cleared.
qint64 ensureAccount(ServiceContext &ctx, const QString &account, const QString &nickname,
                     const QString &space, const QString &password, bool &created) {
    if (const std::optional<qint64> existing = findAccount(ctx, account))
        return *existing;
    created = true;
    return createAccount(ctx, NewAccount{account, password, nickname, space});
}

} // namespace

DemoSeedResult seedDemo(ServiceContext &ctx, const QString &demoPassword,
                        const QString &partnerPassword, const QString &visitorPassword) {
    DemoSeedResult result;
    // A password is generated even for an account that turns out to exist already; it is reported
    // only when that account is created.
    const QString demoPw = demoPassword.isEmpty() ? newDemoPassword() : demoPassword;
    const QString partnerPw = partnerPassword.isEmpty() ? newDemoPassword() : partnerPassword;
    const QString visitorPw = visitorPassword.isEmpty() ? newDemoPassword() : visitorPassword;

    const qint64 demoId =
        ensureAccount(ctx, u"DEMO"_s, u"小青"_s, u"青檀的照片夹"_s, demoPw, result.demoCreated);
    ensureAccount(ctx, u"PARTNER"_s, u"阿檀"_s, u"阿檀的空间"_s, partnerPw, result.partnerCreated);
    if (result.demoCreated && demoPassword.isEmpty())
        result.generatedDemoPassword = demoPw;
    if (result.partnerCreated && partnerPassword.isEmpty())
        result.generatedPartnerPassword = partnerPw;

    const qint64 visitorId = ensureAccount(ctx, u"VISITOR"_s, u"小禾"_s, u"小禾的照片夹"_s,
                                           visitorPw, result.visitorCreated);
    if (result.visitorCreated) {
        if (visitorPassword.isEmpty())
            result.generatedVisitorPassword = visitorPw;
        Sql(ctx.db, u"INSERT INTO join_requests(tenant_id, member_id, created_at) "
                    u"VALUES(?, ?, ?)"_s)
            .bind(loadMember(ctx.db, demoId).ownTenantId)
            .bind(visitorId)
            .bind(ctx.nowText())
            .exec();
    }

    if (!result.demoCreated)
        return result;

    // The demo account's own tenant receives the photos.
    const qint64 tenantId = loadMember(ctx.db, demoId).ownTenantId;
    // Taken in UTC, so each purchase date is a UTC calendar day.
    const QDateTime now = ctx.now().toUTC();
    int variant = 0;
    for (const DemoPhoto &p : kDemoPhotos) {
        // daysAgo 3 gives a purchase date three days before today and a created time one hour
        // after that moment.
        const QDateTime taken = now.addDays(-p.daysAgo);
        PhotoDetails details;
        details.title = QString::fromUtf8(p.title);
        details.album = QString::fromUtf8(p.album);
        details.shop = QString::fromUtf8(p.shop);
        details.note = QString::fromUtf8(p.note);
        details.purchaseDate = taken.date().toString(u"yyyy-MM-dd"_s);
        // variant advances with each photo, so every photo gets a different picture.
        storePhoto(ctx, tenantId, demoPicture(variant++, p.size), details,
                   taken.addSecs(3600).toString(Qt::ISODate));
    }
    addWatermarkName(ctx, demoId, u"青檀集 · 样片"_s);
    addWatermarkName(ctx, demoId, u"仅供家人浏览"_s);
    return result;
}

} // namespace quillory::dev
