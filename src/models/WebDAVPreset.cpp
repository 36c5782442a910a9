/*
 * Builds the fixed list of server presets that the setup screen offers, once per run, and hands
 * the same list to every caller.
 */
#include "models/WebDAVPreset.h"

using namespace Qt::StringLiterals;

const QList<WebDAVPreset> &WebDAVPreset::presets()
{
    // A function-local static is built on the first call only, so each preset's id is drawn once
    // and stays the same for every later call in the run. A missing port means the preset sets
    // none.
    static const QList<WebDAVPreset> list{
        {QUuid::createUuid(), u"坚果云"_s, u"https://dav.jianguoyun.com"_s, std::nullopt, u"/dav"_s, u"国内知名云存储服务"_s, u"cloud.fill"_s},
        {QUuid::createUuid(), u"NextCloud"_s, u"https://"_s, std::nullopt, u"/remote.php/dav/files/用户名"_s, u"开源私有云存储"_s,
         u"server.rack"_s},
        {QUuid::createUuid(), u"群晖 NAS (HTTPS)"_s, u"https://"_s, 5006, u"/"_s, u"群晖 NAS WebDAV 服务"_s,
         u"externaldrive.connected.to.line.below"_s},
        {QUuid::createUuid(), u"群晖 NAS (HTTP)"_s, u"http://"_s, 5005, u"/"_s, u"群晖 NAS WebDAV 服务（不加密）"_s, u"externaldrive"_s},
        {QUuid::createUuid(), u"威联通 QNAP"_s, u"https://"_s, std::nullopt, u"/"_s, u"威联通 NAS WebDAV 服务"_s, u"externaldrive.fill"_s},
        {QUuid::createUuid(), u"Alist"_s, u"http://"_s, 5244, u"/dav"_s, u"Alist 文件列表程序"_s, u"folder.fill"_s},
        {QUuid::createUuid(), u"自定义"_s, u"https://"_s, std::nullopt, u"/"_s, u"手动配置 WebDAV 服务器"_s, u"gear"_s},
    };
    return list;
}
