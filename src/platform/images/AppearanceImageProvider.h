#pragma once

#include "platform/images/SharedPictures.h"

#include <QQuickImageProvider>
#include <QString>

#include <memory>

// Serves the pictures of the appearance settings to QML as image://appearance/<name>/<generation>;
// the generation only makes each new picture a new address. Qt Quick may call it from its image
// loading thread.
class AppearanceImageProvider : public QQuickImageProvider
{
    Q_OBJECT

public:
    static inline const QString kProviderId = QStringLiteral("appearance");

    explicit AppearanceImageProvider(std::shared_ptr<const SharedPictures> pictures);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    std::shared_ptr<const SharedPictures> m_pictures;
};
