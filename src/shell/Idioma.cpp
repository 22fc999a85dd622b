/*
 * Sets the program's locale from the workstation's and loads Qt's Portuguese translation from the
 * first folder that holds it.
 */
#include "shell/Idioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace idioma {

namespace {

const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

} // namespace

QLocale localDoPrograma(const QLocale &daEstacao)
{
    // Only the C locale is replaced by Brazil; any named language stays as the workstation gives
    // it.
    return daEstacao.language() == QLocale::C ? Brasil : daEstacao;
}

QStringList pastasDasTraducoes()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

bool aplica()
{
    QLocale::setDefault(localDoPrograma(QLocale::system()));
    auto *traducao = new QTranslator(QCoreApplication::instance());
    for (const QString &pasta : pastasDasTraducoes()) {
        // The first folder that loads wins and the later ones are not tried; a translator that
        // loads nowhere is deleted.
        if (traducao->load(Brasil, QStringLiteral("qtbase"), QStringLiteral("_"), pasta))
            return QCoreApplication::installTranslator(traducao);
    }
    delete traducao;
    return false;
}

} // namespace idioma
