/*
 * Returns a fixed title and body text for each of two document names and keeps no state. Names are
 * compared exactly, so "Terms" or " terms" gets the empty string, just like an unknown name.
 */
#include "LegalDocuments.h"

#include <QStringList>

namespace quillory {

using namespace Qt::StringLiterals;

QString LegalDocuments::title(const QString &docType) {
    if (docType == "terms"_L1)
        return u"用户协议"_s;
    if (docType == "privacy"_L1)
        return u"隐私政策"_s;
    return {};
}

QString LegalDocuments::text(const QString &docType) {
    if (docType == "terms"_L1) {
        // Each list entry becomes one line of the text. The empty QString entries become blank
        // lines between the numbered sections.
        return QStringList{
            u"欢迎使用青檀集（iOS 版）。"_s,
            QString(),
            u"1. 服务内容"_s,
            u"青檀集提供照片云端归档、分类检索、团队共享空间以及本地实时水印合成导出功能。"_s,
            QString(),
            u"2. 账号安全"_s,
            u"请妥善保管您的 App 登录账号与密码，切勿将空间团队码泄露给无关人员。"_s,
            QString(),
            u"3. 内容合规"_s,
            u"您上传的照片与备注内容应遵守适用法律法规，不得上传侵权或违法内容。"_s,
        }
            .join(u'\n');
    }
    if (docType == "privacy"_L1) {
        return QStringList{
            u"青檀集重视您的个人隐私与照片数据安全。"_s,
            QString(),
            u"1. 数据存储"_s,
            u"您上传的照片原图与分类信息加密传输并存储于您的专属空间中，水印合成在本地设备端实时完成，不修改云端原图。"_s,
            QString(),
            u"2. 权限说明"_s,
            u"• 相册读取权限：仅用于您主动选择需要归档的照片。"_s,
            u"• 相册写入权限：仅用于保存您主动导出的水印照片副本。"_s,
            u"• 面容 ID 权限：仅用于本地快捷解锁登录，生物特征数据不会离开您的设备。"_s,
        }
            .join(u'\n');
    }
    return {};
}

} // namespace quillory
