#include "platform/images/ArtworkImageProvider.h"

#include "platform/images/RememberedEntries.h"

#include <QCryptographicHash>
#include <QRunnable>
#include <QThreadPool>

namespace {

RememberedEntries<ArtworkImageProvider::Render> &renderBook()
{
    static RememberedEntries<ArtworkImageProvider::Render> book(4096);
    return book;
}

// Two threads: a screen full of rows reads covers at a steady pace without taking the threads
// that imports, scans and decoding use.
QThreadPool &coverThreads()
{
    static QThreadPool *threads = [] {
        auto *pool = new QThreadPool;
        pool->setMaxThreadCount(2);
        return pool;
    }();
    return *threads;
}

class ArtworkResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

public slots:
    void take(const QImage &image)
    {
        m_image = image;
        emit finished();
    }

private:
    QImage m_image;
};

// The render runs here; the picture reaches the response on the response's own thread, and not at
// all once the engine has dropped the response.
class RenderJob : public QObject, public QRunnable
{
    Q_OBJECT

public:
    RenderJob(std::optional<ArtworkImageProvider::Render> render, QSize size)
        : m_render(std::move(render))
        , m_size(size)
    {
        setAutoDelete(false);
    }

    void run() override
    {
        std::optional<QImage> image = m_render ? (*m_render)(m_size) : std::nullopt;
        if (image && m_size.isValid() && !image->isNull()
            && (image->width() > m_size.width() || image->height() > m_size.height()))
            image = image->scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        emit rendered(image.value_or(QImage()));
        deleteLater();
    }

signals:
    void rendered(const QImage &image);

private:
    std::optional<ArtworkImageProvider::Render> m_render;
    QSize m_size;
};

} // namespace

QQuickImageResponse *ArtworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ArtworkResponse;
    auto *job = new RenderJob(renderBook().find(id), requestedSize);
    QObject::connect(job, &RenderJob::rendered, response, &ArtworkResponse::take);
    coverThreads().start(job);
    return response;
}

QUrl ArtworkImageProvider::sourceFor(const QString &key, const Render &render)
{
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    renderBook().remember(digest, render);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), digest));
}

#include "ArtworkImageProvider.moc"
