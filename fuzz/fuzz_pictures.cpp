// Every reader of a picture that comes from outside, all on the bounded decoder: a picked file and
// encoded bytes (BoundedImageReader, both fits), cover bytes from tags or a record (EncodedImage),
// a playlist's cover recipe (PlaylistCoverStore) and the appearance settings' pictures
// (AppearanceImage). The first byte picks the side asked for. What must hold: every picture fits
// the side it was asked for, and a refused one says why.
#include "FuzzSupport.h"

#include "platform/images/EncodedImage.h"
#include "platform/images/BoundedImageReader.h"
#include "services/theme/AppearanceImage.h"
#include "platform/images/PlaylistCoverStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size == 0)
        return 0;
    const int side = 1 + data[0] % 200;
    const QSize square(side, side);
    const QByteArray picture = FuzzSupport::bytes(data + 1, size - 1);

    const QString file = FuzzSupport::writeFile(QStringLiteral("picked.picture"), picture);
    for (const BoundedImageReader::Fit fit : {BoundedImageReader::Fit::Inside, BoundedImageReader::Fit::Fill}) {
        for (const BoundedImageReader::Result &result :
             {BoundedImageReader::read(file, square, fit), BoundedImageReader::decode(picture, square, fit)}) {
            FuzzSupport::requireWithin(result.image, side);
            FuzzSupport::require(result.image.isNull() != result.error.isEmpty());
        }
    }

    for (const PlaylistCoverStore::Recipe &recipe :
         {PlaylistCoverStore::Recipe{picture, std::nullopt, QString()},
          PlaylistCoverStore::Recipe{std::nullopt, std::nullopt, file}}) {
        FuzzSupport::requireWithin(PlaylistCoverStore::decode(recipe, side), side);
    }
    if (const std::optional<QImage> cover = EncodedImage::decode(picture, side))
        FuzzSupport::requireWithin(*cover, side);
    if (const std::optional<QImage> appearance = AppearanceImage::decode(picture, side))
        FuzzSupport::requireWithin(*appearance, side);
    return 0;
}
