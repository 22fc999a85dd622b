#include "platform/widgets/PictureList.h"

// The pictures live in the core library's resources; a static library only
// keeps them when something asks for them.
static void ensurePictureResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(imagens);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace widgets {

namespace {
constexpr int ButtonPictureCount = 78;
}

PictureList PictureList::buttonPictures()
{
    return PictureList(QStringLiteral(":/imagens/32"), ButtonPictureCount, 32);
}

PictureList PictureList::hotButtonPictures()
{
    return PictureList(QStringLiteral(":/imagens/16"), ButtonPictureCount, 16);
}

PictureList::PictureList(const QString &folder, int count, int size)
    : m_folder(folder)
    , m_count(count)
    , m_size(size)
{
    ensurePictureResources();
}

QPixmap PictureList::picture(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    // QPixmap caches what it loads from a file, so every screen shares one copy.
    return QPixmap(m_folder + QLatin1Char('/') + QStringLiteral("%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

} // namespace widgets
