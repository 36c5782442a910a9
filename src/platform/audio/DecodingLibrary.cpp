#include "platform/audio/DecodingLibrary.h"

#include "platform/LogCategories.h"
#include "platform/audio/Decoding.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace {

// The file the decoding target of the build makes.
constexpr char kLibraryFileName[] = "liblyrabox_decoding.so";

// The folder of the core library, wherever it was loaded from (the build tree, or the folder
// the installed executable's RPATH names).
QString coreLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&DecodingLibrary::shared), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace

DecodingLibrary::DecodingLibrary(const QString &filePath)
    : m_library(filePath)
{
    if (!m_library.load()) {
        m_errorText = QStringLiteral("无法加载音频解码组件：%1").arg(m_library.errorString());
    } else if (const auto entry = reinterpret_cast<DecodingEntry>(m_library.resolve(kDecodingEntry))) {
        m_decoding = entry();
    } else {
        m_errorText = QStringLiteral("音频解码组件不完整：%1").arg(filePath);
    }
    if (!m_decoding)
        qCWarning(lcPlayer) << m_errorText;
}

const DecodingLibrary &DecodingLibrary::shared()
{
    static const DecodingLibrary library(coreLibraryFolder() + QLatin1Char('/') + QLatin1String(kLibraryFileName));
    return library;
}

const Decoding *DecodingLibrary::decoding() const
{
    return m_decoding;
}

QString DecodingLibrary::errorText() const
{
    return m_errorText;
}
