#pragma once

#include <QPixmap>
#include <QString>

namespace widgets {

// A fixed list of pictures of one size, addressed by index, as the working
// screens' button bands use them: a button names its picture by index only.
class PictureList
{
public:
    // The button pictures of the working screens: 78 of 32 × 32 pixels for
    // the normal look, and the same 78 in 16 × 16 for the pointer-over look.
    // Index 0 new, 1 edit, 2 save, 3 cancel, 6 leave (resources/imagens/INDICE.txt).
    static PictureList buttonPictures();
    static PictureList hotButtonPictures();

    PictureList(const QString &folder, int count, int size);

    int count() const { return m_count; }
    int size() const { return m_size; }
    // A null pixmap for an index outside the list.
    QPixmap picture(int index) const;

private:
    QString m_folder;
    int m_count;
    int m_size;
};

} // namespace widgets
