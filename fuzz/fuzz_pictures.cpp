// Every reader of a picture that comes from outside: a picked file (BoundedImageReader), cover bytes
// from tags or a record (EncodedImage), a playlist's cover recipe (PlaylistCoverStore) and the
// appearance settings' pictures (AppearanceImage). The first byte picks the side asked for. What
// must hold: a bounded reader's picture fits the side it was asked for, and so does the appearance
// picture once made small.
#include "FuzzSupport.h"

#include "models/EncodedImage.h"
#include "platform/images/BoundedImageReader.h"
#include "services/theme/AppearanceImage.h"
#include "viewmodels/PlaylistCoverStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size == 0)
        return 0;
    const int side = 1 + data[0] % 200;
    const QByteArray picture = FuzzSupport::bytes(data + 1, size - 1);

    const QString file = FuzzSupport::writeFile(QStringLiteral("picked.picture"), picture);
    const BoundedImageReader::Result picked = BoundedImageReader::read(file, side);
    FuzzSupport::requireWithin(picked.image, side);
    FuzzSupport::require(picked.image.isNull() != picked.error.isEmpty());

    for (const PlaylistCoverStore::Recipe &recipe :
         {PlaylistCoverStore::Recipe{picture, std::nullopt, QString()},
          PlaylistCoverStore::Recipe{std::nullopt, std::nullopt, file}}) {
        FuzzSupport::requireWithin(PlaylistCoverStore::decode(recipe, side), side);
    }

    if (const std::optional<QImage> cover = EncodedImage::decode(picture))
        FuzzSupport::require(!cover->isNull());
    if (const std::optional<QImage> appearance = AppearanceImage::decode(picture)) {
        if (const std::optional<QImage> small = AppearanceImage::downscaledToFit(*appearance, side))
            FuzzSupport::requireWithin(*small, side);
    }
    return 0;
}
